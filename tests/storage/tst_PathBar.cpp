// The folder browser's path bar: the levels of a path, where they go, which
// folder a tap opens, and the bar on the screen.

#include "StorageTestKit.h"
#include "core/SettingsKeys.h"
#include "storage/FilePathBar.h"

using namespace storagetest;

// Checks the path bar first as plain functions, which split a path into levels, name the folder a
// level opens and compute the frames, and then as buttons on a browser screen fed by the simulated
// router. The screen tests wait for the browser's api to settle before they touch anything,
// because the listing arrives later than the screen. Tapping a level lists that folder in the same
// browser, and the selection survives this only while a paste is waiting.
class TestPathBar : public QObject {
    Q_OBJECT

private:
    Harness h;

    // Level buttons carry consecutive tags, so the first missing tag ends the search. A button
    // left over from a longer path would be counted too, which makes the number of buttons after a
    // tap a check that old ones are gone.
    static QList<platform::Button*> levelButtons(FileMngVC* browser) {
        QList<platform::Button*> out;
        for (int i = 0;; ++i) {
            auto* b = qobject_cast<platform::Button*>(
                platform::viewWithTag(browser->scrollBarView(), FilePathBar::kSegmentTagBase + i));
            if (!b)
                return out;
            out.append(b);
        }
    }

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        QVERIFY(h.start());
    }
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
    }
    void cleanup() { h.finish(); }

    void pathBar_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<int>("tap");
        QTest::addColumn<QString>("opens");

        // The longer prefix /mnt/ridirur/ is taken off when it matches, otherwise /mnt/. The part
        // taken off is put back in front of the levels up to the tapped one to form the folder to
        // open.
        QTest::newRow("one level below /mnt/ridirur/")
            << "/mnt/ridirur/Share" << QStringList{"Share"} << 0 << "/mnt/ridirur/Share";
        QTest::newRow("below /mnt/ only, first level")
            << "/mnt/usb1/Movies/2014" << QStringList{"usb1", "Movies", "2014"} << 0 << "/mnt/usb1";
        QTest::newRow("below /mnt/ only, middle level")
            << "/mnt/usb1/Movies/2014" << QStringList{"usb1", "Movies", "2014"} << 1
            << "/mnt/usb1/Movies";
        // Without its slash the longer prefix doesn't match, so only /mnt/ comes off and the name
        // itself becomes a level.
        QTest::newRow("/mnt/ridirur without its slash")
            << "/mnt/ridirur" << QStringList{"ridirur"} << 0 << "/mnt/ridirur";
        QTest::newRow("a trailing slash keeps an empty level")
            << "/mnt/ridirur/Share/" << QStringList{"Share", ""} << 1 << "/mnt/ridirur/Share/";
        // Index 7 is brought down to the last level, here 1. Where there are no levels, as in the
        // two rows below, the result is a null string.
        QTest::newRow("a tap past the levels opens the last")
            << "/mnt/ridirur/Share/Photos" << QStringList{"Share", "Photos"} << 7
            << "/mnt/ridirur/Share/Photos";
        QTest::newRow("outside /mnt/") << "/data/Share" << QStringList{} << 0 << QString();
        QTest::newRow("no path") << "" << QStringList{} << 0 << QString();
    }
    void pathBar() {
        QFETCH(QString, path);
        QFETCH(QStringList, segments);
        QFETCH(int, tap);
        QFETCH(QString, opens);
        QCOMPARE(FilePathBar::handleFilePath(path), segments);
        QCOMPARE(FilePathBar::pathForSegment(path, tap), opens);
    }

    void layout_data() {
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<double>("contentWidth");
        QTest::addColumn<bool>("overflows");
        QTest::addColumn<double>("scrollOffset");
        // The bar starts at 44, each level adds its width and 15 for a separator, and 5 more
        // follow at the end: 44 + 40 + 15 + 150 + 15 + 5 = 269.
        QTest::newRow("fits") << QList<double>{40, 150} << 269.0 << false << 0.0;
        // The empty level still gets its separator: 44 + 40 + 15 + 0 + 15 + 5 = 119.
        QTest::newRow("an empty level takes no width")
            << QList<double>{40, 0} << 119.0 << false << 0.0;
        // The sum is 427.6 and the fraction is dropped. Scrolling to the end then means 427 - 320
        // = 107.
        QTest::newRow("wider than the screen scrolls to its end")
            << QList<double>{150, 150, 33.6} << 427.0 << true << 107.0;
    }
    void layout() {
        QFETCH(QList<double>, widths);
        QFETCH(double, contentWidth);
        QFETCH(bool, overflows);
        QFETCH(double, scrollOffset);
        const FilePathBar::Layout l = FilePathBar::layout(44, widths, 320);
        QCOMPARE(l.contentWidth, contentWidth);
        QCOMPARE(l.overflows, overflows);
        QCOMPARE(l.scrollOffsetX, scrollOffset);
        // The scrollable width is never less than the 320 of the screen, even when the levels need
        // less.
        QCOMPARE(l.barContentWidth, overflows ? contentWidth : 320.0);
        double x = 44;
        for (int i = 0; i < widths.size(); ++i) {
            QCOMPARE(l.buttons.at(i), QRectF(x, 0, widths.at(i), 43));
            QCOMPARE(l.separators.at(i), QRectF(x + widths.at(i), 0, 15, 43));
            x += widths.at(i) + 15;
        }
    }

    // A deep path: the bar starts at its end, a long level is cut to 150
    // points, and a tap lists that level in place and lays the bar out anew.
    void longPathOnScreen() {
        const QString deep = QStringLiteral(
            "/mnt/ridirur/Share/Photos/A folder with a rather long name for a level/2014/Summer");
        auto* browser = h.openBrowser(deep);
        QVERIFY(Harness::settled(browser->api()));
        const QList<platform::Button*> levels = levelButtons(browser);
        QCOMPARE(levels.size(), 5);
        QCOMPARE(platform::frame(levels.at(2)).width(), FilePathBar::kMaxSegmentWidth);
        platform::ScrollView* bar = browser->scrollBarView();
        const double content = browser->layoutConstraintForScrollBarBgImg();
        QVERIFY(content > 320);
        QCOMPARE(bar->contentSize().width(), content);
        QCOMPARE(bar->contentOffset().x(), content - 320);

        Env::sharedEnv().updateObject(QStringList{"/mnt/usb1/a"}, SettingsKeys::kBeingCopyFilePath);
        // Called by hand so that the open browser takes notice of the paste that was just put into
        // the shared Env.
        browser->viewWillAppear(false);
        browser->selectedFileArray().append(browser->fileListArray().value(0));
        levels.at(1)->touchUpInside();
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(browser->fpathString(), QString("/mnt/ridirur/Share/Photos"));
        QCOMPARE(h.sent("filelist").last().json().value("path").toString(),
                 QString("/mnt/ridirur/Share/Photos"));
        // Going up from five levels to two must remove the deeper buttons as well as change the
        // path.
        QCOMPARE(levelButtons(browser).size(), 2);
        // The fixed views stay; a paste waiting keeps the selection.
        for (int tag : FilePathBar::kFixedTags)
            QVERIFY(platform::viewWithTag(bar, tag));
        QCOMPARE(browser->selectedFileArray().size(), 1);
        // Two short levels fit again, so the content shrinks back to the width of the screen.
        QCOMPARE(bar->contentSize().width(), 320.0);

        // With nothing waiting, a tap on the last level lists it again and
        // clears the selection.
        Env::sharedEnv().removeItemForKey(SettingsKeys::kBeingCopyFilePath);
        auto* other = h.openBrowser("/mnt/ridirur/Share/Photos");
        QVERIFY(Harness::settled(other->api()));
        other->selectedFileArray().append(other->fileListArray().value(0));
        // Earlier listings are already in the count, so it is noted first. One more afterwards
        // shows that tapping the current folder reloads it and is not ignored.
        const int sent = h.sent("filelist").size();
        levelButtons(other).last()->touchUpInside();
        QVERIFY(Harness::settled(other->api()));
        QCOMPARE(h.sent("filelist").size(), sent + 1);
        QCOMPARE(other->fpathString(), QString("/mnt/ridirur/Share/Photos"));
        QVERIFY(other->selectedFileArray().isEmpty());
    }

    void leadButtonLeaves() {
        auto* browser = h.openBrowser("/mnt/ridirur/Share");
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(h.top(), browser);
        browser->lineBtn()->touchUpInside();
        QVERIFY(h.top() != browser);
    }
};

VUZ_TEST_MAIN(TestPathBar)
#include "tst_PathBar.moc"

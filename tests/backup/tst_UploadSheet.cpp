// The upload-type sheet: where its views go, what each button tells the
// browser, and how it looks over the browser in both languages.

#include "backup/KivFileUploadSelectView.h"
#include "backup/KivUploadPickers.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Screenshot.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

// Stands in for the browser as the sheet's delegate. It notes each choice, and whether the sheet
// could still be found under host at that moment.
class ChoiceRecorder : public KivFileUploadSelectViewDelegate {
public:
    void KivFileUploadSelectViewPhotoDidSelect() override { record("album"); }
    void KivFileUploadSelectViewVideoDidSelect() override { record("video"); }
    void KivFileUploadSelectViewOtherDidSelect() override { record("other"); }
    void record(const char* choice) {
        heard.append(QLatin1String(choice));
        // The sheet is still in the view tree when its delegate hears the choice.
        sheetStillShown.append(host && host->findChild<KivFileUploadSelectView*>() != nullptr);
    }
    QStringList heard;
    QList<bool> sheetStillShown;
    // Set by the test. While it is null, each choice is noted as heard with no sheet shown.
    QWidget* host = nullptr;
};

// Gives null when the tag belongs to no view or to one that is not a button.
platform::Button* buttonTagged(QWidget* root, int tag) {
    return qobject_cast<platform::Button*>(platform::viewWithTag(root, tag));
}

} // namespace

class TestUploadSheet : public QObject {
    Q_OBJECT

private slots:
    void sheetGeometry_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("g");
        QTest::addColumn<QList<double>>("buttonXs");
        QTest::addColumn<double>("cancelWidth");
        // The margin g is what three 54-wide buttons leave, divided by six: (320 - 162) / 6 =
        // 26.33. The gap between buttons is 2g + 6 = 58.67, which puts them at 26.33, 139 and
        // 251.67. For 375 the same sums give 35.5, 166.5 and 297.5.
        QTest::newRow("320") << 320.0 << 158.0 / 6
                             << QList<double>{158.0 / 6, 139.0, 251.0 + 2.0 / 3}
                             << 320.0 - 2 * 158.0 / 6;
        QTest::newRow("375") << 375.0 << 35.5 << QList<double>{35.5, 166.5, 297.5} << 304.0;
    }
    void sheetGeometry() {
        QFETCH(double, width);
        QFETCH(double, g);
        QFETCH(QList<double>, buttonXs);
        QFETCH(double, cancelWidth);
        const double height = 568;
        const auto layout = KivFileUploadSelectView::layout(width, height);
        QCOMPARE(layout.g, g);
        // The panel takes the lowest 210 of the sheet, so it starts at 358. The other rectangles
        // run from 12 down to 185, which are positions inside the panel.
        QCOMPARE(layout.panel, QRectF(0, height - 210, width, 210));
        QCOMPARE(layout.title, QRectF((width - 150) / 2, 12, 150, 18));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(layout.buttons[i], QRectF(buttonXs.at(i), 48, 54, 54));
            // A label 40 wide is centred under its 54-wide button by moving it 7 to the right, and
            // it starts 8 below the button's lower edge at 102.
            QCOMPARE(layout.labels[i], QRectF(buttonXs.at(i) + 7, 110, 40, 14));
        }
        QCOMPARE(layout.cancel, QRectF(g, 145, cancelWidth, 40));
        // The row is lopsided on purpose: the right margin is g - 12.
        QCOMPARE(width - layout.buttons[2].right(), g - 12);

        // The built sheet places its views there.
        KivFileUploadSelectView sheet(QRectF(0, 0, width, height));
        QCOMPARE(platform::frame(buttonTagged(&sheet, KivFileUploadSelectView::kVideoTag)),
                 layout.buttons[1]);
    }

    // Tags 0 and -1 belong to this test only and mean the two buttons that are found by their
    // looks. Neither of them may report a choice.
    void choices_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("album") << KivFileUploadSelectView::kAlbumTag << QStringList{"album"};
        QTest::newRow("video") << KivFileUploadSelectView::kVideoTag << QStringList{"video"};
        QTest::newRow("other") << KivFileUploadSelectView::kOtherTag << QStringList{"other"};
        QTest::newRow("cancel") << 0 << QStringList{};
        QTest::newRow("dimmed area") << -1 << QStringList{};
    }
    // Presses one button of a sheet made the way the app makes it, then checks what the delegate
    // heard and that the sheet goes away in each case.
    void choices() {
        QFETCH(int, tag);
        QFETCH(QStringList, heard);
        platform::View host(QRectF(0, 0, 320, 568));
        ChoiceRecorder recorder;
        recorder.host = &host;
        QWidget* made =
            KivUploadPickers::shared().makeUploadSelectView(QRectF(0, 0, 320, 568), &recorder);
        // Turns null when the sheet is deleted, so the checks at the end can ask about it without
        // touching a dead object.
        QPointer<QWidget> sheet = made;
        platform::addSubview(&host, sheet);
        platform::Button* pressed = nullptr;
        if (tag > 0) {
            pressed = buttonTagged(sheet, tag);
        } else {
            // Cancel is the one titled button; the dimmed area is the full-size one.
            for (auto* button : sheet->findChildren<platform::Button*>()) {
                const bool isCancel = !button->title().isEmpty();
                const bool isBackground = platform::frame(button).height() == 568;
                if ((tag == 0 && isCancel) || (tag == -1 && isBackground))
                    pressed = button;
            }
        }
        QVERIFY(pressed);
        emit pressed->touchUpInside();
        QCOMPARE(recorder.heard, heard);
        // Empty for cancel and the dimmed area, so the loop only has something to check where a
        // choice was reported.
        for (bool shown : recorder.sheetStillShown)
            QVERIFY(shown);
        // Straight after the press the sheet must be out of the view tree, though the object
        // itself may live a little longer. Its deletion can wait for the event loop, which is why
        // the next check is retried.
        QVERIFY(!sheet || !platform::superview(sheet));
        QTRY_VERIFY(!sheet);
    }

    // A choice with nobody to hear it must still close and delete the sheet.
    void withoutDelegate() {
        platform::View host(QRectF(0, 0, 320, 568));
        QPointer<KivFileUploadSelectView> sheet =
            new KivFileUploadSelectView(QRectF(0, 0, 320, 568));
        platform::addSubview(&host, sheet);
        emit buttonTagged(sheet, KivFileUploadSelectView::kOtherTag)->touchUpInside();
        QTRY_VERIFY(!sheet);
    }

    // The sheet in both languages; a Chinese title once lost its lower edge.
    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh-Hans") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        platform::View host(QRectF(0, 0, 320, 568));
        host.setBackgroundColor(Qt::white);
        auto* list = new platform::Label(QStringLiteral("Holidays\nDocuments\nMusic"), &host);
        // Zero lifts the limit on lines, so all three names show behind the sheet.
        list->setNumberOfLines(0);
        platform::setFrame(list, QRectF(15, 80, 290, 80));
        auto* sheet = new KivFileUploadSelectView(QRectF(0, 0, 320, 568));
        platform::addSubview(&host, sheet);
        // The title's whole line shows, about the middle of its row.
        const QString titleText = platform::localized(QStringLiteral("file_upload_file_type"));
        platform::Label* title = nullptr;
        // The title has no tag to look for, so it is found by its text in the current language.
        // That makes this lookup depend on the language set above.
        for (auto* label : sheet->findChildren<platform::Label*>())
            if (label->text() == titleText)
                title = label;
        QVERIFY(title);
        const QRectF titleFrame = platform::frame(title);
        // The frame must be at least as high as the text needs at the title's width of 150, or the
        // glyphs would be cut off.
        QVERIFY2(titleFrame.height() >= title->sizeThatFits(QSizeF(150, 0)).height(),
                 qPrintable(QString::number(titleFrame.height())));
        // The title's row starts at 12 and is 18 high, so its middle is at 21. Half a point is
        // allowed for rounding, and the title has to end above the buttons, which start at 48.
        QVERIFY(qAbs(titleFrame.center().y() - 21.0) <= 0.5);
        QVERIFY(titleFrame.bottom() < 48);
        QVERIFY(platform::Screenshot::save(&host, vuztest::screenshotDir() + "/backup_sheet_" +
                                                      (english ? "en" : "zh") + ".png"));
        platform::setLanguageEnglish(true);
    }
};

VUZ_TEST_MAIN(TestUploadSheet)
#include "tst_UploadSheet.moc"

// The picture viewer against the simulated router: the strip's thumbnails and
// their answers, the pager's label, jumps and quarter turns, and the pages
// that fetch the whole pictures.

#include "StorageTestKit.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "storage/FilePhotoBrowserVC.h"
#include "storage/ImageZoomView.h"
#include "storage/PhotoBrowserView.h"
#include "storage/ZoomImgItem.h"
#include "transfer/KivFileDb.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QtEndian>

using namespace storagetest;

// Each case pushes a FilePhotoBrowserVC over the main frame of one shared Harness and reads the
// outcome from three places: the requests the simulator logged, the image cache on disk and the
// viewer's own widgets. init() resets the harness, signs in and empties both image caches, so that
// a case can count its requests from nothing. Faults have to be set before open(), because the
// viewer asks for its thumbnails as it appears, and answers have to be waited for before their
// effects are read. The declaration below lets a fault be a column of a data table.
Q_DECLARE_METATYPE(sim::Fault)

namespace {

const QString kPhotos = QString::fromLatin1(sim::SimDisk::kPublicArea) + "/Photos";

// Nothing is looked up on the disk, so an entry may name a picture that does not exist there; the
// cases with x.jpg and elsewhere.jpg rely on that.
KivFileListResp picture(const QString& name, qint64 size = 1000) {
    KivFileListResp e;
    e.path = kPhotos + "/" + name;
    e.isdir = QStringLiteral("0");
    e.size = QString::number(size);
    return e;
}

// The status is set after the code, so one answer carries both an HTTP error and a router code
// whose text can be shown.
sim::Fault failure(int status, const QString& code) {
    sim::Fault f = sim::Fault::code(code);
    f.httpStatus = status;
    return f;
}

// Order and duplicates are kept, which lets a caller see a path that was asked for twice. A body
// without a list gives an empty result.
QStringList listOf(const sim::ReceivedRequest& r) {
    QStringList paths;
    for (const QVariant& item : r.json().value("list").toList())
        paths.append(item.toMap().value("path").toString());
    return paths;
}

// Looks in the disk cache alone, under the picture's path plus the viewer's suffix; a thumbnail
// held only in memory does not count.
bool hasThumb(const KivFileListResp& e) {
    return !platform::ImageCache::shared()
                .imageFromDiskCache(e.path + FilePhotoBrowserVC::kThumbSuffix)
                .isNull();
}

} // namespace

class TestPhotoViewer : public QObject {
    Q_OBJECT

private:
    Harness h;

    // The demo folder's pictures, listed with their sizes as the router has them.
    QList<KivFileListResp> pictures() const {
        QList<KivFileListResp> list;
        for (const char* name : {"sunset.jpg", "lake.jpg", "map.png"}) {
            const QString path = kPhotos + "/" + name;
            list << picture(name, QFileInfo(h.disk()->hostPath(path)).size());
        }
        return list;
    }

    // The list is handed over before the push, since the appearance already works from it. Pending
    // events are run once, but answers from the router are not waited for; that is left to the
    // caller.
    FilePhotoBrowserVC* open(const QList<KivFileListResp>& list, const KivFileListResp& current) {
        h.showMainFrame();
        auto* viewer = new FilePhotoBrowserVC;
        viewer->setPhotoDataSource(list, current);
        h.push(viewer);
        QCoreApplication::processEvents();
        return viewer;
    }

    // Null when the page has no live item, as for a page that is off screen.
    static platform::ImageView* pictureOf(FilePhotoBrowserVC* viewer, int page) {
        ZoomImgItem* item = viewer->imgZoomView()->itemAt(page);
        return item ? item->zoomImageView()->imageView() : nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
        Env::sharedEnv().createUserFileDirectory();
        QVERIFY(KivFileDb::shared());
        // A thumbnail left in the cache by an earlier case would keep the viewer from asking for
        // it, and the request counts would then be wrong.
        platform::ImageCache::shared().clearMemory();
        platform::ImageCache::shared().clearDisk();
    }
    void cleanup() { h.finish(); }

    void theFirstAppearanceAsksTwiceAndPlacesEveryThumbnail() {
        const QList<KivFileListResp> list = pictures();
        auto* viewer = open(list, list.at(1));
        QCOMPARE(viewer->currIndex(), 1);
        // This counts requests that went out; the next line waits until their answers are dealt
        // with, without which the cache could still be empty below.
        QTRY_COMPARE(h.sent("generate_list").size(), 2);
        QVERIFY(Harness::settled(viewer->api()));
        QStringList once;
        for (const KivFileListResp& e : list)
            once << e.path;
        // The two requests may arrive in either order.
        QList<QStringList> asked{listOf(h.sent("generate_list").at(0)),
                                 listOf(h.sent("generate_list").at(1))};
        // Sorting by length fixes the order: the request with three paths comes first, the one
        // with six second.
        std::sort(asked.begin(), asked.end(),
                  [](const QStringList& a, const QStringList& b) { return a.size() < b.size(); });
        QCOMPARE(asked.at(0), once);
        // The second request names the three pictures twice over, in list order: six paths,
        // duplicates included.
        QCOMPARE(asked.at(1), once + once);
        QCOMPARE(h.sent("generate_list").at(0).json().value("width").toString(), "80");
        for (const KivFileListResp& e : list)
            QVERIFY(hasThumb(e));
        for (QWidget* cell : viewer->scroller()->viewArrays())
            QVERIFY(!qobject_cast<platform::ImageView*>(cell)->image().isNull());
        QVERIFY(!viewer->scroller()->isHidden());
        // The label counts from one, so index 1 of three pictures reads 2/3.
        QCOMPARE(viewer->imgZoomView()->progressLabel()->text(), QStringLiteral("2/3"));
        h.finish();

        // Everything cached now: nothing is asked.
        h.sim.log().clear();
        // The log was emptied just before, so whatever it holds now was asked by this second
        // viewer. Starting at another picture makes no difference to what is cached.
        open(list, list.at(0));
        QVERIFY(h.sent("generate_list").isEmpty());
    }

    void answers_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("stripShown");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no bytes hide the strip") << sim::Fault::rawBody({}) << false << "";
        // The expected text is looked up by the same code in the ErrorCodes table, so this row
        // holds in whichever language is set.
        QTest::newRow("an error status shows its text")
            << failure(400, "31102") << true
            << platform::localized("31102", QStringLiteral("ErrorCodes"));
        QTest::newRow("an error status without a code shows an empty toast")
            << sim::Fault::status(500) << true << "";
        // Five zero bytes are still a body, though one without thumbnails, so the strip stays; it
        // is the row with no bytes at all that hides it.
        QTest::newRow("a count of 0 changes nothing")
            << sim::Fault::rawBody(QByteArray(5, '\0')) << true << "";
    }
    void answers() {
        QFETCH(sim::Fault, fault);
        QFETCH(bool, stripShown);
        QFETCH(QString, toast);
        h.sim.faults().set("generate_list", fault);
        // The recorder has to exist before the viewer opens, or a toast shown early would be
        // missed.
        ToastRecorder toasts;
        const QList<KivFileListResp> list = pictures();
        auto* viewer = open(list, list.at(0));
        QTRY_COMPARE(h.sent("generate_list").size(), 2);
        QVERIFY(Harness::settled(viewer->api()));
        QCOMPARE(viewer->scroller()->isHidden(), !stripShown);
        // value(0) gives an empty string when nothing was recorded, so a row expecting "" accepts
        // both an empty toast and none.
        QCOMPARE(toasts.texts.value(0), toast);
        for (const KivFileListResp& e : list)
            QVERIFY(!hasThumb(e));
    }

    void anAnswerAfterLeavingChangesNothing() {
        // Held answers keep both requests open, so the viewer is left while it is still waiting
        // for them.
        h.sim.faults().set("generate_list", sim::Fault::held());
        const QList<KivFileListResp> list = pictures();
        auto* viewer = open(list, list.at(0));
        QTRY_COMPARE(h.sent("generate_list").size(), 2);
        // Called directly instead of popping the screen, so the viewer still exists when the late
        // answers reach it and its thumbnail list can be read.
        viewer->viewWillDisappear(false);
        QVERIFY(viewer->thumbArray().isEmpty());
        h.sim.releaseHeld();
        QVERIFY(Harness::settled(viewer->api()));
        for (const KivFileListResp& e : list)
            QVERIFY(!hasThumb(e));
    }

    void anEmptyListHasNoPages() {
        auto* viewer = open({}, picture("x.jpg"));
        // With no match the index is 0, and the label adds one to it even though there is no page:
        // 1 of 0.
        QCOMPARE(viewer->imgZoomView()->progressLabel()->text(), QStringLiteral("1/0"));
        QVERIFY(!viewer->imgZoomView()->currentPage());
        QVERIFY(viewer->imgZoomView()->livePages().isEmpty());
        // A turn without a current page must do nothing and must not fail.
        viewer->imgZoomView()->BtnClicked(0);
        QCoreApplication::processEvents();
        QVERIFY(h.sent("generate_list").isEmpty());
    }

    void aPictureNotInTheListStartsAtTheFirst() {
        // The picture asked for is not among the three, so the viewer falls back to index 0.
        auto* viewer = open(pictures(), picture("elsewhere.jpg"));
        QCOMPARE(viewer->currIndex(), 0);
        QCOMPARE(viewer->imgZoomView()->progressLabel()->text(), QStringLiteral("1/3"));
    }

    void onlyThePagesOnScreenLive() {
        auto* viewer = open(pictures(), picture("map.png"));
        // This entry has the default size of 1000, not the one in the list, yet page 2 is found:
        // the match must not depend on the size. The neighbouring page 1 is not made in advance.
        QCOMPARE(viewer->imgZoomView()->livePages(), QList<int>{2});
        // The jump from page 2 to page 0 drops the old page and does not leave page 1 alive on the
        // way.
        viewer->horizontalScrollerClickedViewAtIndex(viewer->scroller(), 0);
        QCOMPARE(viewer->imgZoomView()->livePages(), QList<int>{0});
        QCOMPARE(viewer->imgZoomView()->progressLabel()->text(), QStringLiteral("1/3"));
        QCOMPARE(viewer->currentAlbumIndex(), 0);
    }

    void quarterTurnsShareOneAngle() {
        const QList<KivFileListResp> list = pictures();
        auto* viewer = open(list, list.at(0));
        PhotoBrowserView* pager = viewer->imgZoomView();
        // A jump from the strip, then a press: the picture on screen turns.
        viewer->horizontalScrollerClickedViewAtIndex(viewer->scroller(), 1);
        // Button 0 adds a quarter turn and button 1 takes one back, so three presses give 90, 180
        // and 90 again.
        pager->BtnClicked(0);
        QCOMPARE(pictureOf(viewer, 1)->rotation(), 90.0);
        pager->BtnClicked(0);
        QCOMPARE(pictureOf(viewer, 1)->rotation(), 180.0);
        pager->BtnClicked(1);
        QCOMPARE(pictureOf(viewer, 1)->rotation(), 90.0);

        // The end of a drag sets the page being left upright and tells the
        // screen; the angle stays for the next press.
        pager->tableView()->setContentOffset(QPointF(2 * 320.0, 0));
        pager->tableView()->delegate()->scrollViewDidEndDragging(pager->tableView(), false);
        QCOMPARE(pager->currentPage(), std::optional<int>(2));
        QCOMPARE(pager->progressLabel()->text(), QStringLiteral("3/3"));
        // The angle was left at 90 on page 1, so one press on page 2 gives 180, not 90.
        pager->BtnClicked(0);
        QCOMPARE(pictureOf(viewer, 2)->rotation(), 180.0);

        // A drag that springs back to the same page sets it upright too.
        pager->tableView()->delegate()->scrollViewDidEndDragging(pager->tableView(), true);
        QCOMPARE(pictureOf(viewer, 2)->rotation(), 0.0);

        // A pull past the start: page 0, none current until the glide ends.
        pager->tableView()->setContentOffset(QPointF(-30, 0));
        pager->tableView()->delegate()->scrollViewDidEndDragging(pager->tableView(), true);
        QVERIFY(!pager->currentPage());
        QCOMPARE(pager->progressLabel()->text(), QStringLiteral("1/3"));
        pager->tableView()->setContentOffset(QPointF(0, 0));
        pager->tableView()->delegate()->scrollViewDidEndDecelerating(pager->tableView());
        QCOMPARE(pager->currentPage(), std::optional<int>(0));
    }

    // A picture shown again comes from the copy its first showing left: no
    // second fetch, no second copy.
    void aPictureShownAgainReusesItsCopy() {
        // Copies left by earlier cases have to go, or the first showing would fetch nothing and
        // the check that it did would fail.
        QDir(Env::sharedEnv().getUserOnlineReadFolder()).removeRecursively();
        const QList<KivFileListResp> list = pictures();
        // Counted by path, so downloads of other pictures do not disturb the result.
        const auto fetchesOfFirst = [&] {
            int n = 0;
            for (const auto& r : h.sent("download"))
                n += r.json().value("path").toString() == list.at(0).path;
            return n;
        };
        auto* first = open(list, list.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(!pictureOf(first, 0)->image().isNull(), 20000);
        QVERIFY(fetchesOfFirst() > 0);
        // From here the log holds the second showing alone, which must add no download of this
        // picture.
        h.sim.log().clear();

        auto* again = open(list, list.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(!pictureOf(again, 0)->image().isNull(), 20000);
        QCOMPARE(fetchesOfFirst(), 0);
        QStringList copies;
        // Subfolders are searched too, so a second copy under the same name in another folder
        // would raise the count to 2.
        QDirIterator it(Env::sharedEnv().getUserOnlineReadFolder(), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().endsWith("/sunset.jpg"))
                copies.append(it.filePath());
        QCOMPARE(copies.size(), 1);
    }

    void pagesShowTheirWholePictures() {
        const QList<KivFileListResp> list = pictures();
        auto* viewer = open(list, list.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(!pictureOf(viewer, 0)->image().isNull(), 20000);
        // sunset.jpg is 640 x 480: fitted to the page's width.
        const QSize shown = pictureOf(viewer, 0)->image().size();
        // The factor is 320 / 640 = 0.5, so the height becomes 480 * 0.5 = 240. It is the image
        // that is this small, not just the widget showing it.
        QCOMPARE(shown.width(), 320);
        QCOMPARE(shown.height(), 240);
        QTRY_VERIFY(!showsOverlay(viewer->view()));
    }

    // A picture that cannot be fetched, or that comes whole but is no
    // picture, says so in the phone's language.
    void aFailedPictureSaysSo_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::newRow("fetch fails, en")
            << true << false << "Picture download failed!\nPlease check the network and try again."
            << "OK";
        QTest::newRow("fetch fails, zh") << false << false << "图片下载失败!\n请检查网络后重试"
                                         << "好";
        QTest::newRow("damaged, en")
            << true << true << "This file is damaged or cannot be read, so it cannot be opened."
            << "OK";
        QTest::newRow("damaged, zh") << false << true << "此文件已损坏或无法读取，无法打开。"
                                     << "好";
    }
    void aFailedPictureSaysSo() {
        QFETCH(bool, english);
        QFETCH(bool, damaged);
        QFETCH(QString, message);
        QFETCH(QString, button);
        platform::setLanguageEnglish(english);
        // A failing check returns from the case at once; the guard still puts English back for the
        // cases that follow.
        const auto back = qScopeGuard([] { platform::setLanguageEnglish(true); });
        // A copy fetched by an earlier case would be shown without asking.
        Env::sharedEnv().clearCache();
        // The folders are made again after the cache is cleared, before the viewer needs them for
        // its download.
        Env::sharedEnv().createUserFileDirectory();
        QList<KivFileListResp> list = pictures();
        if (damaged) {
            KivFileListResp broken;
            broken.path = QString::fromLatin1(sim::SimDisk::kPublicArea) + "/Broken/damaged.jpg";
            broken.isdir = QStringLiteral("0");
            const QByteArray bytes("no picture in here");
            // The listed size matches the bytes stored, so the download is complete and the
            // failure can only come from reading the picture.
            broken.size = QString::number(bytes.size());
            // The lock covers the change to the simulated disk and ends with this block, before
            // the viewer sends its requests.
            std::lock_guard guard(h.sim.stateLock());
            QVERIFY(h.disk()->putFile(broken.path, bytes));
            list = {broken};
        } else {
            h.sim.faults().set("download", sim::Fault::status(500));
        }
        open(list, list.at(0));
        // The download has to be answered before the alert can appear, hence a limit well above
        // the usual wait.
        QTRY_VERIFY_WITH_TIMEOUT(!platform::AlertView::visibleAlerts().isEmpty(), 20000);
        platform::AlertView* alert = platform::AlertView::visibleAlerts().first();
        QCOMPARE(alert->message(), message);
        QCOMPARE(alert->buttonTitleAtIndex(0), button);
    }
};

VUZ_TEST_MAIN(TestPhotoViewer)
#include "tst_PhotoViewer.moc"

// Opening the folder browser's entries against the simulated router: folders
// in place, documents fetched into the preview, streams into the player and
// pictures into the viewer; the refusals and failures on the way; and the
// screens as a person sees them, in both languages.

#include "StorageTestKit.h"

#include "platform/media/DocumentPreview.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/DeviceInfo.h"
#include "sim/SimBlockService.h"
#include "storage/FilePhotoBrowserVC.h"
#include "storage/ImageZoomView.h"
#include "storage/KivFilePreViewController.h"
#include "storage/PhotoBrowserView.h"
#include "storage/ZoomImgItem.h"
#include "transfer/KivFileDb.h"

#include <QDirIterator>
#include <QJsonDocument>

using namespace storagetest;
using PreviewKind = platform::DocumentPreview::Kind;

// Lets the preview kind stand in a test's data table as a column of its own.
Q_DECLARE_METATYPE(PreviewKind)

namespace {

const QString kShare = QString::fromLatin1(sim::SimDisk::kPublicArea);
// The demo disk's PDF and too-big document; the test adds the other kinds.
const QString kUsb = QString::fromLatin1(sim::SimDisk::kUsbDisk);
const QString kLibrary = kUsb + "/Library";

QByteArray streamAnswer(const QString& url) {
    return QJsonDocument::fromVariant(
               QVariantMap{{"error_code", "0"},
                           {"url", QString::fromLatin1(QUrl::toPercentEncoding(url))}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// Each test opens the browser on a folder of the simulated disk, taps a row by name and then looks
// at what stands on top: a preview, a player, the picture viewer or still the browser. The extra
// documents are put on the disk once, while sign-in and the account's folders are set up before
// each test.
class TestOpenEntries : public QObject {
    Q_OBJECT

private:
    Harness h;

    // Gives null when the listing does not come to rest in time, which the tests check before they
    // touch a row.
    FileMngVC* openLoaded(const QString& folder) {
        auto* browser = h.openBrowser(folder);
        if (!Harness::settled(browser->api()))
            return nullptr;
        return browser;
    }

    // The picture the viewer shows now; null until it is drawn.
    static QImage shownImage(FilePhotoBrowserVC* viewer) {
        auto* pages = viewer->imgZoomView();
        // The page at the current index may not exist yet. The null image returned then lets the
        // callers poll until there is a picture.
        auto* page = pages ? pages->itemAt(viewer->currIndex()) : nullptr;
        return page ? page->zoomImageView()->image() : QImage();
    }

    // A tap on the row of that name, as the row's button reports it.
    static bool tap(FileMngVC* browser, const QString& name) {
        const QList<KivFileListResp>& list = browser->fileListArray();
        for (int row = 0; row < list.size(); ++row) {
            // The slash makes the whole file name count: "guide.pdf" does not match a row called
            // "myguide.pdf".
            if (!list.at(row).path.endsWith(u'/' + name))
                continue;
            // The row is scrolled into view first, without animation, because a table keeps cells
            // for the rows on screen and the cell is needed right after.
            browser->fileListTable()->scrollToRow(
                platform::IndexPath{0, row}, platform::TableView::ScrollPosition::Middle, false);
            auto* cell = qobject_cast<FileListCell*>(
                browser->fileListTable()->cellForRow(platform::IndexPath{0, row}));
            if (!cell)
                return false;
            // Calls the browser's handler directly, with no touch involved. The result says only
            // that the row was found and reported, not that anything opened.
            browser->fileCellPress(cell);
            return true;
        }
        return false;
    }

    // Null while some other screen is on top, so it can be polled until the wanted one appears.
    template <typename Screen> Screen* topAs() const { return qobject_cast<Screen*>(h.top()); }

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        QVERIFY(h.start());
        std::lock_guard guard(h.sim.stateLock());
        QVERIFY(h.disk()->putFile(kLibrary + "/notes.doc", "not a format we draw"));
        QVERIFY(h.disk()->putFile(kLibrary + "/empty.txt", QByteArray()));
        QVERIFY(h.disk()->putFile(kLibrary + "/archive.zip", "PK"));
        QVERIFY(
            h.disk()->putFile(kLibrary + "/readme.txt", "A shared folder of the demo router.\n"));
        // Only the header and the end mark of a PDF, with no pages or objects between them: the
        // name and first bytes fit the format, but there is nothing to draw.
        QVERIFY(h.disk()->putFile(kLibrary + "/damaged.pdf", "%PDF-1.4\n%%EOF\n"));
    }
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
        // The view-only fetches keep their records in the signed-in account's store.
        Env::sharedEnv().createUserFileDirectory();
        // Comes after the sign-in and the creation of the user's directory, because the store
        // belongs to the signed-in account.
        QVERIFY(KivFileDb::shared());
        platform::DeviceInfo::setIdiom(platform::DeviceInfo::Idiom::Phone);
    }
    void cleanup() { h.finish(); }

    // The kind expected from the previewer, not from the file name alone: both PDFs end in .pdf,
    // but the damaged one must come out as Unreadable and not as Unsupported.
    void aDocumentOpensInThePreview_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PreviewKind>("kind");
        QTest::newRow("PDF") << "guide.pdf" << PreviewKind::Pdf;
        QTest::newRow("text") << "readme.txt" << PreviewKind::Text;
        QTest::newRow("a kind without a drawing") << "notes.doc" << PreviewKind::Unsupported;
        QTest::newRow("a damaged PDF") << "damaged.pdf" << PreviewKind::Unreadable;
        QTest::newRow("an empty file opens at once") << "empty.txt" << PreviewKind::Text;
    }
    void aDocumentOpensInThePreview() {
        QFETCH(QString, name);
        QFETCH(PreviewKind, kind);
        auto* browser = openLoaded(kLibrary);
        QVERIFY(browser);
        QVERIFY(tap(browser, name));
        // The file is really fetched from the simulator before the preview appears, so the wait is
        // longer than the macro's usual five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(topAs<KivFilePreViewController>(), 20000);
        auto* preview = topAs<KivFilePreViewController>();
        QTRY_VERIFY(preview->previewer());
        QCOMPARE(preview->previewer()->kind(), kind);
        const QString local = preview->fileAbsolutePath().toLocalFile();
        // The copy must lie in the folder for files that are only viewed.
        QVERIFY(local.startsWith(Env::sharedEnv().getUserOnlineReadFolder() + u'/'));
        QFile fetched(local);
        QVERIFY(fetched.open(QIODevice::ReadOnly));
        QFile original(h.disk()->hostPath(kLibrary + "/" + name));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Compared byte for byte with the file behind the simulated disk. This holds for the
        // damaged and the empty document too, so a preview that cannot draw still has the complete
        // file.
        QCOMPARE(fetched.readAll(), original.readAll());
        QTRY_VERIFY(!showsOverlay(browser->view()));
        if (kind == PreviewKind::Pdf)
            QCOMPARE(preview->previewer()->pageCount(), 2);
        // The fetch is view-only: no row in the transfer list.
        for (const auto& record : KivFileDb::shared()->downloadingArray())
            QVERIFY(record->pathInRouter() != kLibrary + "/" + name);
    }

    // A document opened again shows the copy its first opening left, under
    // the router's name, without a fetch; a copy left short (a fetch stopped
    // halfway) is fetched again whole. Every opening names the one copy.
    void aDocumentOpenedAgainReusesItsCopy() {
        const QString name = "notes.doc";
        // Removes the copy another test may have left of the same document; otherwise the first
        // opening might fetch nothing.
        QDir(Env::sharedEnv().getUserOnlineReadFolder()).removeRecursively();
        auto* browser = openLoaded(kLibrary);
        QVERIFY(browser);
        // Clearing the log first makes each later look at the download requests speak of this
        // opening alone. A check that fails in here leaves only the lambda; the test is marked as
        // failed, but its body goes on.
        const auto open = [&] {
            h.sim.log().clear();
            QVERIFY(tap(browser, name));
            QTRY_VERIFY_WITH_TIMEOUT(topAs<KivFilePreViewController>(), 20000);
            QTRY_VERIFY(topAs<KivFilePreViewController>()->previewer());
        };
        const auto shownName = [&] {
            auto* label =
                topAs<KivFilePreViewController>()->previewer()->findChild<platform::Label*>("name");
            return label ? label->text() : QString();
        };
        // Waits until the browser is on top again. Without that, the next opening could take the
        // old preview for the new one.
        const auto back = [&] {
            topAs<KivFilePreViewController>()->onFilePreViewBackPress();
            QTRY_COMPARE(h.top(), browser);
        };
        open();
        QVERIFY(!h.sent("download").isEmpty());
        const QString copy = topAs<KivFilePreViewController>()->fileAbsolutePath().toLocalFile();
        QCOMPARE(shownName(), name);
        back();

        open();
        // No request at all, so the text shown can only come from the copy kept by the first
        // opening.
        QVERIFY(h.sent("download").isEmpty());
        QCOMPARE(topAs<KivFilePreViewController>()->fileAbsolutePath().toLocalFile(), copy);
        QCOMPARE(shownName(), name);
        back();

        // Leaves 3 of the document's 20 bytes, as a broken fetch would. The copy still exists
        // under its name, so its presence alone must not be enough for it to be used again.
        QFile(copy).resize(3);
        open();
        QVERIFY(!h.sent("download").isEmpty());
        QFile fetched(copy);
        QVERIFY(fetched.open(QIODevice::ReadOnly));
        // The whole text and not just the missing rest: bytes added wrongly to the short copy
        // would show up here.
        QCOMPARE(fetched.readAll(), QByteArray("not a format we draw"));
        QStringList copies;
        // Searches the subfolders as well, so a second copy put beside the first under another
        // folder is found, and the list would then hold two paths.
        QDirIterator it(Env::sharedEnv().getUserOnlineReadFolder(), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().endsWith(u'/' + name))
                copies.append(it.filePath());
        QCOMPARE(copies, QStringList{copy});
    }

    // The refusal comes before any fetch: right after the tap there is one alert that names the
    // limit, no download item, no overlay and no new screen.
    void aTooBigDocumentShowsTheLimit() {
        auto* browser = openLoaded(kLibrary);
        QVERIFY(browser);
        QVERIFY(tap(browser, QString::fromLatin1(sim::SimDisk::kTooBigName)));
        QStringList shown;
        for (const platform::AlertView* alert : platform::AlertView::visibleAlerts())
            shown.append(alert->message());
        // Checks the number of alerts before reading the first. On failure the texts of all alerts
        // are printed.
        QVERIFY2(shown.size() == 1 && shown.first().contains("10"), qPrintable(shown.join(" | ")));
        QVERIFY(!browser->dloadItem());
        QVERIFY(!showsOverlay(browser->view()));
        QCOMPARE(h.top(), browser);
    }

    // A fetch that fails says so over the browser, in the phone's language.
    void aFailedFetchSaysSo_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << true
                            << "The file could not be fetched from the router.\nPlease check the "
                               "network and try again.";
        QTest::newRow("zh") << false << "无法从路由器获取文件！\n请检查网络后重试。";
    }
    void aFailedFetchSaysSo() {
        QFETCH(bool, english);
        QFETCH(QString, message);
        platform::setLanguageEnglish(english);
        // Puts English back on every way out, including a failed check that returns early, so the
        // tests after this one do not meet Chinese texts.
        const auto back = qScopeGuard([] { platform::setLanguageEnglish(true); });
        {
            // The inner block gives the lock back before the browser starts to talk to the
            // simulator.
            std::lock_guard guard(h.sim.stateLock());
            h.sim.blocks().setLocalFault(1, sim::BlockFault::of(sim::BlockFault::Kind::Status, -1));
        }
        ToastRecorder toasts;
        // No copy of an earlier opening to show instead.
        QDir(Env::sharedEnv().getUserOnlineReadFolder()).removeRecursively();
        auto* browser = openLoaded(kLibrary);
        QVERIFY(browser);
        QVERIFY(tap(browser, "readme.txt"));
        // The overlay is up at once after the tap, so the wait on the next line sees it end and
        // does not pass merely because it had not begun.
        QVERIFY(showsOverlay(browser->view()));
        QTRY_VERIFY_WITH_TIMEOUT(!showsOverlay(browser->view()), 20000);
        QCOMPARE(h.top(), browser);
        // The list must hold this one message and nothing else, so a failure reported twice is
        // caught as well.
        QTRY_COMPARE(toasts.texts, QStringList{message});
        // Reading with value gives null for an empty list, where an index would go out of bounds.
        QCOMPARE(toasts.hosts.value(0), browser->view());
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.blocks().clearFaults();
        }
    }

    void theClipPlaysThroughTheStreamAddress() {
        auto* browser = openLoaded(kShare + "/Videos");
        QVERIFY(browser);
        QVERIFY(tap(browser, "clip.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->movieVC(), 20000);
        platform::MediaPlayer* player = browser->movieVC();
        QCOMPARE(player->presentingViewController(), browser);
        QCOMPARE(player->url().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(player->url().path(), QString::fromLatin1(sim::SimDisk::kStreamPath));
        // Compared as an optional, so the setting must have been made and be false; one left unset
        // would not pass. The buffering time on the next line must, on the contrary, stay unset.
        QCOMPARE(player->options().deinterlace, std::optional<bool>(false));
        QVERIFY(!player->options().minBufferedSeconds);
        // A position that moves on shows that the clip is decoded and played, where an open player
        // alone would show only that the address was accepted.
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 200, 20000);
        QVERIFY2(player->errorString().isEmpty(), qPrintable(player->errorString()));
        QVERIFY(
            !h.sim.log().withCommand(QString::fromLatin1(sim::SimDisk::kStreamPath)).isEmpty() ||
            player->duration() > 0);

        // A second stream dismisses the held player first. The first is
        // watched, not compared by address: once it is gone, the second may
        // be made where it was.
        const QPointer<platform::MediaPlayer> first = player;
        player->done();
        QVERIFY(tap(browser, "clip.mp4"));
        // If the first player is already deleted, its pointer is null and a player that exists is
        // the second one. If it still lives, the two must differ.
        QTRY_VERIFY_WITH_TIMEOUT(browser->movieVC() && browser->movieVC() != first, 20000);
        QCOMPARE(browser->movieVC()->presentingViewController(), browser);
    }

    // Each row breaks one thing a playable address needs: a web scheme, the router as host, or an
    // address at all. The last row's text is not an address but a mark that the test turns into a
    // different answer.
    void aForeignStreamAddressOpensNothing_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("a file of the phone") << "file:///etc/passwd";
        QTest::newRow("another host") << "http://example.com/clip.mp4";
        QTest::newRow("no address") << "";
        QTest::newRow("another scheme") << "rtsp://127.0.0.1/clip.mp4";
        QTest::newRow("an error status without a code") << "status 500";
    }
    // The refusal is said, in the words of a player that cannot play.
    void aForeignStreamAddressOpensNothing() {
        QFETCH(QString, url);
        sim::Fault answer = sim::Fault::rawBody(streamAnswer(url));
        if (url == "status 500") {
            // The body carries neither an error code nor an address, so only the HTTP status tells
            // that the request failed.
            answer = sim::Fault::rawBody("{}");
            answer.httpStatus = 500;
        }
        h.sim.faults().set("get_streamurl", answer.once());
        ToastRecorder toasts;
        auto* browser = openLoaded(kShare + "/Videos");
        QVERIFY(browser);
        QVERIFY(tap(browser, "clip.mp4"));
        // The answer must have come in before the next checks; until then there would be no player
        // in any case.
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(!browser->movieVC());
        QVERIFY(!browser->presentedViewController());
        QTRY_VERIFY(!showsOverlay(browser->view()));
        // The same words for each row, and only once. They are compared after the overlay is gone.
        QCOMPARE(toasts.texts, QStringList{"This file cannot be played."});
    }

    // A file the player cannot decode says so where the picture would be,
    // in the phone's language, and does not stand as if playing.
    void anUndecodableSoundSaysItCannotPlay_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << true << "This file cannot be played.";
        QTest::newRow("zh") << false << "无法播放此文件。";
    }
    void anUndecodableSoundSaysItCannotPlay() {
        QFETCH(bool, english);
        QFETCH(QString, message);
        platform::setLanguageEnglish(english);
        const auto back = qScopeGuard([] { platform::setLanguageEnglish(true); });
        auto* browser = openLoaded(kShare + "/Music");
        QVERIFY(browser);
        QVERIFY(tap(browser, "morning.mp3"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->movieVC(), 20000);
        platform::MediaPlayer* player = browser->movieVC();
        // The player itself does open. The failure is known only when decoding is tried, so the
        // label is waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(player->failureLabel(), 20000);
        QCOMPARE(player->failureLabel()->text(), message);
        QVERIFY(player->failureLabel()->isVisible());
        QVERIFY(!player->errorString().isEmpty());
        QVERIFY(!player->isPlaying());
        QVERIFY(!player->playButton()->isSelected());
        // Asking again must not make a failed player look as if it were running.
        player->play();
        QVERIFY(!player->isPlaying());
        h.screenshot(QStringLiteral("player_cannot_play_") + (english ? "en" : "zh"));
        player->done();
    }

    void foldersOpenInPlaceAndFilesOnlyAtHome() {
        auto* browser = openLoaded(kShare);
        QVERIFY(browser);
        QVERIFY(tap(browser, "Documents"));
        // The path changes with the tap itself, before the new listing has come, and on the same
        // browser object: a folder pushes no new screen.
        QCOMPARE(browser->fpathString(), kShare + "/Documents");
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(!browser->fileListArray().isEmpty());
        // Closes the first browser before the account changes, so the second half starts with a
        // fresh one under the remote sign-in.
        h.finish();

        vuztest::signInRemote(h.sim, Harness::cloudAccount());
        ToastRecorder toasts;
        browser = openLoaded(kShare + "/Videos");
        QVERIFY(browser);
        QVERIFY(tap(browser, "clip.mp4"));
        QVERIFY(Harness::settled(browser->api()));
        // The refusal is made on the phone: the router is not even asked for a stream address.
        QVERIFY(h.sent("get_streamurl").isEmpty());
        QVERIFY(!browser->presentedViewController());
        QCOMPARE(h.top(), browser);
        // Said, rather than a tap that seems unheard.
        QCOMPARE(toasts.texts,
                 QStringList{"Files open only while the phone is on the router's own network."});
    }

    // The file has a kind that no viewer takes. Nothing is fetched and nothing covers the browser.
    void otherKindsOpenNothing() {
        auto* browser = openLoaded(kLibrary);
        QVERIFY(browser);
        QVERIFY(tap(browser, "archive.zip"));
        QVERIFY(!showsOverlay(browser->view()));
        QVERIFY(!browser->dloadItem());
        QCOMPARE(h.top(), browser);
    }

    void aPictureOpensTheViewerAtTheTappedPicture() {
        auto* browser = openLoaded(kShare + "/Photos");
        QVERIFY(browser);
        // With three pictures or more, the last index is at least 2, so a viewer that opened at
        // the first picture regardless would fail the check below.
        QVERIFY(browser->photoArray().size() >= 3);
        const QString last = browser->photoArray().last().path.section(u'/', -1);
        QVERIFY(tap(browser, last));
        auto* viewer = topAs<FilePhotoBrowserVC>();
        QVERIFY(viewer);
        // The viewer gets the pictures of the folder and not all of its rows, so its index counts
        // in photoArray and need not equal the row in the table.
        QCOMPARE(viewer->arr().size(), browser->photoArray().size());
        QCOMPARE(viewer->currIndex(), int(browser->photoArray().size()) - 1);
    }

    // One long walk through the screens, run once in each language, with the language at the end
    // of each screenshot's name so that the two runs do not overwrite each other.
    void screens_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screens() {
        QFETCH(QString, lang);
        platform::setLanguageEnglish(lang == "en");
        auto* browser = openLoaded(kShare + "/Photos");
        QVERIFY(browser);
        QTRY_VERIFY(Harness::settled(browser->api()));
        h.screenshot("open_rows_" + lang);

        QVERIFY(tap(browser, "sunset.jpg"));
        auto* strip = topAs<FilePhotoBrowserVC>();
        QVERIFY(strip);
        QVERIFY(Harness::settled(strip->api()));
        QTRY_VERIFY(!showsOverlay(strip->view()));
        // The picture is drawn some time after the overlay goes.
        QTRY_VERIFY_WITH_TIMEOUT(!shownImage(strip).isNull(), 20000);
        h.screenshot("viewer_" + lang);
        strip->btnAction();
        QCoreApplication::processEvents();

        // The same browser is sent to another folder by hand. The path has to be set before the
        // load, since the load asks for the folder that is set.
        browser->setFpathString(kUsb + "/Camera");
        browser->loadFirstNetData();
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(tap(browser, "turned.jpg"));
        auto* viewer = topAs<FilePhotoBrowserVC>();
        QVERIFY(viewer);
        QTRY_VERIFY_WITH_TIMEOUT(!shownImage(viewer).isNull(), 20000);
        QVERIFY(Harness::settled(viewer->api()));
        const QImage shown = shownImage(viewer);
        // Stored on its side with a note to turn it: shown upright.
        QVERIFY(shown.height() > shown.width());
        viewer->imgZoomView()->BtnClicked(1);
        QCoreApplication::processEvents();
        h.screenshot("viewer_turned_" + lang);
        viewer->btnAction();

        for (const char* name : {"guide.pdf", "readme.txt", "notes.doc", "damaged.pdf"}) {
            browser->setFpathString(kLibrary);
            browser->loadFirstNetData();
            QVERIFY(Harness::settled(browser->api()));
            QVERIFY(tap(browser, QString::fromLatin1(name)));
            QTRY_VERIFY_WITH_TIMEOUT(topAs<KivFilePreViewController>(), 20000);
            auto* preview = topAs<KivFilePreViewController>();
            QTRY_VERIFY(preview->previewer());
            // The kind usually names the shot, so "guide.pdf" in English gives "preview_pdf_en".
            // The damaged file has the same ending and would overwrite that picture, hence its own
            // name.
            const QString shot = QByteArray(name) == "damaged.pdf"
                                     ? QStringLiteral("damaged_pdf")
                                     : QString::fromLatin1(name).section(u'.', -1);
            h.screenshot(QStringLiteral("preview_%1_").arg(shot) + lang);
            if (QByteArray(name) == "damaged.pdf") {
                auto* note = preview->previewer()->findChild<platform::Label*>("note");
                QVERIFY(note);
                QCOMPARE(note->text(), platform::localized("preview_cannot_open"));
                // The two notes must also differ in wording in this language; otherwise the
                // comparison above could not tell a damaged file from an unsupported one.
                QVERIFY(note->text() != platform::localized("preview_not_supported"));
            }
            preview->onFilePreViewBackPress();
            QCoreApplication::processEvents();
        }

        browser->setFpathString(kShare + "/Videos");
        browser->loadFirstNetData();
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(tap(browser, "clip.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(browser->movieVC(), 20000);
        // The position may move on before a frame is there to show, so both are waited for;
        // otherwise the screenshot could catch an empty player.
        QTRY_VERIFY_WITH_TIMEOUT(browser->movieVC()->position() > 500 &&
                                     !browser->movieVC()->currentFrame().isNull(),
                                 20000);
        // Stops the clip so that the frame stays put while the screenshot is taken.
        browser->movieVC()->pause();
        QCoreApplication::processEvents();
        h.screenshot("player_" + lang);
        browser->movieVC()->done();
    }
};

VUZ_TEST_MAIN(TestOpenEntries)
#include "tst_OpenEntries.moc"

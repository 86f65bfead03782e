// The folder browser's paged listing against the simulated router: pages of
// 500, what each kind of answer does to the list and to the next pull-up, the
// two relay wrappings, and folder changes, departures and uploads while a
// listing is under way.

#include "StorageTestKit.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <thread>

using namespace storagetest;

// QVariant must know sim::Fault before the secondFault column of pageAnswers_data() can hold one
// and QFETCH can take it out again.
Q_DECLARE_METATYPE(sim::Fault)

namespace {

// The paths come from the simulated disk's own constants, so the folders asked for here are the
// ones it really holds.
const QString kMany = QString::fromLatin1(sim::SimDisk::kManyFolder);
const QString kShare = QString::fromLatin1(sim::SimDisk::kPublicArea);
const QString kDocuments = kShare + "/Documents";

// One file entry as a router answer carries it. The path lies under kMany even where the entry is
// served for kDocuments, which does no harm because the tests compare names only. Here isdir is
// the text "0", while folder() sends the number 1, so both forms pass through the parser.
QVariantMap file(const QString& name) {
    return {{"path", kMany + "/" + name},
            {"isdir", "0"},
            {"size", "1"},
            {"mtime", "2014-08-12 10:20:33"}};
}

QVariantMap folder(const QString& name) {
    return {{"path", kMany + "/" + name}, {"isdir", 1}, {"size", "-1"}, {"file_number", "2"}};
}

// Builds the body of a listing answer. An invalid QVariant leaves its key out altogether, which is
// how the rows without an offset or a listing id are made. A valid one keeps its type: "500" goes
// out as text and 300 as a number.
QByteArray answer(const QVariantList& list, const QVariant& offset, const QVariant& taskId) {
    QVariantMap map{{"error_code", "0"}, {"list", list}};
    if (offset.isValid())
        map.insert("offset", offset);
    if (taskId.isValid())
        map.insert("task_id", taskId);
    return QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact);
}

} // namespace

// The harness is started once and shared by the test functions. init() resets it and signs in
// locally before each data row, and rows for the relay then sign in again with
// vuztest::signInRemote() before they open a browser.
class TestFileListing : public QObject {
    Q_OBJECT

private:
    Harness h;

    // Opens a folder and waits for its first listing. The result is null when the requests do not
    // settle, because QVERIFY cannot be used in a function that returns a value; callers check the
    // pointer before they go on.
    FileMngVC* openLoaded(const QString& path) {
        auto* browser = h.openBrowser(path);
        if (!Harness::settled(browser->api()))
            return nullptr;
        return browser;
    }

    // A pull-up at the end of the list, as far as the footer goes.
    void pull(FileMngVC* browser) {
        // A failed QVERIFY in here leaves only this helper, so the calling test still runs its
        // next lines.
        browser->footer()->beginRefreshing();
        QVERIFY(Harness::settled(browser->api()));
    }

    // The fields of the newest listing request. At least one must have been sent, since last()
    // needs a list that is not empty.
    QVariantMap lastAsked() const { return commandFields(h.sent("filelist").last()); }

private slots:
    void initTestCase() {
        // Footer titles and toasts are compared with English texts further down, so the language
        // is fixed for the whole run.
        platform::setLanguageEnglish(true);
        QVERIFY(h.start());
    }
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
    }
    void cleanup() { h.finish(); }

    // Compression is a matter of the relay alone, so the local row needs no compressed twin.
    void listingPaging_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("local") << false << false;
        QTest::newRow("relay, compressed") << true << true;
        QTest::newRow("relay, sealed") << true << false;
    }
    // Walks a folder of 1200 entries in three pages: 500 on opening, 1000 after the first pull-up
    // and 1200 after the second. The second request must carry on from the first answer with its
    // offset and listing id, and the third answer closes the listing.
    void listingPaging() {
        QFETCH(bool, remote);
        QFETCH(bool, compressed);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        // With an empty set the relay seals its listing answers instead of compressing them.
        h.sim.setCompressedRelayCommands(compressed ? QSet<QString>{"filelist"} : QSet<QString>{});

        auto* browser = h.openBrowser(kMany);
        // The overlay has to be looked at before settled() runs the event loop, because the answer
        // takes it away.
        QVERIFY(showsOverlay(browser->view()));
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(!showsOverlay(browser->view()));
        QCOMPARE(browser->fileListArray().size(), 500);
        const QVariantMap first = lastAsked();
        QCOMPARE(first.value("path").toString(), kMany);
        QCOMPARE(first.value("offset").toString(), QString("0"));
        QCOMPARE(first.value("limit").toString(), QString("500"));
        QCOMPARE(first.value("by").toString(), QString("name"));
        QCOMPARE(first.value("order").toString(), QString("desc"));
        // The listing id is handed out by the router's first answer, so the first request cannot
        // have one.
        QVERIFY(!first.contains("task_id"));
        const QString taskId = browser->paging().fileTaskId();
        QVERIFY(!taskId.isEmpty());
        // Kept to show that the next page is added behind these entries and leaves their order
        // alone.
        const QStringList firstPage = entryNames(browser);

        pull(browser);
        QCOMPARE(browser->fileListArray().size(), 1000);
        QCOMPARE(entryNames(browser).mid(0, 500), firstPage);
        QCOMPARE(lastAsked().value("offset").toString(), QString("500"));
        QCOMPARE(lastAsked().value("task_id").toString(), taskId);
        QVERIFY(!showsOverlay(browser->view()));

        pull(browser);
        QCOMPARE(browser->fileListArray().size(), 1200);
        // An offset of "-1" marks the end of the listing, and the pull-up below must then stay off
        // the network.
        QCOMPARE(browser->paging().fileOffset(), QString("-1"));
        const QStringList all = entryNames(browser);
        // A set drops repeats, so 1200 different names prove that no entry was listed twice where
        // two pages meet.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 1200);

        // Nothing more: the footer says so and nothing is sent.
        const int sent = h.sent("filelist").size();
        // The footer is started directly instead of through pull(), which would run the event
        // loop. The notice is shown only for a while, so it has to be read before any waiting.
        browser->footer()->beginRefreshing();
        QCOMPARE(browser->footer()->title(platform::RefreshControl::State::Idle),
                 QString("Nothing more to load"));
        QVERIFY(!browser->footer()->isRefreshing());
        QTRY_COMPARE(browser->footer()->title(platform::RefreshControl::State::Idle),
                     QString("Pull up to load more"));
        // Counted last, after QTRY_COMPARE has run the event loop, so that a request sent with
        // some delay would show up too.
        QCOMPARE(h.sent("filelist").size(), sent);
    }

    // firstAnswer is served when the folder opens and secondFault when the list is pulled up.
    // afterPull holds the names expected then, and toasts the texts expected in order. An empty
    // pullOffset means that the pull-up must send nothing; otherwise it is the offset to be asked
    // for, and pullTaskId tells whether the listing id "t" goes with it.
    void pageAnswers_data() {
        QTest::addColumn<QByteArray>("firstAnswer");
        QTest::addColumn<sim::Fault>("secondFault");
        QTest::addColumn<QStringList>("afterPull");
        QTest::addColumn<QString>("pullOffset");
        QTest::addColumn<bool>("pullTaskId");
        QTest::addColumn<QStringList>("toasts");

        const QVariantList three{file("a"), file("b"), file("c")};
        const QStringList abc{"a", "b", "c"};
        const sim::Fault next = sim::Fault::rawBody(answer({file("d"), file("e")}, "-1", "t"));
        // Three entries with an offset of 500 keep the two numbers apart: the next request must
        // ask for 500, as the answer said, and not for 3, the length of the list.
        const QByteArray more = answer(three, "500", "t");
        QTest::newRow("500 or more: the next page is appended")
            << more << next << QStringList{"a", "b", "c", "d", "e"} << "500" << true
            << QStringList();
        // 300 is less than one page of 500, so the pull-up asks for offset 0 without an id, and d
        // and e replace a, b and c instead of following them.
        QTest::newRow("an offset below a page lists again from the start")
            << answer(three, 300, "t") << next << QStringList{"d", "e"} << "0" << false
            << QStringList();
        QTest::newRow("-1: nothing more")
            << answer(three, "-1", "t") << next << abc << "" << false << QStringList();
        QTest::newRow("no offset: nothing more")
            << answer(three, QVariant(), "t") << next << abc << "" << false << QStringList();
        // An offset of 500 alone is not enough to go on: without an id the listing counts as
        // finished.
        QTest::newRow("no listing id: nothing more")
            << answer(three, "500", QVariant()) << next << abc << "" << false << QStringList();
        QTest::newRow("an error keeps the list and the place")
            << more << sim::Fault::code("31102") << abc << "500" << true
            << QStringList{platform::localized("31102", "ErrorCodes")};
        QTest::newRow("status 500 is silent")
            << more << sim::Fault::status(500) << abc << "500" << true << QStringList();
        // A body that cannot be parsed, here and in the next row, leaves the list as it was and
        // shows no toast, unlike an error code or a lost connection.
        QTest::newRow("not JSON") << more << sim::Fault::rawBody("<html>busy</html>") << abc
                                  << "500" << true << QStringList();
        QTest::newRow("cut") << more << sim::Fault::rawBody("{\"list\":[{\"path\":") << abc << "500"
                             << true << QStringList();
        QTest::newRow("a transport failure")
            << more << sim::Fault::dropped() << abc << "500" << true
            << QStringList{"Network error. Please try again later."};
        QTest::newRow("an empty later page keeps the earlier ones")
            << more << sim::Fault::rawBody(answer({}, "-1", "t")) << abc << "500" << true
            << QStringList();
    }
    void pageAnswers() {
        QFETCH(QByteArray, firstAnswer);
        QFETCH(sim::Fault, secondFault);
        QFETCH(QStringList, afterPull);
        QFETCH(QString, pullOffset);
        QFETCH(bool, pullTaskId);
        QFETCH(QStringList, toasts);

        // once() limits the canned answer to the opening request. Without it the pull-up could be
        // given the same page again.
        h.sim.faults().set("filelist", sim::Fault::rawBody(firstAnswer).once());
        auto* browser = openLoaded(kDocuments);
        QVERIFY(browser);
        // Set only after the first listing has settled, so that the opening request cannot use it
        // up.
        h.sim.faults().set("filelist", secondFault.once());

        // Created after the folder has opened, so only toasts caused by the pull-up are recorded.
        ToastRecorder recorder;
        const int sent = h.sent("filelist").size();
        pull(browser);
        QCOMPARE(entryNames(browser), afterPull);
        // Whatever the answer was, the footer, the loading flag and the overlay must all be at
        // rest. A flag left on could block the next pull-up.
        QVERIFY(!browser->footer()->isRefreshing());
        QVERIFY(!browser->isLoading());
        QVERIFY(!showsOverlay(browser->view()));
        // The list already has entries, so neither a failed nor an empty later page may swap the
        // table for the empty view.
        QVERIFY(!browser->fileListTable()->isHidden());
        QVERIFY(browser->emptyView()->isHidden());
        QCOMPARE(recorder.texts, toasts);
        // In the rows where nothing is sent the second fault is still waiting, and it would
        // otherwise be served to a later request.
        h.sim.faults().clear();
        if (pullOffset.isEmpty()) {
            QCOMPARE(h.sent("filelist").size(), sent);
            return;
        }
        QCOMPARE(h.sent("filelist").size(), sent + 1);
        QCOMPARE(lastAsked().value("offset").toString(), pullOffset);
        // A key that was not sent reads as an empty string here, so the row that starts again
        // expects an empty id.
        QCOMPARE(lastAsked().value("task_id").toString(), pullTaskId ? QString("t") : QString());
    }

    // A compressed answer is recognised by the exact header name "X-encrypt" with the exact value
    // "false". The last three rows change only the letter case, and the answer must then not be
    // applied. The sealed row leaves header and value empty because they are not used for it.
    void relayWrappings_data() {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("applied");
        QTest::newRow("compressed under X-encrypt: false")
            << true << QByteArray("X-encrypt") << QByteArray("false") << true;
        QTest::newRow("sealed") << false << QByteArray() << QByteArray() << true;
        QTest::newRow("compressed, header in lower case")
            << true << QByteArray("x-encrypt") << QByteArray("false") << false;
        QTest::newRow("compressed, header in other case")
            << true << QByteArray("X-Encrypt") << QByteArray("false") << false;
        QTest::newRow("compressed, another value")
            << true << QByteArray("X-encrypt") << QByteArray("False") << false;
    }
    void relayWrappings() {
        QFETCH(bool, compressed);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, value);
        QFETCH(bool, applied);
        vuztest::signInRemote(h.sim, Harness::cloudAccount());
        h.sim.setCompressedRelayCommands(compressed ? QSet<QString>{"filelist"} : QSet<QString>{});
        if (compressed)
            h.sim.setCompressedHeader(header, value);
        auto* browser = openLoaded(kShare);
        // Put back before the first check that can end the test early, so that the following rows
        // find the usual header whatever happens here.
        h.sim.setCompressedHeader("X-encrypt", "false");
        QVERIFY(browser);
        // The entries come in descending name order, as the request asks. An answer that is not
        // applied leaves the list empty, but the loading state must end all the same.
        const QStringList expected =
            applied ? QStringList{"Videos", "Photos", "Music", "Many", "Documents"} : QStringList();
        QCOMPARE(entryNames(browser), expected);
        QVERIFY(!browser->isLoading());
        QVERIFY(!showsOverlay(browser->view()));
        QVERIFY(!browser->footer()->isRefreshing());
    }

    // Folders are moved ahead of files within one page only. The first page a, B, c, D becomes B,
    // D, a, c; the second page e, F becomes F, e and is added behind it, so folder F stands after
    // file c.
    void foldersBeforeFilesPageByPage() {
        h.sim.faults().set("filelist",
                           sim::Fault::rawBody(
                               answer({file("a"), folder("B"), file("c"), folder("D")}, "500", "t"))
                               .once());
        auto* browser = openLoaded(kDocuments);
        QVERIFY(browser);
        QCOMPARE(entryNames(browser), (QStringList{"B", "D", "a", "c"}));
        h.sim.faults().set("filelist",
                           sim::Fault::rawBody(answer({file("e"), folder("F")}, "-1", "t")).once());
        pull(browser);
        QCOMPARE(entryNames(browser), (QStringList{"B", "D", "a", "c", "F", "e"}));
    }

    // An empty folder shows the empty view in place of the table, and going up to a folder with
    // entries must turn both back. Buttons in the path bar are tagged from 1000 upwards by level:
    // 1000 is the public area and 1001 the folder below it.
    void emptyFolderShowsEmptyView() {
        auto* browser = openLoaded(kShare + "/Documents/Empty");
        QVERIFY(browser);
        QVERIFY(browser->emptyView()->isVisible());
        QVERIFY(browser->fileListTable()->isHidden());

        // The path bar's "Documents" level lists a folder with entries.
        auto* level =
            qobject_cast<platform::Button*>(platform::viewWithTag(browser->scrollBarView(), 1001));
        QVERIFY(level);
        level->touchUpInside();
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(browser->fpathString(), kShare + "/Documents");
        QVERIFY(browser->emptyView()->isHidden());
        QVERIFY(browser->fileListTable()->isVisible());
        QCOMPARE(entryNames(browser), (QStringList{"Empty", "readme.txt", "plan.pdf"}));
    }

    // Three reasons to keep quiet: a path that is not under /mnt/, no path at all, and a session
    // whose token has gone.
    void nothingIsSentWithoutAFolderOrASession_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("outside /mnt/") << "/data/files" << true;
        QTest::newRow("no folder") << "" << true;
        QTest::newRow("expired session") << kShare << false;
    }
    void nothingIsSentWithoutAFolderOrASession() {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        if (!signedIn)
            Env::sharedEnv().clearToken();
        auto* browser = h.openBrowser(path);
        // Opening has already had its chance to ask. The reload button is a second way to the same
        // request and must hold back as well, without leaving an overlay or a loading state
        // behind.
        browser->onRefreshBtnClick();
        QCoreApplication::processEvents();
        QCOMPARE(h.sent("filelist").size(), 0);
        QVERIFY(!showsOverlay(browser->view()));
        QVERIFY(!browser->isLoading());
    }

    void folderChangeWhileAPageIsDelayed() {
        h.sim.faults().set("filelist", sim::Fault::delay(800).once());
        auto* browser = h.openBrowser(kShare + "/Photos");
        // The folder is changed only once the router has the Photos request. Earlier, the delay
        // meant for that request could fall to the listing of the public area.
        QTRY_COMPARE(h.sent("filelist").size(), 1);
        auto* shareLevel =
            qobject_cast<platform::Button*>(platform::viewWithTag(browser->scrollBarView(), 1000));
        QVERIFY(shareLevel);
        shareLevel->touchUpInside();
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(browser->fpathString(), kShare);
        QCOMPARE(entryNames(browser),
                 (QStringList{"Videos", "Photos", "Music", "Many", "Documents"}));
        // The Photos answer, late, is never applied.
        QTest::qWait(900);
        // The wait of 900 ms is longer than the 800 ms delay, so an answer for Photos would have
        // shown in the list by now.
        QCOMPARE(entryNames(browser),
                 (QStringList{"Videos", "Photos", "Music", "Many", "Documents"}));
        QVERIFY(!showsOverlay(browser->view()));
    }

    void leavingWhileAPageIsDelayed() {
        h.sim.faults().set("filelist", sim::Fault::delay(600).once());
        auto* browser = h.openBrowser(kShare);
        QTRY_COMPARE(h.sent("filelist").size(), 1);
        QVERIFY(showsOverlay(browser->view()));

        // Covering the browser ends its loading state at once, although the delayed answer is
        // still to come. Coming back then asks a second time, which makes two requests in all.
        h.push(new platform::ViewController);
        QVERIFY(!browser->isLoading());
        QVERIFY(!showsOverlay(browser->view()));
        h.app->nav()->popViewController(false);
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(h.sent("filelist").size(), 2);
        QCOMPARE(browser->fileListArray().size(), 5);
        QVERIFY(!showsOverlay(browser->view()));
    }

    // The picture list is the folder shown's, in either mode: a folder listed
    // again, or another folder, does not add to the pictures of the last one.
    void picturesFollowTheFolderShown_data() {
        QTest::addColumn<bool>("remote");
        QTest::newRow("local") << false;
        QTest::newRow("relay") << true;
    }
    void picturesFollowTheFolderShown() {
        QFETCH(bool, remote);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        auto* browser = openLoaded(kShare + "/Photos");
        QVERIFY(browser);
        // Takes the last part of each path and sorts the names, so the comparison does not depend
        // on the order in which the pictures were collected.
        const auto pictures = [browser] {
            QStringList out;
            for (const KivFileListResp& e : browser->photoArray())
                out.append(e.path.section('/', -1));
            out.sort();
            return out;
        };
        const QStringList photos{"lake.jpg", "map.png", "sunset.jpg"};
        QCOMPARE(pictures(), photos);
        // After a reload there must still be three pictures, not six.
        browser->onRefreshBtnClick();
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(pictures(), photos);
        // The same browser object is moved to a folder without pictures, so anything left in the
        // list would come from Photos.
        browser->setFpathString(kDocuments);
        browser->loadFirstNetData();
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(pictures(), QStringList());
    }

    // The new listing waits 1 second after the notification on the local network and 5 seconds
    // over the relay.
    void uploadFinishedListsTheFolderAgain_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("local") << false << 1000;
        QTest::newRow("relay") << true << 5000;
    }
    void uploadFinishedListsTheFolderAgain() {
        QFETCH(bool, remote);
        QFETCH(int, delayMs);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        // Two canned pages take the browser past its first page. Both are served once, so the
        // listing after the upload shows what the simulated disk holds.
        h.sim.faults().set("filelist", sim::Fault::rawBody(answer({file("a")}, "500", "t")).once());
        auto* browser = openLoaded(kShare);
        QVERIFY(browser);
        h.sim.faults().set("filelist", sim::Fault::rawBody(answer({file("b")}, "-1", "t")).once());
        pull(browser);
        QCOMPARE(entryNames(browser), (QStringList{"a", "b"}));

        // The clock is switched to manual only after both pages are in, and the guard switches it
        // back even when a check ends the test early.
        platform::Timing::setManualClock(true);
        auto clockOff = qScopeGuard([] { platform::Timing::setManualClock(false); });
        // Posted by a transfer worker, about some other folder.
        std::thread worker([] {
            platform::NotificationCenter::defaultCenter().post(
                FileMngVC::kUploadFinishNotification, QStringLiteral("/mnt/elsewhere/x.jpg"));
        });
        // The post is complete after join(), and the event loop then gets a turn so that a handler
        // queued for this thread can start the delay.
        worker.join();
        QCoreApplication::processEvents();
        // One millisecond short of the delay, the count still stands at two: the opening and the
        // pull-up.
        platform::Timing::advance(delayMs - 1);
        QCoreApplication::processEvents();
        QCOMPARE(h.sent("filelist").size(), 2);
        platform::Timing::advance(1);
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(h.sent("filelist").size(), 3);
        QCOMPARE(lastAsked().value("path").toString(), kShare);
        // The pull-up had used the listing id "t". The new listing drops it and starts from 0, and
        // its entries replace a and b.
        QCOMPARE(lastAsked().value("offset").toString(), QString("0"));
        QVERIFY(!lastAsked().contains("task_id"));
        QCOMPARE(entryNames(browser),
                 (QStringList{"Videos", "Photos", "Music", "Many", "Documents"}));
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
VUZ_TEST_MAIN(TestFileListing)
#include "tst_FileListing.moc"

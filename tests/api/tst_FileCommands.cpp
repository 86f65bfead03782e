/*
 * Checks the file commands of VuzAvuruzApi against the simulator, in local and in relay form. One
 * table, commands(), describes both forms of a command and is expanded into data rows; send() maps
 * an Op number to the API call, and signIn() sets up the mode it runs in. Later tests follow the
 * answers further: the binary thumbnail format, paging by task id, and tasks that change the
 * simulated disk. The last ones call the disk directly to check how it maps request paths. Code
 * that touches the disk holds the simulator's state lock.
 */
#include "support/TestMain.h"

#include "ApiTestSupport.h"
#include "RequestCheck.h"
#include "api/VuzAvuruzApi.h"
#include "api/records/KivBigImgReq.h"
#include "api/records/KivFileListReq.h"
#include "api/records/KivFileListResp.h"
#include "api/records/KivStreamListReq.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "sim/SimFileCommands.h"

#include <QImage>
#include <QtEndian>

using apitest::kToken;
using apitest::RecordingDelegate;

namespace {

// The two NoToken values have an account but no session. They let the refusal tests reach the
// local and the relay branch separately.
enum Who { Admin, CloudHome, CloudAway, AdminNoToken, CloudAwayNoToken };

// withoutSessionNothingIsSent_data() walks the numbers from Info to Complete. A new value
// therefore belongs between these two and needs a case in send().
enum Op {
    Info,
    Uninstall,
    Mkdir,
    FileList,
    FileListNextPage,
    Move,
    Copy,
    Delete,
    Progress,
    ProgressNumericId,
    ProgressNoId,
    Cancel,
    QueryMove,
    QueryMoveNoId,
    QueryCopy,
    QueryDelete,
    AlbumPath,
    Rename,
    Search,
    Thumbnail,
    ThumbnailList,
    ThumbnailListEmpty,
    StreamList,
    ListRecycle,
    Restore,
    ClearRecycle,
    StreamUrl,
    Complete
};

const QString kShare = QStringLiteral("/mnt/ridirur/Share");
const QString kPrivacy = QStringLiteral("/mnt/ridirur/Privacy");
const QVariantMap kScreen{{"ctx", "screen"}};
// Serves both move and copy, which take the same list of from and to pairs.
const QVariantList kMoves{QVariantMap{{"from", "/mnt/ridirur/Share/none.txt"}, {"to", kPrivacy}}};
const QVariantList kDeletes{QVariantMap{{"path", "/mnt/ridirur/Share/none.txt"}}};

// The compact form has no spaces or line breaks, so the text can be compared byte for byte with a
// raw request body.
QString jsonText(const QVariant& value) {
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// Callers write the list text for the mode: the object locally, the bare array by relay.
QString listText(const QVariantList& list) {
    // Reads the current mode, so it must be called after signing in. For one path p the local text
    // is {"list":[{"path":"p"}]} and the relay text is [{"path":"p"}].
    return VuzAvuruzApi::isRemoteCtl() ? jsonText(list) : jsonText(QVariantMap{{"list", list}});
}

// Numbers are passed as strings, and the expected bodies hold strings as well. The order is fixed
// to name, descending, which the paging test relies on when it compares file names.
KivFileListReq page(const QString& path, const QString& offset, const QString& limit) {
    KivFileListReq req;
    req.path = path;
    req.by = "name";
    req.order = "desc";
    req.offset = offset;
    req.limit = limit;
    return req;
}

// Calls the API with fixed arguments, which the rows of commands() repeat as expected values;
// change both together. Returns false when the API refuses the call or the number has no case.
bool send(VuzAvuruzApi& api, int op) {
    switch (op) {
    case Info:
        return api.getPartionInfo();
    case Uninstall:
        return api.unInstallExternalDisk();
    case Mkdir:
        return api.mkdirPath(kShare + "/New folder");
    case FileList:
        return api.getDirFileList(page(kShare, "0", "500"), QString());
    case FileListNextPage:
        // The second page passes the task id of an earlier answer. Locally it is expected as a
        // header, by relay as a key in the message.
        return api.getDirFileList(page(kShare, "500", "500"), "77");
    case Move:
        return api.moveFileDir(listText(kMoves));
    case Copy:
        return api.copyFileDir(listText(kMoves));
    case Delete:
        return api.deleteFileDir(listText(kDeletes));
    case Progress:
        return api.queryTaskProgress("1001");
    case ProgressNumericId:
        // Passes a number where the case above passes text. The row expects 1001 to stay a JSON
        // number and not become "1001".
        return api.queryTaskProgress(1001);
    case ProgressNoId:
        // An invalid QVariant must leave the task_id key out of the body altogether, not send it
        // as null.
        return api.queryTaskProgress(QVariant());
    case Cancel:
        return api.cancelTask("1001");
    case QueryMove:
        return api.queryMoveFileDir("1001");
    case QueryMoveNoId:
        return api.queryMoveFileDir(QVariant());
    case QueryCopy:
        return api.queryCopyFileDir("1001");
    case QueryDelete:
        return api.queryDeleteFileDir("1001");
    case AlbumPath:
        return api.getAlbumPathWith("iPhone7,2", "0");
    case Rename:
        // The new path comes first and the old one second: this call asks for a.txt to become
        // b.txt, and the row expects old_path a.txt and new_path b.txt.
        return api.renameFileDir(kShare + "/b.txt", kShare + "/a.txt");
    case Search:
        return api.searchPath(kShare, "sun", "1");
    case Thumbnail: {
        KivBigImgReq req;
        req.path = kShare + "/Photos/sunset.jpg";
        req.quality = "60";
        req.height = "36";
        req.width = "36";
        return api.getThumbnail(req);
    }
    case ThumbnailList:
    // Both operations share the sizes, so the rows differ only in the list. The empty variant
    // leaves listArray as it was constructed.
    case ThumbnailListEmpty: {
        KivBigImgReq req;
        if (op == ThumbnailList)
            req.listArray = {QVariantMap{{"path", kShare + "/Photos/sunset.jpg"}}};
        req.quality = "80";
        req.height = "80";
        req.width = "80";
        return api.getThumbnailList(req);
    }
    case StreamList: {
        KivStreamListReq req;
        req.type = "video";
        req.start = "0";
        req.limit = "20";
        return api.getStreamList(req);
    }
    case ListRecycle:
        return api.queryListrecycle("0", "20");
    case Restore:
        return api.restoreFileDir("1001");
    case ClearRecycle:
        return api.clearRecycle();
    case StreamUrl:
        return api.getStreamUrlWithPath(kShare + "/Videos/garden.mp4");
    case Complete:
        return api.queryRemoteFileComplete({{"resid", QVariantList{"r1", "r2"}}});
    }
    return false;
}

// A file command as the table gives it: the local form and the relay form.
struct Command {
    const char* name;
    int op;
    const char* method;
    // Reported for the local form of the command, while relayTag is reported when the same call
    // goes through the cloud.
    qint64 localTag;
    qint64 relayTag;
    // Needed for the local form alone, because the relay sends a POST whatever the command.
    const char* localVerb;
    QVariantMap localHeaders; // beyond the standard pair
    QString bodyForm;         // local body: "none", "json" or "raw"
    // Holds a map when bodyForm is "json" and the exact bytes when it is "raw".
    QVariant localBody;
    QVariantMap messageKeys; // beyond "access_token" and "method"
};

// Reads four bytes, highest first, without checking the length. The caller must make sure that at
// + 4 lies within the array.
quint32 u32At(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT

    apitest::SimHarness harness_;

    // Returns the session token, or a null string for the two states without one. Env must have
    // been reset before, or a token from an earlier row would defeat the NoToken states.
    QString signIn(int who) {
        switch (who) {
        case Admin:
            return vuztest::signInAdmin(harness_.sim);
        case CloudHome:
            return vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount(),
                                         {.atHome = true});
        case CloudAway:
            return vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        case AdminNoToken:
            // The account name alone puts the app into the admin's local mode; no token is stored.
            Env::sharedEnv().updateObject("admin", SettingsKeys::kCurrentLoginAccount);
            return QString();
        case CloudAwayNoToken:
            // Account and bound router together describe a cloud user whose session has ended, so
            // that calls take the relay branch and fail there for want of a token.
            Env::sharedEnv().updateObject(apitest::SimHarness::cloudAccount(),
                                          SettingsKeys::kCurrentLoginAccount);
            Env::sharedEnv().updateObject(harness_.sim.router().mac,
                                          SettingsKeys::kRidIrurBindRouterMac);
            return QString();
        }
        return QString();
    }

    // Hands out the live disk of the simulated router. Callers in this class hold stateLock()
    // while they use it, because the simulator works on the same disk when it serves a request.
    std::shared_ptr<sim::SimDisk> disk() { return sim::SimDisk::of(harness_.sim.router()); }

    // The finished request of one call.
    platform::HttpRequest sendAndWait(VuzAvuruzApi& api, RecordingDelegate& delegate,
                                      const std::function<bool()>& call) {
        // Taken before the call, so the wait ends with the answer to this call and not with that
        // of an earlier one on the same delegate.
        const int before = delegate.finished();
        // A refused call and a timeout both give a default request. The caller notices this
        // through its own checks of the status or the content.
        if (!call())
            return {};
        if (!QTest::qWaitFor([&] { return delegate.finished() > before; }))
            return {};
        return delegate.answers.isEmpty() ? platform::HttpRequest() : delegate.answers.last();
    }

    // Describes each command once for both modes. The order matters in one place: the row for a
    // cloud user at home takes the listing entry by its index, 3, so new entries belong after it.
    static QList<Command> commands() {
        const QVariantMap withTask{{"task_id", "1001"}};
        const QVariantMap listPage{
            {"path", kShare}, {"by", "name"}, {"order", "desc"}, {"offset", "0"}, {"limit", "500"}};
        // Copied from the first page, so the two differ in the offset alone: "0" against "500"
        // with a limit of 500.
        QVariantMap nextPage = listPage;
        nextPage.insert("offset", "500");
        // Move, copy and delete send the caller's text locally as it stands, hence bytes here. By
        // relay the list is parsed and placed in the message as an array.
        const QByteArray moves = jsonText(QVariantMap{{"list", kMoves}}).toUtf8();
        const QByteArray deletes = jsonText(QVariantMap{{"list", kDeletes}}).toUtf8();
        const QVariantMap streams{{"type", "video"}, {"start", "0"}, {"limit", "20"}};
        return {
            {"info", Info, "info", 2027, 3033, "GET", {}, "none", {}, {}},
            {"uninstall", Uninstall, "uninstall_disk", 2048, 3034, "GET", {}, "none", {}, {}},
            {"mkdir",
             Mkdir,
             "mkdir",
             2028,
             3035,
             "POST",
             {},
             "json",
             QVariantMap{{"path", kShare + "/New folder"}},
             {{"path", kShare + "/New folder"}}},
            {"listing", FileList, "filelist", 2029, 3036, "POST", {}, "json", listPage, listPage},
            {"next page",
             FileListNextPage,
             "filelist",
             2029,
             3036,
             "POST",
             {{"task_id", "77"}},
             "json",
             nextPage,
             [&] {
                 // The relay message has no headers of its own, so the task id that travels as a
                 // header locally is added to the page's keys here.
                 QVariantMap m = nextPage;
                 m.insert("task_id", "77");
                 return m;
             }()},
            {"move", Move, "move", 2030, 3037, "POST", {}, "raw", moves, {{"list", kMoves}}},
            {"copy", Copy, "copy", 2032, 3039, "POST", {}, "raw", moves, {{"list", kMoves}}},
            {"delete",
             Delete,
             "delete",
             2034,
             3043,
             "POST",
             {},
             "raw",
             deletes,
             {{"list", kDeletes}}},
            {"progress",
             Progress,
             "query_task_progress",
             2057,
             3040,
             "POST",
             {},
             "json",
             withTask,
             withTask},
            {"progress, numeric id",
             ProgressNumericId,
             "query_task_progress",
             2057,
             3040,
             "POST",
             {},
             "json",
             QVariantMap{{"task_id", 1001}},
             {{"task_id", 1001}}},
            {"progress without an id",
             ProgressNoId,
             "query_task_progress",
             2057,
             3040,
             "POST",
             {},
             "json",
             QVariantMap(),
             {}},
            {"cancel", Cancel, "cancel_task", 2058, 3041, "POST", {}, "json", withTask, withTask},
            {"query move",
             QueryMove,
             "query_move",
             2031,
             3038,
             "GET",
             withTask,
             "none",
             {},
             withTask},
            {"query move without an id",
             QueryMoveNoId,
             "query_move",
             2031,
             3038,
             "GET",
             {},
             "none",
             {},
             {}},
            {"query copy",
             QueryCopy,
             "query_copy",
             2033,
             3042,
             "GET",
             withTask,
             "none",
             {},
             withTask},
            {"query delete",
             QueryDelete,
             "query_delete",
             2035,
             3044,
             "GET",
             withTask,
             "none",
             {},
             withTask},
            {"album path",
             AlbumPath,
             "query_album_path",
             2063,
             3058,
             "POST",
             {},
             "json",
             QVariantMap{{"ttype", "iPhone7,2"}, {"deviceid", "0"}},
             {{"ttype", "iPhone7,2"}, {"deviceid", "0"}}},
            {"rename",
             Rename,
             "rename",
             2036,
             3045,
             "POST",
             {},
             "json",
             QVariantMap{{"old_path", kShare + "/a.txt"}, {"new_path", kShare + "/b.txt"}},
             {{"old_path", kShare + "/a.txt"}, {"new_path", kShare + "/b.txt"}}},
            {"search",
             Search,
             "search",
             2037,
             3045,
             "POST",
             {},
             "json",
             QVariantMap{{"path", kShare}, {"wd", "sun"}, {"re", "1"}},
             {{"path", kShare}, {"wd", "sun"}, {"re", "1"}}},
            {"stream list",
             StreamList,
             "streamlist",
             2040,
             3048,
             "POST",
             {},
             "json",
             streams,
             streams},
            {"recycle list",
             ListRecycle,
             "listrecycle",
             2041,
             3049,
             "POST",
             {},
             "json",
             QVariantMap{{"start", "0"}, {"limit", "20"}},
             {{"start", "0"}, {"limit", "20"}}},
            {"restore",
             Restore,
             "restore",
             2022,
             3000,
             "POST",
             {},
             "json",
             QVariantMap{{"param", "1001"}},
             {{"param", "1001"}}},
            {"clear recycle", ClearRecycle, "recycle", 2043, 3028, "GET", {}, "none", {}, {}},
            {"stream address",
             StreamUrl,
             "get_streamurl",
             2044,
             3050,
             "POST",
             {},
             "json",
             QVariantMap{{"path", kShare + "/Videos/garden.mp4"}},
             {{"path", kShare + "/Videos/garden.mp4"}}},
        };
    }

private slots:
    void initTestCase() { QVERIFY2(harness_.start(), qPrintable(harness_.sim.error())); }
    // Resets the session and mounts the USB disk again, since the uninstall rows ask the simulator
    // to remove it and later rows need it. The lock keeps this change apart from the simulator's
    // own work on the disk.
    void init() {
        harness_.resetEnv();
        std::lock_guard guard(harness_.sim.stateLock());
        disk()->setUsbMounted(true);
    }

    // Turns each command into two rows. For mkdir these are "mkdir, local" with tag 2028 and
    // "mkdir, relay" with tag 3035. Commands whose form does not depend on the mode in this way
    // are added by hand below.
    void eachCommandSendsItsExactRequest_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<int>("op");
        apitest::addRequestColumns();

        const QString file = VuzAvuruzApi::kFileServicePath;
        for (const Command& c : commands()) {
            QVariantMap headers{{"access_token", kToken}, {"method", c.method}};
            // Adds what the command needs beyond token and method, such as the task_id of the
            // query commands.
            headers.insert(c.localHeaders);
            QTest::addRow("%s, local", c.name)
                << int(Admin) << c.op << "local" << c.localVerb << file << c.localTag
                << QVariantMap() << headers << c.bodyForm << c.localBody << kScreen;
            // In relay form the method name and parameters go into the message, and the token is
            // expected twice: in the message and as a header of the outer request.
            QVariantMap message{{"access_token", kToken}, {"method", c.method}};
            message.insert(c.messageKeys);
            QTest::addRow("%s, relay", c.name)
                << int(CloudAway) << c.op << "relay"
                << "POST" << QString() << c.relayTag << QVariantMap()
                << QVariantMap{{"access_token", kToken}} << "relay" << QVariant(message) << kScreen;
        }
        // At home the cloud account must send the same request as the admin, so the expected body
        // is taken from the listing entry of the table.
        QTest::newRow("listing, cloud user at home")
            << int(CloudHome) << int(FileList) << "local"
            << "POST" << file << qint64(2029) << QVariantMap()
            << QVariantMap{{"access_token", kToken}, {"method", "filelist"}} << "json"
            << commands().at(3).localBody << kScreen;

        // Thumbnails are asked of the router on the local network in every mode.
        const QVariantMap single{{"path", kShare + "/Photos/sunset.jpg"},
                                 {"quality", "60"},
                                 {"height", "36"},
                                 {"width", "36"}};
        const QVariantMap batch{
            {"list", QVariantList{QVariantMap{{"path", kShare + "/Photos/sunset.jpg"}}}},
            {"quality", "80"},
            {"height", "80"},
            {"width", "80"}};
        // Without pictures the list key itself is expected to be absent, not to hold an empty
        // array.
        QVariantMap emptyBatch = batch;
        emptyBatch.remove("list");
        // Runs the same expectations for an admin and for a cloud user away from home. Equal rows
        // in both modes show that these calls ignore the relay.
        for (int who : {int(Admin), int(CloudAway)}) {
            const char* mode = who == Admin ? "local" : "relay mode";
            QTest::addRow("thumbnail, %s", mode)
                << who << int(Thumbnail) << "local"
                << "POST" << file << qint64(2038) << QVariantMap()
                << QVariantMap{{"access_token", kToken}, {"method", "generate"}} << "json"
                << QVariant(single) << kScreen;
            QTest::addRow("thumbnail list, %s", mode)
                << who << int(ThumbnailList) << "local"
                << "POST" << file << qint64(2039) << QVariantMap()
                << QVariantMap{{"access_token", kToken}, {"method", "generate_list"}} << "json"
                << QVariant(batch) << kScreen;
            // Has its own path and no method header, unlike the other file commands, but still
            // needs the session token.
            QTest::addRow("completion check, %s", mode)
                << who << int(Complete) << "plain"
                << "POST"
                << "/filesys/res/checkcomplete.do" << qint64(2061) << QVariantMap()
                << QVariantMap{{"access_token", kToken}} << "json"
                << QVariant(QVariantMap{{"resid", QVariantList{"r1", "r2"}}}) << kScreen;
        }
        QTest::newRow("thumbnail list without pictures")
            << int(Admin) << int(ThumbnailListEmpty) << "local"
            << "POST" << file << qint64(2039) << QVariantMap()
            << QVariantMap{{"access_token", kToken}, {"method", "generate_list"}} << "json"
            << QVariant(emptyBatch) << kScreen;
    }
    void eachCommandSendsItsExactRequest() {
        QFETCH(int, who);
        QFETCH(int, op);
        // Must come before send(), because listText() and the API both look at the mode that
        // signing in sets.
        const QString token = signIn(who);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        api.setUserInfoDic(kScreen);
        QVERIFY(send(api, op));
        // Compares the logged request with the columns that addRequestColumns() declared, which is
        // why they are not fetched here.
        apitest::checkSentRequest(harness_, delegate, token);
    }

    void withoutSessionNothingIsSent_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<int>("op");
        // The numeric loop takes in new operations by itself. The row name carries the number,
        // which has to be looked up in Op when a row fails.
        for (int op = Info; op <= Complete; ++op) {
            QTest::addRow("local, op %d", op) << int(AdminNoToken) << op;
            QTest::addRow("relay, op %d", op) << int(CloudAwayNoToken) << op;
        }
    }
    void withoutSessionNothingIsSent() {
        QFETCH(int, who);
        QFETCH(int, op);
        signIn(who);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        // Refusal must show in the return value, because the delegate will not be told anything.
        QVERIFY(!send(api, op));
        apitest::checkNothingSent(harness_, api, delegate);
    }

    // In relay mode the list text is parsed before it goes into the message, so text that does not
    // parse has to stop the call. The single request counted at the end shows that the first two
    // calls sent nothing.
    void relayedListTextThatIsNoJsonSendsNothing() {
        signIn(CloudAway);
        VuzAvuruzApi api;
        // Breaks off in the middle of an object.
        QVERIFY(!api.copyFileDir("[{\"from\": "));
        // Each half is valid alone, but a second value after the first makes the whole text
        // invalid.
        QVERIFY(!api.moveFileDir("[1] [2]"));
        // A single string is valid JSON although it is not a list. The call goes out and the
        // message carries the string without its quotes.
        QVERIFY(api.deleteFileDir("\"bare text\""));
        QTRY_COMPARE(harness_.sim.log().count(), 1);
        QCOMPARE(harness_.sim.log().last().json().value("message").toMap().value("list"),
                 QVariant("bare text"));
    }

    // Walks the binary answer record by record. It starts with a picture count of four bytes and
    // one further byte, followed by records made of an index, a length and that many bytes of JPEG
    // data.
    void thumbnailListAnswerParses() {
        signIn(Admin);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        KivBigImgReq req;
        // Five paths are asked for. Number 1 does not exist and number 4 leads out of the share,
        // so pictures are expected for 0, 2 and 3, the video among them.
        for (const char* name : {"Photos/sunset.jpg", "Photos/missing.jpg", "Photos/map.png",
                                 "Videos/garden.mp4", "../../../etc/passwd"})
            req.listArray.append(QVariantMap{{"path", kShare + u'/' + QString::fromLatin1(name)}});
        req.quality = "60";
        req.height = "36";
        req.width = "36";
        api.setCallBack(&delegate);
        const platform::HttpRequest done =
            sendAndWait(api, delegate, [&] { return api.getThumbnailList(req); });
        QCOMPARE(done.statusCode, 200);
        const QByteArray& bytes = done.responseData;
        QVERIFY(bytes.size() >= 5);
        QCOMPARE(u32At(bytes, 0), 3u);
        QList<quint32> indexes;
        // The first record begins after the count and the byte behind it. Its index is at 5, its
        // length at 9 and its picture at 13, so with a length of 100 the next record begins at
        // 113.
        qsizetype at = 5;
        for (quint32 i = 0; i < 3; ++i) {
            // Index and length take eight bytes, which must be there before u32At() reads them.
            QVERIFY(at + 8 <= bytes.size());
            indexes.append(u32At(bytes, at));
            const quint32 length = u32At(bytes, at + 4);
            // Tested before the bytes are cut out, because mid() would quietly return a shorter
            // piece if the length ran past the end.
            QVERIFY(length > 0 && at + 8 + length <= bytes.size());
            const QImage image = QImage::fromData(bytes.mid(at + 8, length), "JPEG");
            QCOMPARE(image.size(), QSize(36, 36));
            at += 8 + length;
        }
        // Nothing may follow the last record.
        QCOMPARE(at, bytes.size());
        // The index is the position in the request, not a running number. That is how the app
        // matches pictures to files when some are left out.
        QCOMPARE(indexes, (QList<quint32>{0, 2, 3}));
    }

    // Asks for three photos in pages of two. The first answer supplies the task id that the second
    // request must pass on.
    void relayedListingComesCompressedAndPagesByTaskId() {
        signIn(CloudAway);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        const QString photos = kShare + "/Photos";
        const platform::HttpRequest first = sendAndWait(
            api, delegate, [&] { return api.getDirFileList(page(photos, "0", "2"), QString()); });
        QCOMPARE(first.tag, qint64(3036));
        QCOMPARE(first.responseHeader("X-encrypt"), QByteArray("false"));
        const QVariantMap one =
            QJsonDocument::fromJson(XolUtils::handleResponseString(first).toUtf8())
                .object()
                .toVariantMap();
        // Gives the offset for the next page: two entries were delivered, starting from 0.
        QCOMPARE(one.value("offset").toString(), QStringLiteral("2"));
        const QString taskId = one.value("task_id").toString();
        QVERIFY(!taskId.isEmpty());

        const platform::HttpRequest second = sendAndWait(
            api, delegate, [&] { return api.getDirFileList(page(photos, "2", "2"), taskId); });
        const QVariantMap two =
            QJsonDocument::fromJson(XolUtils::handleResponseString(second).toUtf8())
                .object()
                .toVariantMap();
        // With the third photo delivered the listing is complete, which the answer marks with -1
        // in place of a next offset.
        QCOMPARE(two.value("offset").toString(), QStringLiteral("-1"));
        QStringList names;
        // Joins both pages in the order received, so a repeated, lost or misplaced entry would
        // show in the comparison. The last part of each path is the file name.
        for (const QVariant& item : one.value("list").toList() + two.value("list").toList())
            names.append(KivFileListResp(item.toMap()).path.section(u'/', -1));
        // Sorted by name, descending, as asked.
        QCOMPARE(names, (QStringList{"sunset.jpg", "map.png", "lake.jpg"}));
    }

    // Follows one copy from its start to its effect on the disk and its progress reports, and then
    // deletes the copied file. The source file is left alone, so the sample data ends as it began.
    void tasksRunOnTheDiskAndReportProgress() {
        signIn(Admin);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        auto answerOf = [](const platform::HttpRequest& r) {
            return QJsonDocument::fromJson(r.responseData).object().toVariantMap();
        };
        const QVariantList copies{QVariantMap{{"from", kShare + "/Documents/readme.txt"},
                                              {"to", kShare + "/Documents/Empty"}}};
        const QVariantMap started =
            answerOf(sendAndWait(api, delegate, [&] { return api.copyFileDir(listText(copies)); }));
        QCOMPARE(started.value("error_code").toString(), QStringLiteral("0"));
        // Kept as a QVariant so that the id goes back in the type in which it was received.
        const QVariant taskId = started.value("task_id");
        QVERIFY(!taskId.toString().isEmpty());
        {
            // The block releases the lock before the next request, leaving the simulator free to
            // work on the disk again.
            std::lock_guard guard(harness_.sim.stateLock());
            QVERIFY(QFileInfo::exists(disk()->hostPath(kShare + "/Documents/Empty/readme.txt")));
            // The source has to remain, which tells a copy from a move.
            QVERIFY(QFileInfo::exists(disk()->hostPath(kShare + "/Documents/readme.txt")));
        }
        QStringList progress;
        // Two queries are enough to see the task end: the simulator reports 50 at the first and
        // 100 at the second, so the values do not depend on timing.
        for (int i = 0; i < 2; ++i) {
            const QVariantMap answer =
                answerOf(sendAndWait(api, delegate, [&] { return api.queryTaskProgress(taskId); }));
            progress.append(answer.value("progress").toString());
            QVERIFY(answer.value("size").toInt() >= 1);
        }
        QCOMPARE(progress, (QStringList{"50", "100"}));

        const QVariantList deletes{QVariantMap{{"path", kShare + "/Documents/Empty/readme.txt"}}};
        const QVariantMap deleted = answerOf(
            sendAndWait(api, delegate, [&] { return api.deleteFileDir(listText(deletes)); }));
        QCOMPARE(deleted.value("error_code").toString(), QStringLiteral("0"));
        std::lock_guard guard(harness_.sim.stateLock());
        // The delete has taken effect by the time its answer arrives, so no progress query is
        // needed before looking at the disk.
        QVERIFY(!QFileInfo::exists(disk()->hostPath(kShare + "/Documents/Empty/readme.txt")));
    }

    // Lists the path forms that hostPath() must refuse. Some of them, such as the dot and the
    // empty part, would still lead to a place on the disk; they are refused for their form.
    void pathsFromRequestsStayOnTheDisk_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << "/mnt/ridirur/Share/../../../etc";
        QTest::newRow("dot") << "/mnt/ridirur/Share/./x";
        QTest::newRow("empty part") << "/mnt/ridirur//Share";
        QTest::newRow("outside /mnt") << "/etc/passwd";
        QTest::newRow("relative") << "mnt/ridirur/Share";
        QTest::newRow("backslash") << "/mnt/ridirur/Share\\..\\x";
        // Built from pieces because a NUL inside a plain literal would end the text there when it
        // is converted to a QString.
        QTest::newRow("nul") << QString("/mnt/ridirur/Share/a") + QChar(0) + "b";
        QTest::newRow("empty") << "";
    }
    // Checks the mapping itself first and then a command that relies on it. The second part shows
    // that a refused path reaches the client as an error code and not as a silent success.
    void pathsFromRequestsStayOnTheDisk() {
        QFETCH(QString, path);
        // The disk is called directly, without a request to the simulator, so the lock can be held
        // to the end.
        std::lock_guard guard(harness_.sim.stateLock());
        QVERIFY(disk()->hostPath(path).isNull());
        sim::SimCall call;
        call.command = "mkdir";
        call.body = {{"path", path}};
        const auto answer = disk()->run(call, QString());
        QVERIFY(answer.has_value());
        QCOMPARE(answer->json.value("error_code").toString(),
                 QString::fromLatin1(sim::code::kBadPath));
    }

    // Plants a link in the share that points to the host's temporary directory. The text of both
    // paths looks harmless, so refusing them requires resolving the link.
    void linksOutOfTheDiskAreNotFollowed() {
        std::lock_guard guard(harness_.sim.stateLock());
        // Built from the host path of the share by hand, because hostPath() is the function under
        // test for the link itself.
        const QString link = disk()->hostPath(kShare) + "/escape";
        QVERIFY(QFile::link(QDir::tempPath(), link));
        QVERIFY(disk()->hostPath(kShare + "/escape").isNull());
        // The last part does not exist, so the link has to be noticed in the parent directory.
        // This is the case of a file about to be created behind it.
        QVERIFY(disk()->hostPath(kShare + "/escape/new").isNull());
        // Removes the link, not the directory it points to, so that other tests find the share
        // without it.
        QFile::remove(link);
    }
};

VUZ_TEST_MAIN(TestFileCommands)
#include "tst_FileCommands.moc"

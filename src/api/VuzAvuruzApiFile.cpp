// Commands of the router's file service: partitions, folders, listings,
// copy/move/delete tasks, album path, rename, search, thumbnails, streams and
// the recycle bin; and the cloud file relay's completion check.

#include "api/VuzAvuruzApi.h"

#include "api/records/KivBigImgReq.h"
#include "api/records/KivFileListReq.h"
#include "api/records/KivStreamListReq.h"
#include "core/Env.h"
#include "core/WeLog.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kAccessToken = QStringLiteral("access_token");
const QString kMethod = QStringLiteral("method");
const QString kTaskId = QStringLiteral("task_id");
const char* const kCompletionPath = "/filesys/res/checkcomplete.do";

QString token() {
    const QString t = Env::sharedEnv().token();
    return t.isEmpty() ? QString() : t;
}

bool hasTaskId(const QVariant& taskId) {
    return taskId.isValid() && !taskId.isNull();
}

// The standard pair of a local file command, with the extra headers.
QVariantMap localHeaders(const QString& t, const QString& method,
                         const QVariantMap& extra = QVariantMap()) {
    QVariantMap header{{kAccessToken, t}, {kMethod, method}};
    header.insert(extra);
    return header;
}

// A file command that goes to the router's file service on the local network
// as a POST of the JSON body (with the extra headers), or through the relay
// with the body's keys and the extra message keys.
bool filePost(VuzAvuruzApi& api, const QString& method, const QVariantMap& body, int tag,
              int remoteTag, const QVariantMap& extraHeaders = QVariantMap(),
              const QVariantMap& extraMessageKeys = QVariantMap()) {
    if (VuzAvuruzApi::isRemoteCtl()) {
        QVariantMap message = body;
        message.insert(extraMessageKeys);
        return api.remoteCtrlPostWithMethod(method, message, remoteTag);
    }
    const QString t = token();
    if (t.isNull())
        return false;
    return api.post(VuzAvuruzApi::urlNotRemoteFile(), body, localHeaders(t, method, extraHeaders),
                    tag, api.userInfoDic());
}

// A file command that is a GET on the local network (with the extra headers)
// and a relay POST with the extra message keys otherwise.
bool fileGet(VuzAvuruzApi& api, const QString& method, int tag, int remoteTag,
             const QVariantMap& extraHeaders = QVariantMap(),
             const QVariantMap& extraMessageKeys = QVariantMap()) {
    if (VuzAvuruzApi::isRemoteCtl())
        return api.remoteCtrlPostWithMethod(method, extraMessageKeys, remoteTag);
    const QString t = token();
    if (t.isNull())
        return false;
    return api.get(VuzAvuruzApi::urlNotRemoteFile(), localHeaders(t, method, extraHeaders), tag,
                   api.userInfoDic());
}

// A file command that only the local file service answers.
bool localFilePost(VuzAvuruzApi& api, const QString& method, const QVariantMap& body, int tag) {
    const QString t = token();
    if (t.isNull())
        return false;
    return api.post(VuzAvuruzApi::urlNotRemoteFile(), body, localHeaders(t, method), tag,
                    api.userInfoDic());
}

// Copy, move and delete: the caller's list text as the raw body locally; the
// JSON value it holds as the message's "list" through the relay.
bool listTask(VuzAvuruzApi& api, const QString& method, const QString& listText, int tag,
              int remoteTag) {
    if (VuzAvuruzApi::isRemoteCtl()) {
        // Wrapped in an array so that a bare value parses as well.
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson('[' + listText.toUtf8() + ']', &error);
        if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
            return false;
        return api.remoteCtrlPostWithMethod(
            method, {{QStringLiteral("list"), doc.array().at(0).toVariant()}}, remoteTag);
    }
    const QString t = token();
    if (t.isNull())
        return false;
    return api.post(VuzAvuruzApi::urlNotRemoteFile(), listText.toUtf8(), localHeaders(t, method),
                    tag, api.userInfoDic());
}

// Progress and cancel: the task id in the body (an empty body without one).
bool taskInBody(VuzAvuruzApi& api, const QString& method, const QVariant& taskId, int tag,
                int remoteTag) {
    QVariantMap body;
    if (hasTaskId(taskId))
        body.insert(kTaskId, taskId);
    return filePost(api, method, body, tag, remoteTag);
}

// The per-kind queries: the task id as a header locally, a message key by relay.
bool taskInHeader(VuzAvuruzApi& api, const QString& method, const QVariant& taskId, int tag,
                  int remoteTag) {
    QVariantMap header;
    QVariantMap message;
    if (hasTaskId(taskId)) {
        header.insert(kTaskId, taskId.toString());
        message.insert(kTaskId, taskId);
    }
    return fileGet(api, method, tag, remoteTag, header, message);
}

} // namespace

bool VuzAvuruzApi::getPartionInfo() {
    return fileGetWithMethod(QStringLiteral("info"), 2027, 3033);
}

bool VuzAvuruzApi::unInstallExternalDisk() {
    return fileGetWithMethod(QStringLiteral("uninstall_disk"), 2048, 3034);
}

bool VuzAvuruzApi::mkdirPath(const QString& path) {
    return filePostWithMethod(QStringLiteral("mkdir"), {{QStringLiteral("path"), path}}, 2028,
                              3035);
}

bool VuzAvuruzApi::getDirFileList(const KivFileListReq& req, const QString& taskId) {
    QVariantMap withTask;
    if (!taskId.isEmpty())
        withTask.insert(kTaskId, taskId);
    return filePost(*this, QStringLiteral("filelist"), KivFileListReq::createFileListReqDict(req),
                    2029, 3036, withTask, withTask);
}

bool VuzAvuruzApi::moveFileDir(const QString& listText) {
    return listTask(*this, QStringLiteral("move"), listText, 2030, 3037);
}

bool VuzAvuruzApi::copyFileDir(const QString& listText) {
    return listTask(*this, QStringLiteral("copy"), listText, 2032, 3039);
}

bool VuzAvuruzApi::deleteFileDir(const QString& listText) {
    WELOG("deleteFileDir:%1", listText);
    return listTask(*this, QStringLiteral("delete"), listText, 2034, 3043);
}

bool VuzAvuruzApi::queryTaskProgress(const QVariant& taskId) {
    return taskInBody(*this, QStringLiteral("query_task_progress"), taskId, 2057, 3040);
}

bool VuzAvuruzApi::cancelTask(const QVariant& taskId) {
    return taskInBody(*this, QStringLiteral("cancel_task"), taskId, 2058, 3041);
}

bool VuzAvuruzApi::queryMoveFileDir(const QVariant& taskId) {
    return taskInHeader(*this, QStringLiteral("query_move"), taskId, 2031, 3038);
}

bool VuzAvuruzApi::queryCopyFileDir(const QVariant& taskId) {
    return taskInHeader(*this, QStringLiteral("query_copy"), taskId, 2033, 3042);
}

bool VuzAvuruzApi::queryDeleteFileDir(const QVariant& taskId) {
    return taskInHeader(*this, QStringLiteral("query_delete"), taskId, 2035, 3044);
}

bool VuzAvuruzApi::getAlbumPathWith(const QString& ttype, const QString& terminalId) {
    return filePost(*this, QStringLiteral("query_album_path"),
                    {{QStringLiteral("ttype"), ttype}, {QStringLiteral("deviceid"), terminalId}},
                    2063, 3058);
}

bool VuzAvuruzApi::renameFileDir(const QString& newPath, const QString& oldPath) {
    return filePost(*this, QStringLiteral("rename"),
                    {{QStringLiteral("old_path"), oldPath}, {QStringLiteral("new_path"), newPath}},
                    2036, 3045);
}

bool VuzAvuruzApi::searchPath(const QString& path, const QString& keyWord, const QString& re) {
    return filePost(*this, QStringLiteral("search"),
                    {{QStringLiteral("path"), path},
                     {QStringLiteral("wd"), keyWord},
                     {QStringLiteral("re"), re}},
                    2037, 3045);
}

bool VuzAvuruzApi::getThumbnail(const KivBigImgReq& req) {
    return localFilePost(*this, QStringLiteral("generate"),
                         KivBigImgReq::createKivBigImgReqDict(req), 2038);
}

bool VuzAvuruzApi::getThumbnailList(const KivBigImgReq& req) {
    WELOG("getThumbnailList count:%1, %2x%3", req.listArray.size(), req.width, req.height);
    return localFilePost(*this, QStringLiteral("generate_list"),
                         KivBigImgReq::createKivBigImgListReqDict(req), 2039);
}

bool VuzAvuruzApi::getStreamList(const KivStreamListReq& req) {
    return filePost(*this, QStringLiteral("streamlist"),
                    KivStreamListReq::createKivStreamListReqDict(req), 2040, 3048);
}

bool VuzAvuruzApi::queryListrecycle(const QString& start, const QString& limit) {
    return filePost(*this, QStringLiteral("listrecycle"),
                    {{QStringLiteral("start"), start}, {QStringLiteral("limit"), limit}}, 2041,
                    3049);
}

bool VuzAvuruzApi::restoreFileDir(const QVariant& param) {
    return filePost(*this, QStringLiteral("restore"), {{QStringLiteral("param"), param}}, 2022,
                    3000);
}

bool VuzAvuruzApi::clearRecycle() {
    return fileGet(*this, QStringLiteral("recycle"), 2043, 3028);
}

bool VuzAvuruzApi::getStreamUrlWithPath(const QString& path) {
    return filePost(*this, QStringLiteral("get_streamurl"), {{QStringLiteral("path"), path}}, 2044,
                    3050);
}

bool VuzAvuruzApi::queryRemoteFileComplete(const QVariantMap& dic) {
    const QString t = token();
    if (t.isNull())
        return false;
    return post(cloudHttpUrl(QString::fromLatin1(kCompletionPath)), dic,
                QVariantMap{{kAccessToken, t}}, 2061, requestUserInfo());
}

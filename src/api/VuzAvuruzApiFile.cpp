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
bool filePost(VuzAvuruzApi& api, const QString& method, const QVariantMap& body,
              RequestTag::Pair tags, const QVariantMap& extraHeaders = QVariantMap(),
              const QVariantMap& extraMessageKeys = QVariantMap()) {
    if (VuzAvuruzApi::isRemoteCtl()) {
        QVariantMap message = body;
        message.insert(extraMessageKeys);
        return api.remoteCtrlPostWithMethod(method, message, tags.relayed);
    }
    const QString t = token();
    if (t.isNull())
        return false;
    return api.post(VuzAvuruzApi::urlNotRemoteFile(), body, localHeaders(t, method, extraHeaders),
                    tags.local, api.userInfoDic());
}

// A file command that is a GET on the local network (with the extra headers)
// and a relay POST with the extra message keys otherwise.
bool fileGet(VuzAvuruzApi& api, const QString& method, RequestTag::Pair tags,
             const QVariantMap& extraHeaders = QVariantMap(),
             const QVariantMap& extraMessageKeys = QVariantMap()) {
    if (VuzAvuruzApi::isRemoteCtl())
        return api.remoteCtrlPostWithMethod(method, extraMessageKeys, tags.relayed);
    const QString t = token();
    if (t.isNull())
        return false;
    return api.get(VuzAvuruzApi::urlNotRemoteFile(), localHeaders(t, method, extraHeaders),
                   tags.local, api.userInfoDic());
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
bool listTask(VuzAvuruzApi& api, const QString& method, const QString& listText,
              RequestTag::Pair tags) {
    if (VuzAvuruzApi::isRemoteCtl()) {
        // Wrapped in an array so that a bare value parses as well.
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson('[' + listText.toUtf8() + ']', &error);
        if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
            return false;
        return api.remoteCtrlPostWithMethod(
            method, {{QStringLiteral("list"), doc.array().at(0).toVariant()}}, tags.relayed);
    }
    const QString t = token();
    if (t.isNull())
        return false;
    return api.post(VuzAvuruzApi::urlNotRemoteFile(), listText.toUtf8(), localHeaders(t, method),
                    tags.local, api.userInfoDic());
}

// Progress and cancel: the task id in the body (an empty body without one).
bool taskInBody(VuzAvuruzApi& api, const QString& method, const QVariant& taskId,
                RequestTag::Pair tags) {
    QVariantMap body;
    if (hasTaskId(taskId))
        body.insert(kTaskId, taskId);
    return filePost(api, method, body, tags);
}

// The per-kind queries: the task id as a header locally, a message key by relay.
bool taskInHeader(VuzAvuruzApi& api, const QString& method, const QVariant& taskId,
                  RequestTag::Pair tags) {
    QVariantMap header;
    QVariantMap message;
    if (hasTaskId(taskId)) {
        header.insert(kTaskId, taskId.toString());
        message.insert(kTaskId, taskId);
    }
    return fileGet(api, method, tags, header, message);
}

} // namespace

bool VuzAvuruzApi::getPartionInfo() {
    return fileGetWithMethod(QStringLiteral("info"), RequestTag::kPartitions);
}

bool VuzAvuruzApi::unInstallExternalDisk() {
    return fileGetWithMethod(QStringLiteral("uninstall_disk"), RequestTag::kEjectDisk);
}

bool VuzAvuruzApi::mkdirPath(const QString& path) {
    return filePostWithMethod(QStringLiteral("mkdir"), {{QStringLiteral("path"), path}},
                              RequestTag::kMkdir);
}

bool VuzAvuruzApi::getDirFileList(const KivFileListReq& req, const QString& taskId) {
    QVariantMap withTask;
    if (!taskId.isEmpty())
        withTask.insert(kTaskId, taskId);
    return filePost(*this, QStringLiteral("filelist"), KivFileListReq::createFileListReqDict(req),
                    RequestTag::kFileList, withTask, withTask);
}

bool VuzAvuruzApi::moveFileDir(const QString& listText) {
    return listTask(*this, QStringLiteral("move"), listText, RequestTag::kMove);
}

bool VuzAvuruzApi::copyFileDir(const QString& listText) {
    return listTask(*this, QStringLiteral("copy"), listText, RequestTag::kCopy);
}

bool VuzAvuruzApi::deleteFileDir(const QString& listText) {
    WELOG("deleteFileDir:%1", listText);
    return listTask(*this, QStringLiteral("delete"), listText, RequestTag::kDelete);
}

bool VuzAvuruzApi::queryTaskProgress(const QVariant& taskId) {
    return taskInBody(*this, QStringLiteral("query_task_progress"), taskId,
                      RequestTag::kTaskProgress);
}

bool VuzAvuruzApi::cancelTask(const QVariant& taskId) {
    return taskInBody(*this, QStringLiteral("cancel_task"), taskId, RequestTag::kTaskCancel);
}

bool VuzAvuruzApi::queryMoveFileDir(const QVariant& taskId) {
    return taskInHeader(*this, QStringLiteral("query_move"), taskId, RequestTag::kMoveQuery);
}

bool VuzAvuruzApi::queryCopyFileDir(const QVariant& taskId) {
    return taskInHeader(*this, QStringLiteral("query_copy"), taskId, RequestTag::kCopyQuery);
}

bool VuzAvuruzApi::queryDeleteFileDir(const QVariant& taskId) {
    return taskInHeader(*this, QStringLiteral("query_delete"), taskId, RequestTag::kDeleteQuery);
}

bool VuzAvuruzApi::getAlbumPathWith(const QString& ttype, const QString& terminalId) {
    return filePost(*this, QStringLiteral("query_album_path"),
                    {{QStringLiteral("ttype"), ttype}, {QStringLiteral("deviceid"), terminalId}},
                    RequestTag::kAlbumPath);
}

bool VuzAvuruzApi::renameFileDir(const QString& newPath, const QString& oldPath) {
    return filePost(*this, QStringLiteral("rename"),
                    {{QStringLiteral("old_path"), oldPath}, {QStringLiteral("new_path"), newPath}},
                    RequestTag::kRename);
}

bool VuzAvuruzApi::searchPath(const QString& path, const QString& keyWord, const QString& re) {
    return filePost(*this, QStringLiteral("search"),
                    {{QStringLiteral("path"), path},
                     {QStringLiteral("wd"), keyWord},
                     {QStringLiteral("re"), re}},
                    RequestTag::kSearch);
}

bool VuzAvuruzApi::getThumbnail(const KivBigImgReq& req) {
    return localFilePost(*this, QStringLiteral("generate"),
                         KivBigImgReq::createKivBigImgReqDict(req), RequestTag::kThumbnail);
}

bool VuzAvuruzApi::getThumbnailList(const KivBigImgReq& req) {
    WELOG("getThumbnailList count:%1, %2x%3", req.listArray.size(), req.width, req.height);
    return localFilePost(*this, QStringLiteral("generate_list"),
                         KivBigImgReq::createKivBigImgListReqDict(req), RequestTag::kThumbnailList);
}

bool VuzAvuruzApi::getStreamList(const KivStreamListReq& req) {
    return filePost(*this, QStringLiteral("streamlist"),
                    KivStreamListReq::createKivStreamListReqDict(req), RequestTag::kStreamList);
}

bool VuzAvuruzApi::queryListrecycle(const QString& start, const QString& limit) {
    return filePost(*this, QStringLiteral("listrecycle"),
                    {{QStringLiteral("start"), start}, {QStringLiteral("limit"), limit}},
                    RequestTag::kRecycleList);
}

bool VuzAvuruzApi::restoreFileDir(const QVariant& param) {
    return filePost(*this, QStringLiteral("restore"), {{QStringLiteral("param"), param}},
                    RequestTag::kRecycleRestore);
}

bool VuzAvuruzApi::clearRecycle() {
    return fileGet(*this, QStringLiteral("recycle"), RequestTag::kRecycleClear);
}

bool VuzAvuruzApi::getStreamUrlWithPath(const QString& path) {
    return filePost(*this, QStringLiteral("get_streamurl"), {{QStringLiteral("path"), path}},
                    RequestTag::kStreamUrl);
}

bool VuzAvuruzApi::queryRemoteFileComplete(const QVariantMap& dic) {
    const QString t = token();
    if (t.isNull())
        return false;
    return post(cloudHttpUrl(QString::fromLatin1(kCompletionPath)), dic,
                QVariantMap{{kAccessToken, t}}, RequestTag::kRelayFileComplete, requestUserInfo());
}

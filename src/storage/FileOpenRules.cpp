/*
 * Sorts a tapped listing entry into the kind of viewer it opens, and supplies the size check,
 * player options and address check that go with those kinds. The functions keep no state, so they
 * can be called in any order.
 */
#include "storage/FileOpenRules.h"

#include "api/FileListAnswer.h"
#include "api/records/RecordValue.h"
#include "core/Env.h"

#include <QUrl>

FileOpenRules::Kind FileOpenRules::openByKind(const KivFileListResp& entry, bool remote) {
    if (FileListAnswer::isFolder(entry))
        return Kind::Folder;
    Kind kind = Kind::Nothing;
    if (Env::isAudioFile(entry) || Env::isVideoFile(entry))
        kind = Kind::Stream;
    else if (Env::isPictureFile(entry))
        kind = Kind::Picture;
    else if (Env::isDocumentFile(entry))
        kind = Kind::Document;
    // Only a recognised kind turns into AtHomeOnly; an unrecognised file stays Nothing in both
    // modes.
    return remote && kind != Kind::Nothing ? Kind::AtHomeOnly : kind;
}

qint32 FileOpenRules::documentSize(const QString& sizeText) {
    return records::leadingInt(sizeText);
}

bool FileOpenRules::isDocumentTooBig(const QString& sizeText) {
    return documentSize(sizeText) >= kDocumentLimitBytes;
}

platform::MediaPlayerOptions FileOpenRules::playerParams(const QString& streamUrl, bool phone) {
    platform::MediaPlayerOptions options;
    // The extension of the address text as a whole: the router's addresses
    // name the file in their query, so the URL's own path may have none.
    const QString last = streamUrl.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // An address ending in "path=/a/b.wmv" is cut to "b.wmv" and then to "wmv". Without a dot the
    // default buffering stays.
    if (dot >= 0 && last.mid(dot + 1) == QLatin1String("wmv"))
        options.minBufferedSeconds = kWmvMinBufferedSeconds;
    if (phone)
        options.deinterlace = false;
    return options;
}

bool FileOpenRules::isPlayableStream(const QString& streamUrl, const QString& fileServiceHost) {
    if (streamUrl.isEmpty() || fileServiceHost.isEmpty())
        return false;
    const QUrl url(streamUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // The hosts must be equal as a whole, and fileServiceHost must be given without a port, since
    // host() leaves the port out.
    return url.host().compare(fileServiceHost, Qt::CaseInsensitive) == 0;
}

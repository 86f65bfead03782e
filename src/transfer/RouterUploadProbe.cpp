#include "transfer/RouterUploadProbe.h"

#include "api/records/KivFileListResp.h"
#include "api/records/RecordValue.h"
#include "core/WeLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace {

using Session = BlockFileProtocol::Session;
using Finding = RouterUploadProbe::Finding;

struct Listed {
    QString path;
    qint64 size = -1;
    bool folder = false;
};

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

using CancellationPtr = std::shared_ptr<platform::Cancellation>;

// A listed size that is not a plain count of bytes reads as none (-1).
qint64 sizeOf(const QString& text) {
    bool ok = false;
    const qint64 size = text.trimmed().toLongLong(&ok);
    return ok && size >= 0 ? size : -1;
}

std::optional<QList<Listed>> listFolder(const Session& session, const QString& folder,
                                        const CancellationPtr& cancellation) {
    const platform::HttpRequest answered = BlockFileProtocol::send(
        BlockFileProtocol::localListingRequest(session, folder), cancellation);
    const auto listing = BlockFileProtocol::readListing(answered, false, session.secretKey);
    QList<Listed> entries;
    if (!listing) {
        WELOG("RouterUploadProbe cannot list %1 status:%2", folder, answered.statusCode);
        // A refusal does not say why. A folder that is not there holds
        // nothing of ours (a first block stored makes it), and only the
        // listing of the folder above can tell that it is not there.
        const QJsonDocument refusal = QJsonDocument::fromJson(answered.responseData);
        if (answered.statusCode != 200 || !refusal.isObject() ||
            BlockFileProtocol::isAccepted(refusal.object().toVariantMap()) || folder == u"/")
            return std::nullopt;
        const auto above = listFolder(session, folderOf(folder), cancellation);
        if (!above)
            return std::nullopt;
        for (const Listed& entry : *above) {
            if (entry.path == folder)
                return std::nullopt;
        }
        return entries;
    }
    for (const QVariant& item : listing->value(QStringLiteral("list")).toList()) {
        if (item.metaType().id() != QMetaType::QVariantMap)
            continue;
        const KivFileListResp entry(item.toMap());
        entries.append({entry.path, sizeOf(entry.size), records::leadingInt64(entry.isdir) == 1});
    }
    return entries;
}

// The router names a copy it makes beside an existing file in its own way;
// any name that keeps the target's stem and extension around something
// more may be one.
bool namedLikeTarget(const QString& name, const QString& target) {
    if (name == target)
        return true;
    const qsizetype dot = target.lastIndexOf(u'.');
    const QString stem = dot > 0 ? target.left(dot) : target;
    const QString extension = dot > 0 ? target.mid(dot) : QString();
    return name.size() > target.size() && name.startsWith(stem) && name.endsWith(extension);
}

enum class Match { Same, Different, Unknown };

// A read that failed, was lost or was cut short says nothing about the copy:
// only bytes read and compared decide.
Match bytesAt(const Session& session, const QString& path, quint64 offset, const QByteArray& bytes,
              const CancellationPtr& cancellation) {
    qsizetype done = 0;
    for (int reads = 0; done < bytes.size() && reads < RouterUploadProbe::kMaxReads; ++reads) {
        const platform::HttpRequest answered = BlockFileProtocol::send(
            BlockFileProtocol::downloadRequest(session, path, offset + quint64(done)),
            cancellation);
        const auto frame = BlockFileProtocol::readDownloadFrame(answered.responseData);
        if (answered.statusCode != 200 || !frame.ok()) {
            WELOG("RouterUploadProbe cannot read %1 at %2 status:%3", path, offset + quint64(done),
                  answered.statusCode);
            return Match::Unknown;
        }
        const qsizetype take = std::min(frame.payloadLength, bytes.size() - done);
        if (QByteArrayView(answered.responseData).sliced(frame.payloadOffset, take) !=
            QByteArrayView(bytes).sliced(done, take))
            return Match::Different;
        done += take;
    }
    return done == bytes.size() ? Match::Same : Match::Unknown;
}

Finding partial(quint64 held, const QString& name) {
    return {Finding::Kind::Partial, held, name};
}

} // namespace

RouterUploadProbe::Finding RouterUploadProbe::inspect(const Session& session,
                                                      const KivFileUploadRecord::Fields& record,
                                                      const QByteArray& block,
                                                      const CancellationPtr& cancellation) {
    const QString part = record.tempPathInRouter;
    const QString folder = folderOf(record.pathInRouter);
    const auto listed = listFolder(session, part.isEmpty() ? folder : folderOf(part), cancellation);
    if (!listed)
        return {};
    if (!part.isEmpty()) {
        for (const Listed& entry : *listed) {
            if (entry.path != part || entry.folder)
                continue;
            // Listed without a size it holds something, nobody knows what.
            if (entry.size < 0)
                return {};
            // Still being written under its name: it holds what it holds.
            if (quint64(entry.size) < record.fileSize)
                return partial(quint64(entry.size), part);
            break;
        }
    }
    // No partial file (any more): the block in doubt finished the file, or
    // the router holds nothing of it and it goes again from its start.
    const bool finalBlock =
        !block.isEmpty() && record.uploadedSize + quint64(block.size()) >= record.fileSize;
    if (finalBlock) {
        const auto inTarget = folderOf(part) == folder || part.isEmpty()
                                  ? listed
                                  : listFolder(session, folder, cancellation);
        if (!inTarget)
            return {};
        const QString target = nameOf(record.pathInRouter);
        int candidates = 0;
        bool unsure = false;
        for (const Listed& entry : *inTarget) {
            if (entry.folder || entry.path == part || !namedLikeTarget(nameOf(entry.path), target))
                continue;
            // A copy of ours listed without a size is not ruled out.
            if (entry.size < 0)
                unsure = true;
            if (entry.size != qint64(record.fileSize))
                continue;
            if (++candidates > kMaxCandidates)
                break;
            const Match match =
                bytesAt(session, entry.path, record.uploadedSize, block, cancellation);
            if (match == Match::Same) {
                WELOG("RouterUploadProbe %1 holds %2 whole", entry.path, record.pathInPhone);
                return {Finding::Kind::Whole, record.fileSize, QString()};
            }
            if (match == Match::Unknown)
                unsure = true;
        }
        if (unsure)
            return {};
    }
    return partial(0, QString());
}

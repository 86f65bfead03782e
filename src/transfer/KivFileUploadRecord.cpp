/*
 * Holds the values of one upload and, for a folder or album, the progress of its sub-files in two
 * maps that can be turned into text and back. Both maps are keyed by md5() of the sub-file's phone
 * path, so a newly made sub-file record finds its entry as long as that path is unchanged. One map
 * says from which offset and under which resid to go on, the other which sub-files were begun and
 * not confirmed. Paths and digests are worked out before m_mapLock is taken, and log lines are
 * written after it is released.
 */
#include "transfer/KivFileUploadRecord.h"

#include "api/records/RecordValue.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "transfer/TransferPaths.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The keys of an open sub-file's entry in its text form.
const QString kOpenSize = QStringLiteral("size");
// These keys are part of the text form. An entry read without its size or part is skipped; one
// without its doubt flag counts as in doubt.
const QString kOpenPart = QStringLiteral("part");
const QString kOpenDoubt = QStringLiteral("doubt");

// An MD5 digest is 16 bytes, so 32 hex characters. Upper-case letters are refused because md5()
// yields lower case and a lookup would never find such a key.
bool isDigestKey(const QString& key) {
    if (key.size() != 32)
        return false;
    for (const QChar c : key) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

void KivFileUploadRecord::updateValues(const KivFileUploadRecord& other) {
    if (&other == this)
        return;
    // Here next holds the other record's values and current this record's own; the four fields are
    // put back before the new set takes effect.
    m_fields.assign(other.values(), [](Fields& next, const Fields& current) {
        next.tempPathInRouter = current.tempPathInRouter;
        next.isSelect = current.isSelect;
        next.isAlbum = current.isAlbum;
        next.group = current.group;
    });
    // Each map is copied out under the other record's lock and stored under this one's. The two
    // locks are never held together, so two records updating from each other cannot deadlock.
    setSubFilesDic(other.subFilesDic());
    setOpenSubFiles(other.openSubFiles());
}

// The four fields updateValues() leaves alone have their defaults in the copy: a copied album
// record has isAlbum false and no group.
std::shared_ptr<KivFileUploadRecord> KivFileUploadRecord::copy() const {
    auto made = std::make_shared<KivFileUploadRecord>();
    made->updateValues(*this);
    return made;
}

QString KivFileUploadRecord::fullPathInPhone() const {
    const QString phone = pathInPhone();
    return phone.startsWith(u'/') ? appFolderJoin(phone) : phone;
}

std::optional<KivFileUploadRecord::SubFileMap> KivFileUploadRecord::subFilesDic() const {
    std::lock_guard lock(m_mapLock);
    return m_subFilesDic;
}

void KivFileUploadRecord::setSubFilesDic(std::optional<SubFileMap> map) {
    std::lock_guard lock(m_mapLock);
    m_subFilesDic = std::move(map);
}

void KivFileUploadRecord::setOpenSubFiles(OpenSubFileMap map) {
    std::lock_guard lock(m_mapLock);
    m_openSubFiles = std::move(map);
}

KivFileUploadRecord::OpenSubFileMap KivFileUploadRecord::openSubFiles() const {
    std::lock_guard lock(m_mapLock);
    return m_openSubFiles;
}

QString KivFileUploadRecord::getOpenSubFilesStr() const {
    // Works on a copy, so the JSON is built without holding the map lock.
    const OpenSubFileMap open = openSubFiles();
    if (open.isEmpty())
        return QStringLiteral("");
    QJsonObject text;
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        // The size is written as decimal text because a JSON number read as a double is exact only
        // up to 2^53.
        text.insert(it.key(), QJsonObject{{kOpenSize, QString::number(it->fileSize)},
                                          {kOpenPart, it->part},
                                          {kOpenDoubt, it->blockInDoubt ? QStringLiteral("1")
                                                                        : QStringLiteral("0")}});
    }
    return QString::fromUtf8(QJsonDocument(text).toJson(QJsonDocument::Compact));
}

// Text that is empty or not a JSON object gives no entries, and so clears the map.
// setSubFilesDicStr, by contrast, merges and leaves the map as it is on empty text.
void KivFileUploadRecord::setOpenSubFilesStr(const QString& text) {
    OpenSubFileMap open;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject entries = doc.object();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        bool sized = false;
        const quint64 size = entry.value(kOpenSize).toString().toULongLong(&sized);
        const QJsonValue part = entry.value(kOpenPart);
        // The part is tested for being a string, not for being filled: "" is valid and means that
        // no partial name is known.
        if (!isDigestKey(it.key()) || !sized || !part.isString())
            continue;
        // Anything but a plain "no" keeps the router to be asked.
        open.insert(it.key(), {size, part.toString(), entry.value(kOpenDoubt).toString() != u"0"});
    }
    setOpenSubFiles(std::move(open));
}

std::optional<KivFileUploadRecord::OpenSubFile>
KivFileUploadRecord::openSubFile(const KivFileUploadRecord& subFile) const {
    const QString key = md5(subFile.pathInPhone());
    std::lock_guard lock(m_mapLock);
    const auto it = m_openSubFiles.constFind(key);
    if (it == m_openSubFiles.cend())
        return std::nullopt;
    return *it;
}

// The entry is a snapshot that replaces any earlier one. Later changes to the sub-file's size,
// partial name or doubt flag show up here only after another call.
void KivFileUploadRecord::setOpenSubFile(const KivFileUploadRecord& subFile) {
    const QString key = md5(subFile.pathInPhone());
    const OpenSubFile entry{subFile.fileSize(), subFile.tempPathInRouter(), subFile.blockInDoubt()};
    std::lock_guard lock(m_mapLock);
    m_openSubFiles.insert(key, entry);
}

// Removes the open entry only; the offset and resid in the other map stay. A sub-file without an
// entry is no error.
void KivFileUploadRecord::closeSubFile(const KivFileUploadRecord& subFile) {
    const QString key = md5(subFile.pathInPhone());
    std::lock_guard lock(m_mapLock);
    m_openSubFiles.remove(key);
}

QString KivFileUploadRecord::getSubFilesDicStr() const {
    QString text;
    {
        std::lock_guard lock(m_mapLock);
        if (!m_subFilesDic)
            return QStringLiteral("");
        text = QStringLiteral("");
        // Two entries give "k1:100+r1,k2:0+r2", in key order. Nothing is escaped, so a resid must
        // not contain ",", ":" or "+", or the entry will not read back.
        for (auto it = m_subFilesDic->cbegin(); it != m_subFilesDic->cend(); ++it) {
            if (!text.isEmpty())
                text += u',';
            text += it.key() + u':' + it.value();
        }
    }
    WELOG("getSubFilesOffsetDicStr %1 %2", pathInPhone(), text);
    return text;
}

void KivFileUploadRecord::setSubFilesDicStr(const QString& text) {
    // Returns before a map is made, so a record without one still reports null from subFilesDic().
    if (text.isEmpty())
        return;
    {
        std::lock_guard lock(m_mapLock);
        if (!m_subFilesDic)
            m_subFilesDic.emplace();
        for (const QString& piece : text.split(u',')) {
            const QStringList parts = piece.split(u':');
            // From "k1:100+r1,k2" the first piece is stored and the second, having no ":", is
            // skipped.
            if (parts.size() == 2)
                m_subFilesDic->insert(parts.at(0), parts.at(1));
        }
    }
    WELOG("setSubFilesOffsetDicStr %1 %2", pathInPhone(), text);
}

void KivFileUploadRecord::setSubFileOffsetAndResid(const KivFileUploadRecord& subFile) {
    const QString phonePath = subFile.pathInPhone();
    const QString key = md5(phonePath);
    const quint64 offset = subFile.uploadedSize();
    // With 2048 bytes uploaded under resid "r1" the value is "2048+r1".
    const QString value = QString::number(qint64(offset)) + u'+' + subFile.resid();
    {
        std::lock_guard lock(m_mapLock);
        if (!m_subFilesDic)
            m_subFilesDic.emplace();
        m_subFilesDic->insert(key, value);
    }
    WELOG("setSubFileOffset %1 %2 %3", phonePath, key,
          KivFileUtils::handTransferFileSizeValue(offset));
}

void KivFileUploadRecord::getSubFileOffsetAndResid(KivFileUploadRecord& subFile) const {
    const QString phonePath = subFile.pathInPhone();
    const QString key = md5(phonePath);
    // Cleared first, so that an empty resid further down means no usable entry was found, whatever
    // the caller's record held before.
    subFile.setResid(QStringLiteral(""));
    QString value;
    {
        std::lock_guard lock(m_mapLock);
        if (m_subFilesDic)
            value = m_subFilesDic->value(key);
    }
    const QStringList parts = value.split(u'+');
    if (!value.isNull() && parts.size() == 2) {
        subFile.setUploadedSize(quint64(records::leadingInt64(parts.at(0))));
        subFile.setResid(parts.at(1));
    }
    // An offset counts only together with its resid: "2048+" splits into two parts but has no
    // resid, so the sub-file starts again at 0. The new resid is not stored here; it enters the
    // map with setSubFileOffsetAndResid.
    if (subFile.resid().isEmpty()) {
        subFile.setUploadedSize(0);
        subFile.setResid(KivFileUtils::makeResId());
    }
    WELOG("getSubFileOffset %1 %2 %3", phonePath, key,
          KivFileUtils::handTransferFileSizeValue(subFile.uploadedSize()));
}

// A null string and an empty one get different digests: the first hashes the four letters "null",
// the second no bytes at all. Changing this would leave entries in existing text forms unfindable.
QString KivFileUploadRecord::md5(const QString& text) {
    const QByteArray bytes = text.isNull() ? QByteArrayLiteral("null") : text.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

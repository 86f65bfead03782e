#include "transfer/KivFileUploadRecord.h"

#include "api/records/RecordValue.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "transfer/TransferPaths.h"

#include <QCryptographicHash>

void KivFileUploadRecord::updateValues(const KivFileUploadRecord& other) {
    if (&other == this)
        return;
    m_fields.assign(other.values(), [](Fields& next, const Fields& current) {
        next.tempPathInRouter = current.tempPathInRouter;
        next.isSelect = current.isSelect;
        next.isAlbum = current.isAlbum;
        next.group = current.group;
    });
    setSubFilesDic(other.subFilesDic());
}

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

QString KivFileUploadRecord::getSubFilesDicStr() const {
    QString text;
    {
        std::lock_guard lock(m_mapLock);
        if (!m_subFilesDic)
            return QStringLiteral("");
        text = QStringLiteral("");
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
    if (text.isEmpty())
        return;
    {
        std::lock_guard lock(m_mapLock);
        if (!m_subFilesDic)
            m_subFilesDic.emplace();
        for (const QString& piece : text.split(u',')) {
            const QStringList parts = piece.split(u':');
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
    if (subFile.resid().isEmpty()) {
        subFile.setUploadedSize(0);
        subFile.setResid(KivFileUtils::makeResId());
    }
    WELOG("getSubFileOffset %1 %2 %3", phonePath, key,
          KivFileUtils::handTransferFileSizeValue(subFile.uploadedSize()));
}

QString KivFileUploadRecord::md5(const QString& text) {
    const QByteArray bytes = text.isNull() ? QByteArrayLiteral("null") : text.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

/*
 * Reads the bound-user list out of a JSON answer, orders its rows and limits the requests for
 * their portraits. The list from read can go straight into sorted; both work on their arguments
 * alone, while PortraitAsks remembers between calls what was asked and whether a failure was
 * reported.
 */
#include "accounts/KivBoundUsers.h"

#include "api/records/RecordValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <utility>

namespace KivBoundUsers {

std::optional<QList<Entry>> read(const QString& answerText) {
    const QJsonDocument doc = QJsonDocument::fromJson(answerText.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue list = doc.object().value(QStringLiteral("list"));
    if (!list.isArray())
        return std::nullopt;
    QList<Entry> entries;
    for (const QJsonValue& item : list.toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        const QString account = records::plainTextAt(object, QStringLiteral("account"));
        if (account.isNull())
            continue;
        const QString portrait = records::plainTextAt(object, QStringLiteral("portrait_id"));
        entries.append({account, portrait.isNull() ? QString(QLatin1String("")) : portrait});
    }
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

QList<Entry> sorted(const QList<Entry>& entries, const QString& ownAccount) {
    QList<Entry> own;
    QList<Entry> others;
    // Own entries are never sorted. With own account "b", the accounts c, b, B, a come out as b,
    // B, a, c.
    for (const Entry& e : entries)
        (e.account == ownAccount ? own : others).append(e);
    std::stable_sort(others.begin(), others.end(), [](const Entry& a, const Entry& b) {
        return QString::compare(a.account, b.account, Qt::CaseSensitive) < 0;
    });
    return own + others;
}

bool PortraitAsks::shouldAsk(const QString& portraitId) {
    if (portraitId.isEmpty() || m_asked.contains(portraitId))
        return false;
    m_asked.insert(portraitId);
    return true;
}

bool PortraitAsks::failed() {
    // exchange hands back the old flag while setting it, so the first call returns true and later
    // ones false.
    return !std::exchange(m_failed, true);
}

} // namespace KivBoundUsers

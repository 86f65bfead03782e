/*
 * Reads the cloud's answers for the personal page and settles what the page does with them. The
 * functions keep no state and return their decision; adoptRouter alone writes, storing a MAC and a
 * name in the shared Env. The entries from routerEntries are what relatedIndex and foundRow
 * search, and a single one of them is what the row readers and adoptRouter take.
 */
#include "accounts/KivPersonalRules.h"

#include "api/records/RecordValue.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"

namespace KivPersonalRules {

QVariantList routerEntries(const QString& answerText) {
    // Text that is no object becomes an empty map, whose missing "list" fails the type check
    // below, so both cases end in an empty list.
    const QVariant list =
        XolUtils::jsonObject(answerText).value_or(QVariantMap()).value(QStringLiteral("list"));
    QVariantList entries;
    if (list.typeId() != QMetaType::QVariantList)
        return entries;
    for (const QVariant& item : list.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            entries.append(item);
    }
    return entries;
}

int relatedIndex(const QVariantList& entries) {
    for (int i = 0; i < entries.size(); ++i) {
        const QVariant value = entries.at(i).toMap().value(QStringLiteral("is_relate"));
        // A missing value is ruled out before it is converted to a number. With the values 0, 1, 1
        // the answer is index 1.
        if (value.isValid() && records::intValueOf(value) == 1)
            return i;
    }
    return -1;
}

QString entryText(const QVariantMap& entry, const char* key) {
    const QString text = records::plainTextAt(entry, QString::fromLatin1(key));
    return text.isNull() ? QString(QLatin1String("")) : text;
}

bool rowRelated(const QVariantMap& entry) {
    return records::textAt(entry, QStringLiteral("is_relate")) == QLatin1String("1");
}

bool online(const QVariantMap& entry) {
    return records::textAt(entry, QStringLiteral("status")) == QLatin1String("1");
}

QString adoptRouter(const QVariantMap& entry) {
    const QString name = entryText(entry, "device_name");
    Env& env = Env::sharedEnv();
    env.updateObject(entryText(entry, "mac"), SettingsKeys::kRidIrurBindRouterMac);
    env.updateObject(name, SettingsKeys::kRouterName);
    return name;
}

FoundRow foundRow(const QVariantList& entries, const QString& discoveryMac) {
    if (discoveryMac.isEmpty())
        return FoundRow::Keep;
    for (const QVariant& item : entries) {
        const QString mac = records::plainTextAt(item.toMap(), QStringLiteral("mac"));
        if (!mac.isNull() && mac == discoveryMac)
            return FoundRow::Hide;
    }
    return FoundRow::Show;
}

bool isBlankNickname(const QString& nickname) {
    return QString(nickname).remove(u' ').isEmpty();
}

Save save(const QString& labelText, const QString& fieldText) {
    // Label "Ann" with an empty field is refused; when both are empty the texts match and the
    // result is Leave.
    if (!labelText.isEmpty() && fieldText.isEmpty())
        return Save::Refuse;
    return fieldText == labelText ? Save::Leave : Save::Send;
}

QString uploadedPortraitId(const QByteArray& answer) {
    const QString id = records::plainTextAt(XolUtils::jsonObject(answer).value_or(QVariantMap()),
                                            QStringLiteral("portrait_id"));
    // An empty id is turned into a null one, so callers need a single test for failure.
    return id.isEmpty() ? QString() : id;
}

} // namespace KivPersonalRules

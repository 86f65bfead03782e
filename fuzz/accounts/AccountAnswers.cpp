// The account pages' answers as the cloud and the router send them: the
// account's router list, a portrait upload answer and a bound-user list.
//
// Input: one selector byte, then the answer's text.
//   0  router list (with the discovered MAC "AA:BB:CC:00:11:22")
//   1  portrait upload answer
//   2  bound-user list, ordered for the signed-in account "b"

#include "support/FuzzSupport.h"

#include "accounts/KivBoundUsers.h"
#include "accounts/KivPersonalRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray answer = fuzz::bytes(data + 1, size - 1);
    const QString text = QString::fromUtf8(answer);
    switch (data[0] % 3) {
    case 0: {
        const QVariantList entries = KivPersonalRules::routerEntries(text);
        const int related = KivPersonalRules::relatedIndex(entries);
        fuzz::require(related >= -1 && related < entries.size(), "related entry within the list");
        for (const QVariant& entry : entries) {
            fuzz::require(entry.typeId() == QMetaType::QVariantMap, "entries are objects");
            const QVariantMap map = entry.toMap();
            fuzz::require(!KivPersonalRules::entryText(map, "mac").isNull(),
                          "a text for every MAC");
            KivPersonalRules::rowRelated(map);
            KivPersonalRules::online(map);
        }
        const auto row = KivPersonalRules::foundRow(entries, QStringLiteral("AA:BB:CC:00:11:22"));
        fuzz::require(row != KivPersonalRules::FoundRow::Keep,
                      "a discovered router decides the row");
        break;
    }
    case 1: {
        const QString id = KivPersonalRules::uploadedPortraitId(answer);
        fuzz::require(id.isNull() || !id.isEmpty(), "an id is never empty");
        break;
    }
    default: {
        const auto entries = KivBoundUsers::read(text);
        if (!entries)
            break;
        fuzz::require(!entries->isEmpty(), "a list that shows has rows");
        const auto sorted = KivBoundUsers::sorted(*entries, QStringLiteral("b"));
        fuzz::require(sorted.size() == entries->size(), "ordering keeps every entry");
        for (qsizetype i = 1; i < sorted.size(); ++i) {
            if (sorted.at(i - 1).account != QLatin1String("b"))
                fuzz::require(sorted.at(i).account != QLatin1String("b") &&
                                  sorted.at(i - 1).account <= sorted.at(i).account,
                              "own entries first, then in order");
        }
        break;
    }
    }
    return 0;
}

/*
 * Turns one answer map into display texts and supplies the label keys and marker colours that go
 * with them. labelKeys() and values() are separate lists tied together only by position, so a row
 * added, removed or moved in one needs the same change in the other, and a new count needs
 * kRowCount changed too. The texts come from the answer, except the last, which is the MAC the
 * caller passes in.
 */
#include "home/KivRouterInfoRows.h"

#include "api/records/RecordValue.h"
#include "core/XolUtils.h"
#include "home/KivTerminalRules.h"
#include "platform/ui/Localized.h"

namespace {

QString textOf(const QVariantMap& answer, const char* key) {
    const QString text = records::plainTextAt(answer, QLatin1String(key));
    // Swaps a null text for an empty, non-null one, as values() also does for the bound MAC.
    return text.isNull() ? QStringLiteral("") : text;
}

QString sizeOf(const QVariantMap& answer, const char* key) {
    return XolUtils::handleMBtoFloatValue(answer.value(QLatin1String(key)));
}

} // namespace

QStringList KivRouterInfoRows::labelKeys() {
    return {QStringLiteral("status_list_model"),
            QStringLiteral("status_list_Firmware"),
            QStringLiteral("status_list_Storage_capacity"),
            QStringLiteral("status_list_Remain_capacity"),
            QStringLiteral("status_list_Total_run_time"),
            QStringLiteral("status_list_Terminal_count"),
            QStringLiteral("status_list_Total_upload"),
            QStringLiteral("status_list_Total_Download"),
            QStringLiteral("status_list_Internet_status"),
            QStringLiteral("status_list_lan_ip"),
            QStringLiteral("status_list_wan_ip"),
            QStringLiteral("status_list_wan_mac")};
}

QStringList KivRouterInfoRows::values(const QVariantMap& answer, const QString& boundMac) {
    QString model = textOf(answer, "model");
    // The tower model is sold under a shorter name.
    if (model == QLatin1String("ZT3"))
        model = QStringLiteral("Z3");
    // A parsed value other than 1 selects the broken-connection text.
    const bool online = records::leadingInt(textOf(answer, "network_status")) == 1;
    return {model,
            textOf(answer, "version"),
            sizeOf(answer, "store"),
            sizeOf(answer, "free"),
            KivTerminalRules::runTimeText(records::leadingInt64(textOf(answer, "run_time"))),
            textOf(answer, "connect_terminal"),
            sizeOf(answer, "total_upload"),
            sizeOf(answer, "total_download"),
            platform::localized(online ? QStringLiteral("status_list_connect_normal")
                                       : QStringLiteral("status_list_connect_break")),
            textOf(answer, "lan_ip").toUpper(),
            textOf(answer, "wan_ip").toUpper(),
            boundMac.isNull() ? QStringLiteral("") : boundMac};
}

QColor KivRouterInfoRows::markerColor(int row) {
    // Row 4 leaves remainder 1 and takes the second colour; the default case serves remainder 2.
    switch (row % 3) {
    case 0:
        return QColor(51, 173, 105);
    case 1:
        return QColor(252, 214, 92);
    default:
        return QColor(92, 194, 241);
    }
}

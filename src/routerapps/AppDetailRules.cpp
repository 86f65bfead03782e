/*
 * Turns an app record, or a text the user typed, into the choices the two pages act on: which rows
 * and buttons to show, what text they carry, and what may be sent. The functions keep no state and
 * touch no widget, so the same input leads to the same decision and they can be called in whatever
 * order suits the page. For the table, magRows picks the rows, and the caption, value and colour
 * functions then describe one row each.
 */
#include "routerapps/AppDetailRules.h"

#include "api/records/RecordValue.h"
#include "core/XolUtils.h"
#include "platform/ui/View.h"

namespace AppDetailRules {

double summaryHeight(double textHeight) {
    return textHeight > 140.0 ? 140.0 : textHeight + 15.0;
}

PartnerButton partnerButton(const KivAppListResp& app) {
    // The video app is settled by its id alone, before has_ios_client is looked at. The downloader
    // needs both its id and a client flag of 1; without the flag it gets no button.
    if (app.app_id == QLatin1String(kPartnerVideo))
        return PartnerButton::Experience;
    if (records::leadingInt(app.has_ios_client) == 1 &&
        app.app_id == QLatin1String(kPartnerDownloader))
        return PartnerButton::FollowsPartnerApp;
    return PartnerButton::None;
}

PartnerHandOff partnerHandOff(const QString& appId, bool partnerAppInstalled) {
    if (appId == QLatin1String(kPartnerVideo))
        return PartnerHandOff::WebPage;
    if (appId == QLatin1String(kPartnerDownloader))
        return partnerAppInstalled ? PartnerHandOff::OpenPartnerApp
                                   : PartnerHandOff::PartnerInstallPage;
    return PartnerHandOff::Nothing;
}

QString partnerTitleKey(bool partnerAppInstalled) {
    return partnerAppInstalled ? QStringLiteral("app_immediately_experience")
                               : QStringLiteral("app_download_app");
}

QList<MagRow> magRows(const KivAppListResp& app) {
    // The order of the appends is the order on screen. An app with an autoinstall value, internet
    // access and canLimit gets 1 + 2 + 2 + 4 = 9 rows; one with none of these keeps the last four.
    // An autoinstall of "0" is still a value, so the switch row stays, and canLimit adds nothing
    // without internet access.
    const bool wan = records::leadingInt(app.has_wan) != 0;
    QList<MagRow> rows;
    if (!app.autoinstall.isEmpty())
        rows.append(MagRow::AutoUpgrade);
    if (wan && app.canLimit)
        rows.append({MagRow::UploadLimit, MagRow::DownloadLimit});
    if (wan)
        rows.append({MagRow::UploadSpeed, MagRow::DownloadSpeed});
    rows.append({MagRow::Uptime, MagRow::Cpu, MagRow::Memory, MagRow::Threads});
    return rows;
}

QString magRowCaptionKey(MagRow row) {
    switch (row) {
    case MagRow::AutoUpgrade:
        return QStringLiteral("app_auto_upgrade");
    case MagRow::UploadLimit:
        return QStringLiteral("app_limit_uplink_speed");
    case MagRow::DownloadLimit:
        return QStringLiteral("app_limit_downlink_speed");
    case MagRow::UploadSpeed:
        return QStringLiteral("app_upload_speed");
    case MagRow::DownloadSpeed:
        return QStringLiteral("app_download_speed");
    case MagRow::Uptime:
        return QStringLiteral("app_total_uptime");
    case MagRow::Cpu:
        return QStringLiteral("app_cpu_occupancy_rate");
    case MagRow::Memory:
        return QStringLiteral("app_ram_occupancy_rate");
    case MagRow::Threads:
        return QStringLiteral("app_thread_count");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new MagRow is not handled.
    return {};
}

QString magRowValue(MagRow row, const KivAppListResp& app) {
    switch (row) {
    case MagRow::AutoUpgrade:
        return QStringLiteral("");
    case MagRow::UploadLimit:
        return XolUtils::handSpeedValueKB(app.limitUpload);
    case MagRow::DownloadLimit:
        return XolUtils::handSpeedValueKB(app.limitDownload);
    case MagRow::UploadSpeed:
        return XolUtils::handSpeedValueKB(app.uploadSpeed);
    case MagRow::DownloadSpeed:
        return XolUtils::handSpeedValueKB(app.downloadSpeed);
    case MagRow::Uptime:
        return XolUtils::runTimeText(records::leadingInt64(app.run_time));
    case MagRow::Cpu:
        // A running app is not shown as using no CPU at all: "0" becomes "0.1%" while it runs and
        // "0.0%" when stopped. Other figures are text with the ending attached, so "12" gives
        // "12.0%".
        if (app.isRunning && app.cpu == QLatin1String("0"))
            return QStringLiteral("0.1%");
        return app.cpu + QStringLiteral(".0%");
    case MagRow::Memory:
        return app.memory + QStringLiteral(".0%");
    case MagRow::Threads:
        return app.thread;
    }
    return {};
}

QColor markerColor(int index) {
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again. Index 7 gives 1, yellow; index -1 gives 2, blue.
    switch (((index % 3) + 3) % 3) {
    case 0:
        return platform::rgb(51, 173, 105);
    case 1:
        return platform::rgb(252, 214, 92);
    default:
        return platform::rgb(92, 194, 241);
    }
}

QString switchControl(const KivAppListResp& app) {
    // Asks for the opposite of what is recorded. Only "1" counts as automatic; any other value
    // leads to "autoinstall".
    return app.autoinstall == QLatin1String("1") ? QStringLiteral("manualinstall")
                                                 : QStringLiteral("autoinstall");
}

LimitCheck checkLimit(const QString& typed, const QString& currentLimit) {
    if (typed.isEmpty())
        return {QStringLiteral("terminal_uplink_value_is_null"), false, false};
    // Tested before the conversion, so that text which is no number gets its own message instead
    // of being judged by whatever value the conversion yields. Of the values that follow, 0 and
    // 10000 pass the range tests and 10001 is refused.
    if (!XolUtils::isNumberValue(typed))
        return {QStringLiteral("terminal_only_input_number"), true, false};
    const qint64 value = records::leadingInt64(typed);
    if (value < 0)
        return {QStringLiteral("terminal_value_more_than_zero"), true, false};
    if (value > kMaxSpeedLimit)
        return {QStringLiteral("terminal_value_less_than_10000"), true, false};
    // Compares text, not values: with a current limit of "500", typing "500" does nothing while
    // "0500" is sent.
    if (typed == currentLimit)
        return {};
    return {QString(), false, true};
}

} // namespace AppDetailRules

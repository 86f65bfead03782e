#pragma once

#include "api/records/KivAppListResp.h"

#include <QColor>
#include <QList>
#include <QString>

// What the app detail and management pages decide about one app, apart from
// their widgets.
namespace AppDetailRules {

inline constexpr const char* kPartnerVideo = "partner-video";
inline constexpr const char* kPartnerDownloader = "partner-dl";

// The summary box's height for a text of height h: grows with short texts,
// stops at 140 points.
double summaryHeight(double textHeight);

// The partner button of an installed app: none, shown with the fixed "try it"
// title, or shown with a title that follows the partner phone app.
enum class PartnerButton { None, Experience, FollowsPartnerApp };
PartnerButton partnerButton(const KivAppListResp& app);

// What the partner button leads to when pressed.
enum class PartnerHandOff { Nothing, WebPage, OpenPartnerApp, PartnerInstallPage };
PartnerHandOff partnerHandOff(const QString& appId, bool partnerAppInstalled);

// The title key of the partner button while the partner phone app is, or is
// not, on the phone.
QString partnerTitleKey(bool partnerAppInstalled);

// ---- the management page ----

enum class MagRow {
    AutoUpgrade,
    UploadLimit,
    DownloadLimit,
    UploadSpeed,
    DownloadSpeed,
    Uptime,
    Cpu,
    Memory,
    Threads
};

// The rows shown for an app, top to bottom: the upgrade switch when the app
// offers the choice, limits and speeds only for apps that reach the internet.
QList<MagRow> magRows(const KivAppListResp& app);
// The caption key of a row.
QString magRowCaptionKey(MagRow row);
// The value a display row shows (empty for the switch row).
QString magRowValue(MagRow row, const KivAppListResp& app);
// Marker colour of the row at index (green, yellow, blue, repeating).
QColor markerColor(int index);

// The control the upgrade switch sends, chosen from the record, not from the
// switch's position.
QString switchControl(const KivAppListResp& app);

// The outcome of checking a typed speed limit. An empty toastKey with send
// false means "nothing to do" (the text equals the current limit).
struct LimitCheck {
    QString toastKey;
    bool clearField = false;
    bool send = false;
};
inline constexpr qint64 kMaxSpeedLimit = 10000;
LimitCheck checkLimit(const QString& typed, const QString& currentLimit);

} // namespace AppDetailRules

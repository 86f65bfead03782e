/*
 * Runs the router's firmware upgrade as a chain of requests whose answers all come back through
 * connectionSucessed or connectionFailed and are told apart by tag. A firmware info answer stores
 * the newest version in Env, and refreshVersionStatus reads it back to set the labels and the
 * button's role. After the user confirms, the download answer puts up an overlay,
 * onTaskProgressQuery polls while that overlay exists, and an answer of exactly 100 percent sends
 * the installation. Pending poll ticks and a running installation each take a hold on the screen,
 * and each hold must be released once.
 */
#include "settings/SettingUpGradeVC.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/SettingScreenKit.h"
#include "settings/SettingUpGradeRules.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

constexpr double kRowHeight = settingkit::UpgradePage::kRowHeight;
constexpr double kRowInset = settingkit::UpgradePage::kRowInset;
constexpr double kLogHeaderHeight = settingkit::UpgradePage::kNotesHeaderHeight;

// Read from Env at each use, so the poll and the installation name the version stored at that
// moment, not one remembered from when the download began.
QString newVersion() {
    return Env::sharedEnv().getValueForKey(SettingsKeys::kNewVersion).toString();
}

} // namespace

SettingUpGradeVC::SettingUpGradeVC(QObject* parent)
    : ViewController(parent) {}

SettingUpGradeVC::~SettingUpGradeVC() = default;

// The current version starts out as "unknown", and that text stays until refreshVersionStatus
// finds a stored version. The caption and value labels get their frames in viewDidLoad.
void SettingUpGradeVC::loadView() {
    platform::TitleBar* bar = nullptr;
    platform::View* root =
        settingkit::makeRoot(this, platform::localized("settings_firmware_title"), &bar,
                             [this] { onUpGrageViewBackTo(); });
    m_titleBar = bar;
    const QRectF area = platform::frame(root);
    const double width = area.width();
    const double top = platform::TitleBar::kHeight;

    // The change log lies beside the screen until the version row is tapped.
    const settingkit::UpgradePage page = settingkit::makeUpgradePage(
        this, root, QStringLiteral("router"), QStringLiteral("settings_router_latest_version"),
        QStringLiteral("settings_firmware_change_log"),
        {[this] { openLogView(); }, [this] { upGardeButtonClick(); }, [this] { closeLogView(); }});
    currVerLbl = page.currentVersion;
    currVerLbl->setText(platform::localized("settings_router_version_unknown"));
    turnRightLayout = page.versionRow;
    newVersionTxtLbl = page.versionCaption;
    moreNewVerLbl = page.versionValue;
    turnRightImg = page.arrow;
    upgradeBtn = page.upgrade;
    logView = page.notes;

    logTxt = new platform::TextView(logView);
    logTxt->setFont(platform::systemFont(14));
    platform::setFrame(logTxt, QRectF(kRowInset, kLogHeaderHeight, width - 2 * kRowInset,
                                      area.height() - top - kLogHeaderHeight));
    setView(root);
}

void SettingUpGradeVC::viewDidLoad() {
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    // Must exist before the first request goes out, because connectionSucessed and
    // connectionFailed use it without a null check.
    popView = new Dialog(this);
    // The check on entry is silent; its result shows in the version lines.
    m_api->getUpgradeInfo();
    logTxt->setSelectable(false);
    logTxt->setEditable(false);
    refreshVersionStatus();
    // The separator sits at y = 50, in the extra half point by which the row is taller than
    // kRowHeight.
    auto* line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line.png")),
                                         turnRightLayout);
    platform::setFrame(line, QRectF(0, kRowHeight, platform::frame(view()).width(), 0.5));
    // Marks the entry check, so infoAnswer shows neither its error answer nor the notice that
    // nothing newer exists.
    m_isFirstGetInfo = true;
    // The value label takes what the localized caption leaves free. With a measured width of 90
    // the caption gets 91 and the value starts at 15 + 91 + 8 = 114; on a screen 375 wide the
    // arrow begins at 352, so the value is 352 - 8 - 114 = 230 wide.
    const double captionWidth = XolUtils::getLabelWidth(newVersionTxtLbl) + 1.0;
    platform::setFrame(newVersionTxtLbl, QRectF(kRowInset, 0, captionWidth, kRowHeight));
    const double left = kRowInset + captionWidth + 8;
    platform::setFrame(
        moreNewVerLbl,
        QRectF(left, 0, platform::frame(turnRightImg).left() - 8 - left, kRowHeight));
}

// Has to run after each change of the stored versions, since m_isNeedUp is set only here and
// steers the button, the change log and the confirmation.
void SettingUpGradeVC::refreshVersionStatus() {
    Env& env = Env::sharedEnv();
    const SettingUpGradeRules::VersionStatus s = SettingUpGradeRules::versionStatus(
        env.getValueForKey(SettingsKeys::kOldVersion).toString(), newVersion());
    if (!s.currentLine.isNull())
        currVerLbl->setText(s.currentLine);
    moreNewVerLbl->setText(s.newest);
    m_isNeedUp = s.isNeedUp;
    platform::setHidden(turnRightImg, !m_isNeedUp);
    if (m_isNeedUp) {
        upgradeBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("green_btn_bg.png")));
        upgradeBtn->setTitle(platform::localized("settings_update_go_to"));
        upgradeBtn->setTitleColor(Qt::white);
    } else {
        upgradeBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("white_btn_bg.png")));
        upgradeBtn->setTitleColor(Qt::black);
        upgradeBtn->setTitle(platform::localized("setting_router_check_update"));
    }
}

// Without a newer version the tap does nothing, in keeping with the hidden arrow. Closing has no
// such condition, so an open page can be closed even if m_isNeedUp has changed meanwhile.
void SettingUpGradeVC::openLogView() {
    if (m_isNeedUp)
        settingkit::slideNotes(logView, true);
}

void SettingUpGradeVC::closeLogView() {
    settingkit::slideNotes(logView, false);
}

// One button with two jobs: with a newer version known it asks for confirmation, otherwise it
// checks again.
void SettingUpGradeVC::upGardeButtonClick() {
    if (m_isNeedUp) {
        auto* alert = new platform::AlertView(platform::localized("prompt_warm_text"),
                                              platform::localized("prompt_upgrade_sys_software"),
                                              this, platform::localized("prompt_cancel_text"),
                                              {platform::localized("prompt_confirm_text")});
        alert->setTag(kConfirmTag);
        alert->show();
        return;
    }
    if (m_api->getUpgradeInfo())
        popView->showProgress(this);
    // From here on the check counts as asked for by the user, so infoAnswer reports errors and the
    // lack of an update.
    m_isFirstGetInfo = false;
}

// The choice is acted on in didDismissWithButtonIndex, so the click itself needs no handling.
void SettingUpGradeVC::clickedButtonAtIndex(platform::AlertView* alert, int index) {
    (void)alert;
    (void)index;
}

// Index 1 is the confirm button. m_isNeedUp is tested again because an info answer may have
// changed it while the alert was up, and the progress dialog appears only if the request was
// really sent.
void SettingUpGradeVC::didDismissWithButtonIndex(platform::AlertView* alert, int index) {
    (void)alert;
    if (m_isNeedUp && index == 1 && m_api->romDownload())
        popView->showProgress(this);
}

void SettingUpGradeVC::onUpGrageViewBackTo() {
    settingkit::popWithoutAnimation(this);
}

// m_api is null until viewDidLoad has run, and then there is nothing to cancel.
void SettingUpGradeVC::viewWillDisappear(bool animated) {
    (void)animated;
    if (!m_api)
        return;
    // Each request has one tag for the local and one for the relayed way, and both are cancelled.
    // This does not end a running download's poll: the overlay stays in the view, so the next tick
    // sends a new progress request.
    for (int tag :
         {RequestTag::kUpgrade.local, RequestTag::kUpgrade.relayed, RequestTag::kFirmwareInfo.local,
          RequestTag::kFirmwareInfo.relayed, RequestTag::kFirmwareDownload.local,
          RequestTag::kFirmwareDownload.relayed, RequestTag::kFirmwareDownloadCancel.local,
          RequestTag::kFirmwareDownloadCancel.relayed, RequestTag::kFirmwareDownloadProgress.local,
          RequestTag::kFirmwareDownloadProgress.relayed})
        m_api->cancelRequestWithTag(tag);
    // A cancelled installation answers no more.
    setInstalling(false);
}

// The overlay is looked up by its tag on each call, so no stored pointer has to be cleared when it
// is removed.
KivTaskProgressView* SettingUpGradeVC::progressView() const {
    if (!isViewLoaded())
        return nullptr;
    return qobject_cast<KivTaskProgressView*>(
        platform::viewWithTag(const_cast<SettingUpGradeVC*>(this)->view(), kProgressViewTag));
}

// Taking the overlay away also stops the poll: the next tick finds none and returns without
// scheduling another.
void SettingUpGradeVC::removeProgressView() {
    if (KivTaskProgressView* overlay = progressView())
        platform::removeFromSuperview(overlay);
}

void SettingUpGradeVC::onTaskProgressQuery() {
    if (!progressView())
        return;
    // Sent whether or not the last one was answered; the result is not looked at.
    m_api->romDownloadProgress(newVersion());
    // The pending tick keeps the screen: the download goes on after it left.
    hold();
    // The tick runs the next query before it releases its own hold. That query takes a new hold
    // first, so the screen stays held without a gap between ticks; once the overlay is gone no new
    // hold is taken and the last one is let go.
    platform::runAfter(kProgressIntervalMs, this, [this] {
        onTaskProgressQuery();
        releaseHold();
    });
}

// The dialog shown here is hidden again by whichever answer or failure arrives next.
void SettingUpGradeVC::onTaskProgressViewDidCancelButtonClick() {
    if (m_api->romDownloadCancel())
        popView->showProgress(this);
}

void SettingUpGradeVC::connectionSucessed(const platform::HttpRequest& request) {
    WELOG("responese string is %1", WeLog::maskAnswer(request.responseString()));
    // Hidden before the tag is looked at, because progressAnswer may show the dialog again for the
    // installation; hiding it after the switch would remove that one.
    popView->hideProgress();
    switch (request.tag) {
    case RequestTag::kUpgrade.local:
    case RequestTag::kUpgrade.relayed:
        // Comes before the error check so that the hold is released on a refused installation as
        // well.
        setInstalling(false);
        if (XolUtils::handleResponseError(request, true))
            return;
        KivRazAvIvUIOps::showToastForKey("response_upgrade_sys_software_success");
        onUpGrageViewBackTo();
        break;
    case RequestTag::kFirmwareInfo.local:
    case RequestTag::kFirmwareInfo.relayed:
        infoAnswer(request);
        break;
    case RequestTag::kFirmwareDownload.local:
    case RequestTag::kFirmwareDownload.relayed:
        downloadAnswer(request);
        break;
    case RequestTag::kFirmwareDownloadCancel.local:
    case RequestTag::kFirmwareDownloadCancel.relayed:
        if (XolUtils::handleResponseError(request, true))
            return;
        KivRazAvIvUIOps::showToastForKey("settings_update_cancel");
        break;
    case RequestTag::kFirmwareDownloadProgress.local:
    case RequestTag::kFirmwareDownloadProgress.relayed:
        progressAnswer(request);
        break;
    default:
        break;
    }
}

// The second argument of handleResponseError decides whether the user is told, so a failed entry
// check ends here silently and leaves the version lines as they were.
void SettingUpGradeVC::infoAnswer(const platform::HttpRequest& request) {
    if (XolUtils::handleResponseError(request, !m_isFirstGetInfo))
        return;
    const SettingUpGradeRules::FirmwareInfo info =
        SettingUpGradeRules::parseFirmwareInfo(XolUtils::handleResponseString(request));
    logTxt->setText(info.changeLog);
    // Stored before the refresh, which reads the version back from Env. A null version leaves the
    // stored one in force.
    if (!info.version.isNull())
        Env::sharedEnv().updateObject(info.version, SettingsKeys::kNewVersion);
    refreshVersionStatus();
    if (!m_isNeedUp && !m_isFirstGetInfo)
        KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(QStringLiteral("31056")));
}

void SettingUpGradeVC::downloadAnswer(const platform::HttpRequest& request) {
    // An answer without an error but with a status other than 200 starts nothing and is not
    // reported.
    if (XolUtils::handleResponseError(request, true) || request.statusCode != 200)
        return;
    // One download, one overlay.
    if (progressView())
        return;
    auto* overlay =
        new KivTaskProgressView(QRectF(QPointF(0, 0), platform::frame(view()).size()), view());
    overlay->setDelegate(this);
    platform::setTag(overlay, kProgressViewTag);
    overlay->setStatusText(platform::localized("file_downloading") + QStringLiteral(" 0%"));
    overlay->show();
    overlay->raise();
    // Called last because it looks for the tagged overlay and gives up at once if there is none.
    // It sends the first progress request immediately, not after the interval.
    onTaskProgressQuery();
}

void SettingUpGradeVC::progressAnswer(const platform::HttpRequest& request) {
    KivTaskProgressView* overlay = progressView();
    // Requests may overlap, so an answer can arrive after the overlay was removed; it is dropped
    // here.
    if (!overlay)
        return;
    if (XolUtils::handleResponseError(request, true)) {
        removeProgressView();
        return;
    }
    const SettingUpGradeRules::Progress p =
        SettingUpGradeRules::parseProgress(XolUtils::handleResponseString(request));
    // Zero stands for a real 0 percent as well as for a missing or unreadable number, so the
    // overlay keeps what it last showed and the poll goes on.
    if (p.value == 0.0f)
        return;
    // The circle takes a fraction, the text the router's own wording: "45.5" becomes 0.455 on the
    // circle and "45.5%" in the line below.
    overlay->cirProgView()->setProgress(p.value / 100.0, true);
    overlay->setStatusText(platform::localized("file_downloading") + QLatin1Char(' ') + p.text +
                           QStringLiteral("%"));
    if (!SettingUpGradeRules::isComplete(p.value))
        return;
    // Removed before the installation is requested, so a second answer of 100 percent from an
    // overlapping query finds no overlay and cannot request it twice.
    removeProgressView();
    if (m_api->upgradeRouterWithVer(newVersion())) {
        popView->showProgress(this, XolUtils::errorCodeText(QStringLiteral("31060")));
        // The installation's answer is told also when the user has left.
        setInstalling(true);
    }
}

// Several paths call this with false, some without an installation running. The early return keeps
// hold and releaseHold in pairs, since only a real change of state reaches them.
void SettingUpGradeVC::setInstalling(bool on) {
    if (on == m_installing)
        return;
    m_installing = on;
    if (on)
        hold();
    else
        releaseHold();
}

// Unlike an error answer, a failed connection is reported for the entry check too.
void SettingUpGradeVC::connectionFailed(const platform::HttpRequest& request) {
    popView->hideProgress();
    if (RequestTag::kUpgrade.has(request.tag))
        setInstalling(false);
    // One failed progress request is enough to end the poll; no cancel request is sent to the
    // router.
    if (RequestTag::kFirmwareDownloadProgress.has(request.tag))
        removeProgressView();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void SettingUpGradeVC::networkNotAvailable() {
    // Tested here because this call, unlike the other two callbacks, allows for a dialog that does
    // not exist yet.
    if (popView)
        popView->hideProgress();
}

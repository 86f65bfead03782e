/*
 * Shows the installed application version against a store record and leads the user to the store
 * page when a newer one exists. loadView builds the widgets; viewDidLoad creates the request
 * object and the progress dialog, draws the state once and asks the store if no record was handed
 * in. A readable answer replaces appGrade and runs refreshVersionStatus, which sets isNeedUp. That
 * flag decides what the button does and whether the notes open, while isCheck remembers that the
 * user asked, so an up-to-date result gets a toast.
 */
#include "settings/SettingAppGradeVC.h"

#include "api/VuzAvuruzApi.h"
#include "core/BuiltinSettings.h"
#include "core/CFormat.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/KivAppUpdateCheck.h"
#include "settings/SettingScreenKit.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QUrl>

namespace {

constexpr double kRowHeight = settingkit::UpgradePage::kRowHeight;
constexpr double kSeparatorHeight = settingkit::UpgradePage::kSeparatorHeight;
constexpr double kRowInset = settingkit::UpgradePage::kRowInset;
constexpr double kArrowWidth = 8.0;
constexpr double kNotesHeaderHeight = settingkit::UpgradePage::kNotesHeaderHeight;

} // namespace

SettingAppGradeVC::SettingAppGradeVC(QObject* parent)
    : ViewController(parent) {}

SettingAppGradeVC::~SettingAppGradeVC() = default;

void SettingAppGradeVC::loadView() {
    platform::TitleBar* bar = nullptr;
    platform::View* root =
        settingkit::makeRoot(this, platform::localized("settings_app_update_title"), &bar,
                             [this] { onAppGradeViewBackPress(); });
    m_titleBar = bar;
    const QRectF area = platform::frame(root);
    const double width = area.width();
    const double top = platform::TitleBar::kHeight;

    const settingkit::UpgradePage page = settingkit::makeUpgradePage(
        this, root, QStringLiteral("about_logo"), QStringLiteral("settings_app_latest_version"),
        QStringLiteral("settings_update_notes"),
        {[this] { openLogView(); }, [this] { onAppGradeViewGradeButtonPress(); },
         [this] { closeLogView(); }});
    currentVerLbl = page.currentVersion;
    turnRightView = page.versionRow;
    newVersionTxtLbl = page.versionCaption;
    // The caption is kept because refreshVersionStatus overwrites it with the up-to-date text and
    // must put it back once a newer version is found.
    m_captionText = newVersionTxtLbl->text();
    newVerLbl = page.versionValue;
    turnRightImg = page.arrow;
    upgradeBtn = page.upgrade;
    logView = page.notes;

    newVerSizeLbl = new platform::Label(turnRightView);
    newVerSizeLbl->setFont(platform::systemFont(13));
    newVerSizeLbl->setTextColor(platform::theme::secondaryTextColor());
    newVerSizeLbl->setTextAlignment(Qt::AlignRight);
    // The size text ends kRowInset + 18 before the right edge, which leaves room for kArrowWidth
    // and a gap of 10. Its left edge, width - 130, is also where setCaption makes the version
    // stop.
    platform::setFrame(newVerSizeLbl,
                       QRectF(width - 130, 0, 130 - kRowInset - kArrowWidth - 10, kRowHeight));

    auto* line =
        new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")), logView);
    platform::setFrame(line, QRectF(0, kNotesHeaderHeight, width, kSeparatorHeight));
    contentView = new platform::TextView(logView);
    platform::setFrame(contentView,
                       QRectF(kRowInset - 4, kNotesHeaderHeight + 6, width - 2 * kRowInset + 8,
                              area.height() - top - kNotesHeaderHeight - 12));
    setView(root);
}

void SettingAppGradeVC::viewDidLoad() {
    contentView->setText(QString());
    contentView->setEditable(false);
    contentView->setSelectable(false);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    popView = new Dialog(this);
    auto* separator =
        new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")), turnRightView);
    platform::setFrame(separator,
                       QRectF(0, kRowHeight, platform::mainScreenSize().width(), kSeparatorHeight));
    setCaption(m_captionText);
    isNeedUp = false;
    isCheck = false;
    // Draws whatever is known before any answer. isCheck is still false here, so opening the
    // screen does not raise the up-to-date toast.
    refreshVersionStatus();
    if (!appGrade)
        getAppInfo();
}

void SettingAppGradeVC::viewWillDisappear(bool animated) {
    (void)animated;
    // m_api exists only after viewDidLoad. The lookup is cancelled so that its answer does not
    // arrive at a screen that is going away.
    if (m_api)
        m_api->cancelRequestWithTag(RequestTag::kStoreLookup);
}

void SettingAppGradeVC::setCaption(const QString& caption) {
    newVersionTxtLbl->setText(caption);
    // The width is measured from the label itself, so the new text must be set first. A measured
    // width of 90 makes the label 91 wide and starts the version at kRowInset + 95.
    newVersionTxtLblWidth = XolUtils::getLabelWidth(newVersionTxtLbl) + 1;
    platform::setFrame(newVersionTxtLbl, QRectF(kRowInset, 0, newVersionTxtLblWidth, kRowHeight));
    const double versionLeft = kRowInset + newVersionTxtLblWidth + 4;
    // A long caption can reach past the left edge of the size label; the version's width is then
    // held at 0 and cannot go negative.
    platform::setFrame(newVerLbl,
                       QRectF(versionLeft, 0,
                              std::max(0.0, platform::frame(newVerSizeLbl).left() - versionLeft),
                              kRowHeight));
}

void SettingAppGradeVC::getAppInfo() {
    // Progress is raised only when the call returns true, because it is taken down by the
    // connection callbacks and no callback is awaited otherwise.
    if (m_api->routerAppNewVersionCheck())
        popView->showProgress(this);
}

void SettingAppGradeVC::refreshVersionStatus() {
    const QString installed = KivAppUpdateCheck::installedVersion();
    isNeedUp = KivAppUpdateCheck::needUpAppVer(appGrade, installed);
    currentVerLbl->setText(
        core::withText(platform::localized("settings_router_current_version"), installed));
    // This branch dereferences appGrade, so it relies on needUpAppVer answering true only when a
    // record is present.
    if (isNeedUp) {
        platform::setHidden(turnRightImg, false);
        upgradeBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("green_btn_bg")));
        upgradeBtn->setTitle(platform::localized("settings_update_go_to"));
        upgradeBtn->setTitleColor(Qt::white);
        newVerSizeLbl->setText(KivAppUpdateCheck::sizeText(appGrade->size));
        contentView->setText(appGrade->desc);
        setCaption(m_captionText);
        newVerLbl->setText(appGrade->version);
        platform::setHidden(newVerLbl, false);
        return;
    }
    newVerLbl->setText(installed);
    // The caption alone carries the up-to-date message, so the version beside it is hidden
    // although its text is set.
    platform::setHidden(newVerLbl, true);
    const QString upToDate = XolUtils::errorCodeText(QLatin1String(kUpToDateCode));
    setCaption(upToDate);
    platform::setHidden(turnRightImg, true);
    upgradeBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("white_btn_bg")));
    upgradeBtn->setTitleColor(Qt::black);
    upgradeBtn->setTitle(platform::localized("setting_router_check_update"));
    // The toast answers a press of the button only; clearing the flag keeps a later redraw from
    // repeating it.
    if (isCheck) {
        KivRazAvIvUIOps::showToastMessage(upToDate);
        isCheck = false;
    }
}

void SettingAppGradeVC::onAppGradeViewGradeButtonPress() {
    isCheck = true;
    // Without a known update the button asks the store again, and refreshVersionStatus reports the
    // result. With one it goes on to the question below.
    if (!isNeedUp) {
        getAppInfo();
        return;
    }
    auto* alert = new platform::AlertView(platform::localized("prompt_warm_text"),
                                          platform::localized("prompt_upgrade_razaviv_app"),
                                          nullptr, platform::localized("prompt_cancel_text"),
                                          {platform::localized("setting_Upgrade_immediately")});
    alert->setTag(kAlertUpdate);
    // The alert's callback can run after the screen is gone, so it holds a guarded pointer and
    // checks it before use.
    QPointer<SettingAppGradeVC> self(this);
    alert->setOnButton([self](int index) {
        if (!self || index != 1)
            return;
        platform::UrlOpener::shared().openURL(QUrl(BuiltinSettings::appStorePageUrl()));
        settingkit::popWithoutAnimation(self);
    });
    alert->show();
}

void SettingAppGradeVC::openLogView() {
    // The notes are filled only when an update is known, so the row does nothing in the up-to-date
    // state.
    if (isNeedUp)
        settingkit::slideNotes(logView, true);
}

void SettingAppGradeVC::closeLogView() {
    settingkit::slideNotes(logView, false);
}

void SettingAppGradeVC::onAppGradeViewBackPress() {
    settingkit::popWithoutAnimation(this);
}

void SettingAppGradeVC::connectionSucessed(const platform::HttpRequest& request) {
    // Progress goes down before any test, so each early return below leaves the screen usable.
    popView->hideProgress();
    if (request.tag != RequestTag::kStoreLookup)
        return;
    WELOG("app_version responseString:%1", WeLog::maskAnswer(request.responseString()));
    if (request.statusCode != 200) {
        KivRazAvIvUIOps::showToastForKey("error_network_error");
        return;
    }
    std::optional<KivAppGradeResp> grade =
        KivAppUpdateCheck::fromStoreAnswer(request.statusCode, request.responseData);
    // An answer that yields no record keeps the earlier one and what is shown from it.
    if (!grade)
        return;
    appGrade = std::move(grade);
    refreshVersionStatus();
}

void SettingAppGradeVC::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

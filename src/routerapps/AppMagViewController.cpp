/*
 * Runs the router app store screen: two paged tables fed by answers from the router and the
 * catalogue, and the installation of one app at a time. Requests go out through m_api, and their
 * answers come back to connectionSucessed, which sorts them by tag. m_lists holds the rows, while
 * m_currentInstallingApp is the app that a start, stop, install or upgrade request and its later
 * answer concern. An installation goes through download, setup and completion, driven by a polling
 * timer, and the visible cover marks it as running. viewDidLoad has to run before any request, as
 * it creates m_api and the dialog.
 */
#include "routerapps/AppMagViewController.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/KivAppControlReq.h"
#include "api/records/RecordValue.h"
#include "core/CFormat.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "routerapps/AppInstallProgress.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cmath>

namespace {

// Recognises the request that m_isUpdatingStatus stands for. An error or a failure under this tag
// has to clear the flag, or getAppListInfo would turn down later refreshes.
bool isInstalledTag(qint64 tag) {
    return RequestTag::kAppList.has(tag);
}

// Progress answers skip the common error check in connectionSucessed, because progressAnswer sorts
// their codes itself and may ignore one without ending the run.
bool isProgressTag(qint64 tag) {
    return RequestTag::kAppSetupProgress.has(tag);
}

// The requests of an installation run. Only their failures end the run: the
// router goes on installing whatever becomes of a logo, the list refresh or
// the catalogue, and the cover and its poll must stay to see it through.
bool isInstallTag(qint64 tag) {
    switch (tag) {
    case RequestTag::kAppSetupProgress.local:
    case RequestTag::kAppSetupProgress.relayed:
    case RequestTag::kAppDownload.local:
    case RequestTag::kAppDownload.relayed:
    case RequestTag::kAppSetup.local:
    case RequestTag::kAppSetup.relayed:
    case RequestTag::kAppDownloadCancel.local:
    case RequestTag::kAppDownloadCancel.relayed:
    case RequestTag::kAppSetupCancel.local:
    case RequestTag::kAppSetupCancel.relayed:
        return true;
    default:
        return false;
    }
}

const QColor kSelectedTab = platform::theme::tintColor();
const QColor kOtherTab = platform::theme::barColor();

} // namespace

AppMagViewController::AppMagViewController(QObject* parent)
    : ViewController(parent) {}

AppMagViewController::~AppMagViewController() = default;

// Builds the widgets under one root; the tab and cancel buttons are connected later, in
// viewDidLoad. The order of creation matters, since later children lie over earlier ones: the
// empty-list label is above the pager, and the cover above both.
void AppMagViewController::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));

    auto* bar = new platform::TitleBar(root, platform::localized("screen_app_store"));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onAppMagViewBackPress(); });

    const double top = platform::TitleBar::kHeight;
    const double half = screen.width() / 2;
    // Makes one tab, half the screen wide, and returns its button and icon. The icon starts 46
    // left of the tab's middle and is 22 wide: on a screen 400 wide the first tab spans 0 to 200
    // and its icon 54 to 76. The left inset of 28 shifts the title to make room for it.
    auto tab = [&](double x, const char* title) {
        auto* button = new platform::Button(root);
        button->setTitle(platform::localized(title));
        button->setTitleFont(platform::systemFont(15));
        button->setContentHorizontalAlignment(Qt::AlignHCenter);
        button->setTitleEdgeInsets(QMarginsF(28, 0, 0, 0));
        platform::setFrame(button, QRectF(x, top, half, kTabHeight));
        auto* image = new platform::ImageView(root);
        platform::setFrame(image, QRectF(x + half / 2 - 46, top + 11, 22, 22));
        return std::pair{button, image};
    };
    std::tie(m_installedAppButton, m_installedAppImgView) = tab(0, "app_tab_installed");
    std::tie(m_cloudAppButton, m_cloudImgView) = tab(half, "app_tab_catalogue");
    auto* line = new platform::ImageView(platform::imageNamed("splite_line"), root);
    platform::setFrame(line, QRectF(0, top + kTabHeight - 0.5, screen.width(), 0.5));

    const QRectF area(0, top + kTabHeight, screen.width(), screen.height() - top - kTabHeight);
    m_nibScrollView = new platform::ScrollView(root);
    platform::setFrame(m_nibScrollView, area);

    m_appIsNull = new platform::Label(root);
    m_appIsNull->setFont(platform::systemFont(15));
    m_appIsNull->setTextColor(platform::theme::secondaryTextColor());
    m_appIsNull->setTextAlignment(Qt::AlignHCenter);
    m_appIsNull->setNumberOfLines(2);
    platform::setFrame(m_appIsNull,
                       QRectF(20, area.top() + area.height() / 2 - 40, area.width() - 40, 40));

    // The installation cover keeps the lists out of reach while a run is on;
    // the title bar stays above it, so that back leaves during a run.
    m_installingCoverView = new platform::View(root);
    m_installingCoverView->setBackgroundColor(platform::rgb(0, 0, 0, 0.45));
    platform::setFrame(m_installingCoverView,
                       QRectF(0, top, screen.width(), screen.height() - top));
    const double boxWidth = screen.width() - 60;
    auto* box = new platform::View(m_installingCoverView);
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(10);
    // The box is placed in the cover's coordinates, and the cover starts at top, hence the
    // subtraction. On a screen 800 high the box begins at 800 / 2 - 75 = 325 from the screen's
    // upper edge, whatever the title bar's height.
    platform::setFrame(box, QRectF(30, screen.height() / 2 - 75 - top, boxWidth, 130));
    m_installingLbl = new platform::Label(box);
    m_installingLbl->setFont(platform::systemFont(16));
    m_installingLbl->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_installingLbl->setNumberOfLines(2);
    platform::setFrame(m_installingLbl, QRectF(12, 16, boxWidth - 24, 48));
    // Both cancel buttons get the same frame, one over the other, so setDownloadCancelShown has to
    // keep one of them hidden.
    auto cancelButton = [&] {
        auto* button = new platform::Button(box);
        button->setTitle(platform::localized("app_install_cancel"));
        button->setTitleFont(platform::systemFont(16));
        button->setTitleColor(platform::theme::barColor());
        button->setBorder(1, platform::theme::barColor());
        button->setCornerRadius(6);
        platform::setFrame(button, QRectF(boxWidth / 2 - 60, 76, 120, 36));
        return button;
    };
    m_cancelAppDownlBtn = cancelButton();
    m_cancelInstallBtn = cancelButton();
    setView(root);
}

void AppMagViewController::viewDidLoad() {
    // Cut to a whole number, which then serves as table width, page width and scroll step alike,
    // so that pages and offsets agree.
    m_screenWidth = int(platform::mainScreenSize().width());
    m_lists = AppStoreLists();
    connect(m_installedAppButton, &platform::Button::touchUpInside, this,
            [this] { installedAppButtonAction(); });
    connect(m_cloudAppButton, &platform::Button::touchUpInside, this,
            [this] { cloudAppButtonAction(); });
    connect(m_cancelAppDownlBtn, &platform::Button::touchUpInside, this,
            [this] { onCancelDownloadAppPress(); });
    connect(m_cancelInstallBtn, &platform::Button::touchUpInside, this,
            [this] { onCancelInstallBtnPress(); });
    platform::setHidden(m_installingCoverView, true);
    setDownloadCancelShown(true);
    platform::setHidden(m_appIsNull, true);
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    // Answers arrive through this callback, so it is set before the timer can send a first
    // request.
    m_api->setCallBack(this);
    m_currentPage = 0;
    // Away from home the relay is slow and metered: the list refreshes only
    // when the screen is shown.
    if (!Env::sharedEnv().isRemoteMode()) {
        m_timer = platform::makeRepeatingTimer(kRefreshMs, this, [this] { timerUpdateStatus(); });
        m_timer->start();
    }
}

void AppMagViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Goes to m_api directly, past the m_isUpdatingStatus check, so showing the screen asks for
    // the list even while a refresh is marked as pending. The dialog opens only if the call
    // returns true, since it is closed again from the handlers of answers and failures.
    if (m_api->getAppListInfo())
        m_popView->showProgress(this);
}

void AppMagViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Runs at each appearance, so coming back from a detail screen builds both tables anew and
    // returns the pager to m_currentPage.
    initScrollView();
}

void AppMagViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Drops the list and start/stop requests. Download, setup and progress requests are left
    // alone, so that opening another screen does not cut an installation short.
    for (const qint64 tag : {RequestTag::kAppList.local, RequestTag::kAppList.relayed,
                             RequestTag::kAppControl.local, RequestTag::kAppControl.relayed})
        m_api->cancelRequestWithTag(tag);
}

// Sends a refresh unless one is still pending: if an answer takes longer than the 30 s between
// ticks, the next tick sends nothing. The flag is set before the call, so that even an immediate
// answer finds it set and clears it.
void AppMagViewController::getAppListInfo() {
    if (m_isUpdatingStatus)
        return;
    m_isUpdatingStatus = true;
    m_api->getAppListInfo();
}

void AppMagViewController::timerUpdateStatus() {
    getAppListInfo();
}

// ---- pages ----

void AppMagViewController::initScrollView() {
    m_nibScrollView->setPagingEnabled(true);
    const double height = platform::frame(m_nibScrollView).height();
    // Two pages side by side, as tall as the pager itself, so that it scrolls sideways only.
    m_nibScrollView->setContentSize(QSizeF(2.0 * m_screenWidth, height));
    m_nibScrollView->setShowsHorizontalScrollIndicator(false);
    m_nibScrollView->setShowsVerticalScrollIndicator(false);
    m_nibScrollView->setDelegate(this);
    createAllEmptyPagesForScrollView();
    // With a page width of 400, page 1 is restored at offset 400. No animation, as the user has
    // not changed pages.
    m_nibScrollView->setContentOffset(QPointF(double(m_screenWidth) * m_currentPage, 0), false);
    applyTabLook(m_currentPage);
}

platform::TableView* AppMagViewController::makeTable(double x) {
    auto* table =
        new platform::TableView(platform::TableView::Style::Plain, m_nibScrollView->contentView());
    platform::setFrame(table,
                       QRectF(x, 0, m_screenWidth, platform::frame(m_nibScrollView).height()));
    table->setBackgroundColor(Qt::white);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    table->setRowHeight(AppMagInstalledCell::kRowHeight);
    table->show();
    return table;
}

void AppMagViewController::createAllEmptyPagesForScrollView() {
    // The old tables go first, or each appearance would add another pair to the pager. On the
    // first call both pointers are null, and deleting null does nothing.
    delete m_installedAppTableView;
    delete m_cloudAppTableView;
    m_installedAppTableView = makeTable(0);
    m_cloudAppTableView = makeTable(m_screenWidth);
    // A shown table asks for its rows at once, and the rows depend on which
    // page asks: both pages are known before either may ask, or the first
    // page would be filled with the catalogue's rows.
    for (platform::TableView* table :
         {m_installedAppTableView.data(), m_cloudAppTableView.data()}) {
        table->setDataSource(this);
        table->setDelegate(this);
        table->reloadData();
    }
}

// Changes only the look of the tabs: page 0 lights the installed one, another number the
// catalogue's. The offset and m_currentPage stay as they are.
void AppMagViewController::applyTabLook(int page) {
    const bool installed = page == 0;
    m_installedAppImgView->setImage(
        platform::imageNamed(installed ? "app_install_on" : "app_install_off"));
    m_cloudImgView->setImage(
        platform::imageNamed(installed ? "app_not_install_off" : "app_not_install_on"));
    m_installedAppButton->setTitleColor(installed ? kSelectedTab : kOtherTab);
    m_cloudAppButton->setTitleColor(installed ? kOtherTab : kSelectedTab);
}

// The tab changes at once and the scrolling follows. m_currentPage is not set here, because
// scrollViewDidScroll derives it from the moving offset.
void AppMagViewController::installedAppButtonAction() {
    applyTabLook(0);
    m_nibScrollView->setContentOffset(QPointF(0, 0), true);
}

void AppMagViewController::cloudAppButtonAction() {
    applyTabLook(1);
    m_nibScrollView->setContentOffset(QPointF(m_screenWidth, 0), true);
}

// Brings tabs and offset in line with m_currentPage when a swipe has come to rest, by the same
// route as a tap on a tab.
void AppMagViewController::btnActionShow() {
    if (m_currentPage == 0)
        installedAppButtonAction();
    else
        cloudAppButtonAction();
}

void AppMagViewController::scrollViewDidScroll(platform::ScrollView* scrollView) {
    // m_screenWidth is 0 until viewDidLoad has run, and the page sum below divides by it.
    if (scrollView != m_nibScrollView || m_screenWidth <= 0)
        return;
    const double w = m_screenWidth;
    // Rounds the offset to the nearer page, the middle counting as the second. For w = 400, offset
    // 199 gives floor(-0.0025) + 1 = 0, offset 200 gives floor(0) + 1 = 1, and offset 400 gives
    // floor(0.5) + 1 = 1.
    m_currentPage = int(std::floor((scrollView->contentOffset().x() - w / 2) / w)) + 1;
    showHideNoAppTips();
}

void AppMagViewController::scrollViewDidEndDecelerating(platform::ScrollView* scrollView) {
    if (scrollView == m_nibScrollView)
        btnActionShow();
}

// Looks at the current page's list alone, so it has to run again both when the page changes and
// when a list does.
void AppMagViewController::showHideNoAppTips() {
    if (m_currentPage == 0 && m_lists.installed.isEmpty()) {
        m_appIsNull->setText(platform::localized("app_install_list_null"));
        platform::setHidden(m_appIsNull, false);
    } else if (m_currentPage == 1 && m_lists.cloud.isEmpty()) {
        m_appIsNull->setText(platform::localized("app_uninstall_list_null"));
        platform::setHidden(m_appIsNull, false);
    } else {
        platform::setHidden(m_appIsNull, true);
    }
    if (!m_appIsNull->isHidden())
        m_appIsNull->raise();
}

// A back press deletes the tables with their pager, so an answer that arrives afterwards may find
// them null.
void AppMagViewController::reloadTables() {
    if (m_installedAppTableView)
        m_installedAppTableView->reloadData();
    if (m_cloudAppTableView)
        m_cloudAppTableView->reloadData();
}

// Ends both timers first, so that no tick asks for anything more. No cancel request is sent:
// leaving during an installation ends the polling, not the router's work.
void AppMagViewController::onAppMagViewBackPress() {
    delete m_timer;
    stopProgressTimer();
    delete m_nibScrollView;
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void AppMagViewController::stopProgressTimer() {
    // Deleting the timer also empties the QPointer, and that null is what tells the next
    // installation to start a new one. Without a timer this does nothing.
    delete m_queryInstallTimer;
}

// ---- start and stop ----

void AppMagViewController::stopBtnClickOnAppInfoCell(AppMagInstalledCell* cell) {
    // The list may have changed since the row was filled, so the index is checked and the record
    // is taken from m_lists, not from the cell.
    if (!cell || cell->index < 0 || cell->index >= m_lists.installed.size())
        return;
    m_currentInstallingApp = m_lists.installed[cell->index];
    if (!m_currentInstallingApp->canStop)
        return;
    // Asks for the opposite of the present state. Both strings are kept for controlAnswer, which
    // uses one for its toast and the other to work out the new state.
    if (m_currentInstallingApp->isRunning) {
        m_appControl = QStringLiteral("stop");
        m_opsTypeString = platform::localized("app_control_stop");
    } else {
        m_appControl = QStringLiteral("start");
        m_opsTypeString = platform::localized("app_control_start");
    }
    KivAppControlReq req;
    req.appId = m_currentInstallingApp->app_id;
    req.control = m_appControl;
    if (m_api->appControl(req))
        m_popView->showProgress(this);
}

void AppMagViewController::installBtnClickOnAppInfoCell(AppMagCloudCell* cell) {
    if (!cell || !cell->app)
        return;
    // Checked before anything changes: without storage the press ends in a toast and
    // m_currentInstallingApp keeps its value.
    if (!Env::sharedEnv().getBoolForKey(SettingsKeys::kHasDiskOrUsb)) {
        KivRazAvIvUIOps::showToastForKey("totast_no_usb");
        return;
    }
    m_currentInstallingApp = cell->app;
    // False marks a new installation, true an upgrade. The flag goes along with the download,
    // progress and cancel-download calls and picks the final wording. From here the press follows
    // the path of the detail screen's button.
    m_currentInstallingApp->isAppInstall = false;
    onDetailInfoVCInstallBtnPress();
}

// ---- installation and upgrade ----

bool AppMagViewController::isInstalling() const {
    // The cover doubles as the record of a run: queryAppSetupProgress asks nothing while it is
    // hidden, so code that ends a run has to hide it.
    return m_installingCoverView && !m_installingCoverView->isHidden();
}

void AppMagViewController::setInstallingCover(bool shown) {
    platform::setHidden(m_installingCoverView, !shown);
    if (shown)
        m_installingCoverView->raise();
}

// One of the cover's two cancel buttons shows: the download's, then, once
// the download is whole, the setup's.
void AppMagViewController::setDownloadCancelShown(bool shown) {
    platform::setHidden(m_cancelAppDownlBtn, !shown);
    platform::setHidden(m_cancelInstallBtn, shown);
}

// Starts a run for m_currentInstallingApp, which must be set beforehand: a catalogue row does so
// on a press, didSelectRow when it opens the detail screen. Without an app or an id there is
// nothing to download, and the list is asked for instead.
void AppMagViewController::onDetailInfoVCInstallBtnPress() {
    if (!m_currentInstallingApp || m_currentInstallingApp->app_id.isEmpty()) {
        getAppListInfo();
        return;
    }
    m_api->cloudAppDownload(*m_currentInstallingApp, m_currentInstallingApp->isAppInstall);
    // A timer that is already there is kept, as a second one would double the polling. A new one
    // first fires after 2 s, so the label is given 0% for the meantime.
    if (!m_queryInstallTimer) {
        m_queryInstallTimer =
            platform::makeRepeatingTimer(kInstallPollMs, this, [this] { queryAppSetupProgress(); });
        m_queryInstallTimer->start();
    }
    m_installingLbl->setText(platform::localized("file_downloading") + QStringLiteral("...0%"));
    setDownloadCancelShown(true);
    setInstallingCover(true);
}

void AppMagViewController::queryAppSetupProgress() {
    if (!isInstalling() || !m_currentInstallingApp)
        return;
    m_api->appSetupProgress(*m_currentInstallingApp, m_currentInstallingApp->isAppInstall);
}

// Frees the screen without waiting for the router. The success toast comes later, when
// connectionSucessed gets the answer.
void AppMagViewController::onCancelDownloadAppPress() {
    setInstallingCover(false);
    stopProgressTimer();
    if (m_currentInstallingApp)
        m_api->AppCancelDownload(*m_currentInstallingApp, m_currentInstallingApp->isAppInstall);
}

// The counterpart for a run whose setup has begun. Its answer refreshes the list, where the
// download's shows a toast.
void AppMagViewController::onCancelInstallBtnPress() {
    setInstallingCover(false);
    stopProgressTimer();
    if (m_currentInstallingApp)
        m_api->appCancelSetup(*m_currentInstallingApp);
}

// Keeps the package path in the current record, which appSetup is given once the download is done.
// An answer that is no JSON object, or whose pkgpath is missing or null, leaves the record
// unchanged.
void AppMagViewController::downloadAnswer(const platform::HttpRequest& request) {
    const QString answer = XolUtils::handleResponseString(request);
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject() || !m_currentInstallingApp)
        return;
    const QJsonValue path = doc.object().value(QStringLiteral("pkgpath"));
    if (!path.isUndefined() && !path.isNull())
        m_currentInstallingApp->pkgPath = records::textForm(path.toVariant());
}

// Moves the run on by one poll. The response code decides first: Ignore leaves cover and timer for
// the next tick, End removes both, and Go has the body read into a step and a percentage. A body
// that is null or no JSON object changes nothing, and the next tick asks again.
void AppMagViewController::progressAnswer(const platform::HttpRequest& request) {
    using AppInstallProgress::Step;
    m_popView->hideProgress();
    switch (AppInstallProgress::codeOutcome(XolUtils::getResponseError(request))) {
    case AppInstallProgress::Code::Ignore:
        return;
    case AppInstallProgress::Code::End:
        stopProgressTimer();
        setInstallingCover(false);
        return;
    case AppInstallProgress::Code::Go:
        break;
    }
    const QString answer = XolUtils::handleResponseString(request);
    if (answer.isNull() || !m_currentInstallingApp)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject())
        return;
    const AppInstallProgress::Reading reading =
        AppInstallProgress::read(doc.object().toVariantMap());
    // A reading of 37 becomes a space and 37%, so the label ends in "... 37%".
    const QString percent = core::cformat(" %d%%", reading.percent);
    switch (reading.step) {
    case Step::Nothing:
        break;
    case Step::Downloading:
        m_installingLbl->setText(platform::localized("file_downloading") + QStringLiteral("...") +
                                 percent);
        break;
    case Step::DownloadFinished:
        // Download and setup are separate requests, and the second is sent here. From now on a
        // cancel has to reach appCancelSetup, so the other cancel button is shown.
        m_api->appSetup(*m_currentInstallingApp);
        m_installingLbl->setText(platform::localized("file_download_finish") +
                                 QStringLiteral("...") + percent);
        setDownloadCancelShown(false);
        break;
    case Step::Installing:
        m_installingLbl->setText(platform::localized("installing"));
        break;
    case Step::Completed: {
        const QString done = platform::localized(
            m_currentInstallingApp->isAppInstall ? "upgrade_complete" : "install_complete");
        m_installingLbl->setText(done);
        // Progress requests still on their way are cancelled too, or a second report of completion
        // would repeat the toast and the refresh.
        m_api->cancelRequestWithTag(RequestTag::kAppSetupProgress.local);
        m_api->cancelRequestWithTag(RequestTag::kAppSetupProgress.relayed);
        stopProgressTimer();
        setInstallingCover(false);
        KivRazAvIvUIOps::showToastMessage(done);
        // The tables go on showing the state before the run until this later list request is
        // answered.
        platform::runAfter(kListAfterInstallMs, this, [this] { getAppListInfo(); });
        break;
    }
    }
}

// ---- answers ----

void AppMagViewController::connectionSucessed(const platform::HttpRequest& request) {
    // Logos leave before the error check: one that cannot be decoded is dropped by logoAnswer and
    // does not touch the dialog, the cover or the refresh flag.
    if (request.tag == RequestTag::kAppLogo) {
        logoAnswer(request);
        return;
    }
    // An answer that carries an error stops here. It closes the dialog whatever the request was,
    // but ends the run only for an installation request and frees the refresh flag only for the
    // installed list.
    if (!isProgressTag(request.tag) && XolUtils::handleResponseError(request, true)) {
        m_popView->hideProgress();
        if (isInstallTag(request.tag)) {
            platform::setHidden(m_installingCoverView, true);
            stopProgressTimer();
        }
        if (isInstalledTag(request.tag))
            m_isUpdatingStatus = false;
        return;
    }
    switch (request.tag) {
    case RequestTag::kAppList.local:
    case RequestTag::kAppList.relayed:
        installedAnswer(request);
        break;
    case RequestTag::kAdminCatalogue:
    case RequestTag::kCloudCatalogue:
        catalogueAnswer(request);
        break;
    case RequestTag::kAppControl.local:
    case RequestTag::kAppControl.relayed:
        controlAnswer(request);
        break;
    case RequestTag::kAppSetupProgress.local:
    case RequestTag::kAppSetupProgress.relayed:
        progressAnswer(request);
        break;
    case RequestTag::kAppDownload.local:
    case RequestTag::kAppDownload.relayed:
        downloadAnswer(request);
        break;
    case RequestTag::kAppSetup.local:
    case RequestTag::kAppSetup.relayed:
        // Only the dialog is closed: how the setup goes is learnt from the progress polls.
        m_popView->hideProgress();
        break;
    case RequestTag::kAppDownloadCancel.local:
    case RequestTag::kAppDownloadCancel.relayed:
        if (!XolUtils::handleResponseString(request).isNull())
            KivRazAvIvUIOps::showToastForKey("install_cancel_successfully");
        break;
    case RequestTag::kAppSetupCancel.local:
    case RequestTag::kAppSetupCancel.relayed:
        m_popView->hideProgress();
        if (!XolUtils::handleResponseString(request).isNull())
            getAppListInfo();
        break;
    default:
        break;
    }
}

// First half of a refresh. The flag drops once the list is in, and the catalogue is asked for even
// when this answer was null. The dialog is left open, because catalogueAnswer closes it at the end
// of the second half.
void AppMagViewController::installedAnswer(const platform::HttpRequest& request) {
    const QString answer = XolUtils::handleResponseString(request);
    if (!answer.isNull()) {
        // Text that is no JSON object is passed on as an empty map.
        const QVariantMap map = XolUtils::jsonObject(answer).value_or(QVariantMap());
        if (const auto model = m_lists.takeInstalledAnswer(map))
            Env::sharedEnv().updateObject(*model, SettingsKeys::kModel);
        reloadTables();
        showHideNoAppTips();
    }
    m_isUpdatingStatus = false;
    m_api->getAppListFromCloud();
}

// Second half of a refresh. If m_lists does not take the data, the tables keep their rows;
// otherwise both are redrawn, because the merge concerns the installed list too.
void AppMagViewController::catalogueAnswer(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (!m_lists.takeCatalogueAnswer(request.responseData))
        return;
    reloadTables();
    showHideNoAppTips();
}

void AppMagViewController::controlAnswer(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (XolUtils::handleResponseString(request).isNull() || !m_currentInstallingApp)
        return;
    const QString done = platform::localized("successfully");
    // In English the toast is the success word alone; in other languages the word for start or
    // stop stands before it.
    KivRazAvIvUIOps::showToastMessage(Env::isEnglish() ? done : m_opsTypeString + done, this);
    // The new state follows from the control that was sent, without asking for the list again:
    // "start" gives running, "stop" gives not running.
    m_currentInstallingApp->isRunning = m_appControl == QLatin1String("start");
    if (m_installedAppTableView)
        m_installedAppTableView->reloadData();
}

void AppMagViewController::logoAnswer(const platform::HttpRequest& request) {
    const QImage image = AppLogo::decode(request.statusCode, request.responseData);
    const QString key = request.userInfo.value(QStringLiteral("logo_uid")).toString();
    if (image.isNull() || key.isEmpty())
        return;
    // Rows may have been reused for other apps while the logo was loading, so the picture goes to
    // the visible catalogue rows whose app has this icon id, not to the row that asked.
    if (m_cloudAppTableView) {
        for (platform::TableViewCell* visible : m_cloudAppTableView->visibleCells()) {
            auto* cell = qobject_cast<AppMagCloudCell*>(visible);
            if (cell && cell->app && cell->app->getIconId() == key)
                cell->icon()->setImage(image);
        }
    }
    // Rows out of sight look in the cache when they are next filled. The old entry is removed
    // first, so that the new picture replaces it.
    platform::ImageCache& cache = platform::ImageCache::shared();
    cache.removeImage(key);
    cache.storeImage(image, key, request.responseData);
}

// Handles requests that failed outright, where connectionSucessed handles answers that report an
// error. A failed poll ends the polling, and a failed installation request takes the cover away; a
// failed logo, list or catalogue leaves a run alone.
void AppMagViewController::connectionFailed(const platform::HttpRequest& request) {
    if (isInstalledTag(request.tag))
        m_isUpdatingStatus = false;
    if (isProgressTag(request.tag))
        stopProgressTimer();
    m_popView->hideProgress();
    if (isInstallTag(request.tag))
        platform::setHidden(m_installingCoverView, true);
}

void AppMagViewController::networkNotAvailable() {
    m_popView->hideProgress();
}

// ---- tables ----

int AppMagViewController::numberOfRows(platform::TableView* table, int) {
    // Any table other than the installed one counts as the catalogue.
    return int(table == m_installedAppTableView ? m_lists.installed.size() : m_lists.cloud.size());
}

double AppMagViewController::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return AppMagInstalledCell::kRowHeight;
}

QImage AppMagViewController::logoFor(const KivAppListResp& app) {
    const QString iconId = app.getIconId();
    if (iconId.isEmpty())
        return {};
    const QImage cached = platform::ImageCache::shared().imageFromDiskCache(iconId);
    // An app without a logo_uid is not asked for and keeps its placeholder. For the others the
    // null image is returned at once, and the answer goes to logoAnswer.
    if (cached.isNull() && !app.logo_uid.isEmpty())
        m_api->getAppIconFromCloud(iconId);
    return cached;
}

platform::TableViewCell* AppMagViewController::cellForRow(platform::TableView* table,
                                                          const platform::IndexPath& indexPath) {
    const qsizetype row = indexPath.row;
    if (table == m_installedAppTableView) {
        auto* cell = qobject_cast<AppMagInstalledCell*>(
            table->dequeueReusableCell(AppMagInstalledCell::kReuseIdentifier));
        // callBack is set on new cells alone, as a reused one still has it from its creation.
        if (!cell) {
            cell = new AppMagInstalledCell(m_screenWidth);
            cell->callBack = this;
        }
        // If the list has become shorter than the table believes, a row past its end gets a cell
        // that is not filled, rather than a null pointer.
        if (row >= 0 && row < m_lists.installed.size())
            cell->fill(m_lists.installed[row], row, logoFor(*m_lists.installed[row]));
        return cell;
    }
    auto* cell = qobject_cast<AppMagCloudCell*>(
        table->dequeueReusableCell(AppMagCloudCell::kReuseIdentifier));
    if (!cell) {
        cell = new AppMagCloudCell(m_screenWidth);
        cell->callBack = this;
    }
    if (row >= 0 && row < m_lists.cloud.size())
        cell->fill(m_lists.cloud[row], logoFor(*m_lists.cloud[row]));
    return cell;
}

void AppMagViewController::didSelectRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) {
    table->deselectRow(indexPath, false);
    const bool installedPage = table == m_installedAppTableView;
    const QList<AppStoreLists::App>& list = installedPage ? m_lists.installed : m_lists.cloud;
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return;
    auto* detail = new AppDetailInfoVC;
    detail->appInfo = list[indexPath.row];
    // The page decides what the detail screen's button will do: an app from the installed page is
    // upgraded, one from the catalogue is installed.
    detail->appInfo->isAppInstall = installedPage;
    detail->callBack = this;
    // Set now because the detail screen's callback carries no app: onDetailInfoVCInstallBtnPress
    // works on whatever is stored here.
    m_currentInstallingApp = detail->appInfo;
    KivRazAvIvUIOps::pushToViewController(detail);
}

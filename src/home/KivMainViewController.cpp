/*
 * Runs the home page: builds its widgets, polls the router and the discovery on two timers, and
 * sends taps through the feature gate. Answers come back to connectionSucessed or
 * connectionFailed, which sort them by tag; the handlers write to Env, and the user mark and the
 * status scene are worked out from Env again. statusErrorCode links these parts:
 * updateMainPageInfo sets it, and the gate and the next user mark read it. The view has to be
 * loaded before viewDidLoad runs, since that hides and measures its widgets.
 */
#include "home/KivMainViewController.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/UserInfoReq.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "home/KivEntryTile.h"
#include "home/KivFeatureGate.h"
#include "home/KivHomeAnswers.h"
#include "home/KivRouterPictureAction.h"
#include "home/ToolViewController.h"
#include "platform/system/MainThread.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/View.h"
#include "shell/AppDelegate.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/ScreenFactory.h"
#include "shell/ShellFeatures.h"
#include "shell/widgets/KivCircleButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <utility>

namespace {

const QString kAdmin = QStringLiteral("admin");
const QString kDefaultRouterName = QStringLiteral("Dravonel_Router");

// ---- layout, in points on a 320-point-wide screen ----
// Content starts under the status bar from system 7 on.
constexpr double kBarTop = platform::kSystemVersion >= 7.0 ? platform::kStatusBarHeight : 0.0;
constexpr double kUserIconSize = 34.0;
constexpr double kNameTop = 68.0;
constexpr double kRunTimeTop = 94.0;
constexpr double kCircleTop = 118.0;
constexpr double kCircleSize = 150.0;
constexpr double kRouterSize = 92.0;
constexpr double kNetworkSize = 38.0;
// The circle ends at 118 + 150 = 268, so this strip starts 10 points below it. A change to the
// circle's top or size has to move this as well.
constexpr double kSpeedTop = 278.0;
constexpr double kTileGap = 8.0;
constexpr double kInset = 12.0;

const QColor kInk(58, 74, 90);
const QColor kBlue(18, 140, 222);
const QColor kPaleText(255, 255, 255, 205);

// The blue upper part of the page and the light lower part.
class HomeBackdrop : public platform::View {
public:
    using View::View;
    // The height at which the blue part ends. It has to be set before the first paint, since 0
    // would leave the whole page in the light colour.
    double split = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient sky(0, 0, 0, split);
        sky.setColorAt(0.0, QColor(33, 166, 236));
        sky.setColorAt(1.0, QColor(10, 112, 196));
        p.fillRect(QRectF(0, 0, width(), split), sky);
        p.fillRect(QRectF(0, split, width(), height() - split), QColor(238, 242, 246));
    }
};

platform::ImageView* makeImage(QWidget* parent, const QString& name) {
    auto* view = new platform::ImageView(platform::imageNamed(name), parent);
    view->setContentMode(platform::ImageView::ContentMode::AspectFit);
    return view;
}

} // namespace

KivMainViewController::KivMainViewController(QObject* parent)
    : ViewController(parent) {
    platform::assertMainThread("KivMainViewController::KivMainViewController");
}

KivMainViewController::~KivMainViewController() {
    // The timers go first, so that no tick reaches a page being torn down.
    delete discoveryAndRefreshTimer;
    delete loadNetDataTimer;
}

void KivMainViewController::setHasSetNew(bool hasNew) {
    HomeServices::setHasSetNew(hasNew);
}

bool KivMainViewController::getHasSetNew() {
    return HomeServices::hasSetNew();
}

// ---- view ----

void KivMainViewController::loadView() {
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    const double h = screen.height();
    const double bottomHeight = h <= kShortScreenHeight ? kShortBottomHeight : kBottomHeight;
    // Used both for the backdrop's colour edge and for the top of bottomView, so the two meet on
    // short and tall screens alike.
    const double split = h - bottomHeight;

    auto* root = new HomeBackdrop;
    root->split = split;
    platform::setFrame(root, QRectF(0, 0, w, h));

    // ---- the bar: user, remote mark, settings ----
    userIconBtn = new KivCircleButton(root);
    userIconBtn->setBorderColor(QColor(255, 255, 255));
    userIconBtn->setBorderSize(1.5);
    platform::setFrame(userIconBtn, QRectF(kInset, kBarTop + 5, kUserIconSize, kUserIconSize));
    connect(userIconBtn, &platform::Button::clicked, this,
            [this] { userIconBtnPress(userIconBtn); });
    // These two labels get no frame here. applyUserMark places them, because their height on the
    // bar depends on the user mark.
    userStatusLbl = platform::makeLabel(root, platform::boldSystemFont(15), Qt::white);
    bindLbl = platform::makeLabel(root, platform::systemFont(11), kPaleText);

    settingBtn = new platform::Button(root);
    settingBtn->setImage(platform::imageNamed(QStringLiteral("main_setting")));
    platform::setFrame(settingBtn, QRectF(w - 50, kBarTop, 44, 44));
    connect(settingBtn, &platform::Button::clicked, this, [this] { onSettingClick(); });
    setUpdateView = new platform::View(root);
    setUpdateView->setBackgroundColor(QColor(255, 76, 60));
    setUpdateView->setCornerRadius(4.5);
    setUpdateView->setBorder(1, Qt::white);
    // The badge lies over the settings button, so it must let presses through or that corner of
    // the button would be dead.
    platform::setUserInteractionEnabled(setUpdateView, false);
    platform::setFrame(setUpdateView, QRectF(w - 21, kBarTop + 10, 9, 9));
    platform::setHidden(setUpdateView, true);

    remoteView = new platform::View(root);
    // The left edge of this frame also limits the width of the user's labels in applyUserMark, so
    // its place stays reserved while the mark is hidden.
    platform::setFrame(remoteView, QRectF(w - 80, kBarTop + 12, 28, 20));
    auto* cloud = makeImage(remoteView, QStringLiteral("main_remote"));
    platform::setFrame(cloud, QRectF(0, 0, 28, 20));
    platform::setHidden(remoteView, true);

    // ---- name and run time ----
    routerNameLbl =
        platform::makeLabel(root, platform::boldSystemFont(18), Qt::white, Qt::AlignHCenter);
    platform::setFrame(routerNameLbl, QRectF(30, kNameTop, w - 60, 24));
    const QFont small = platform::systemFont(12);
    const QFont number = platform::boldSystemFont(13);
    // The seven labels of the run-time row get texts but no frames: fixTimeWidth measures the
    // texts and sets the positions.
    runTimeLbl = platform::makeLabel(root, small, kPaleText);
    runTimeLbl->setText(platform::localized(QStringLiteral("main_run_time")));
    dayLbl = platform::makeLabel(root, number, Qt::white, Qt::AlignRight);
    dayNameLbl = platform::makeLabel(root, small, kPaleText);
    dayNameLbl->setText(platform::localized(QStringLiteral("main_run_time_day")));
    hourLbl = platform::makeLabel(root, number, Qt::white, Qt::AlignRight);
    hourNameLbl = platform::makeLabel(root, small, kPaleText);
    hourNameLbl->setText(platform::localized(QStringLiteral("main_run_time_hour")));
    minuteLbl = platform::makeLabel(root, number, Qt::white, Qt::AlignRight);
    minuteNameLbl = platform::makeLabel(root, small, kPaleText);
    minuteNameLbl->setText(platform::localized(QStringLiteral("main_run_time_minute")));
    for (platform::Label* l : {dayLbl.data(), hourLbl.data(), minuteLbl.data()})
        l->setText(QStringLiteral("0"));

    // ---- the status scene: internet, line, circle with the router ----
    const double cx = w / 2;
    // The vertical centre of the circle, 118 + 75 = 193. The network icon, the line and the router
    // button are all aligned to it.
    const double cy = kCircleTop + kCircleSize / 2;
    mainCircleImg = makeImage(root, QStringLiteral("main_circle_bg_blue"));
    platform::setFrame(mainCircleImg,
                       QRectF(cx - kCircleSize / 2, kCircleTop, kCircleSize, kCircleSize));
    networkImg = new platform::Button(root);
    networkImg->setBackgroundImage(platform::imageNamed(QStringLiteral("main_circle_net_green")));
    platform::setFrame(networkImg, QRectF(16, cy - kNetworkSize / 2, kNetworkSize, kNetworkSize));
    connect(networkImg, &platform::Button::clicked, this, [this] { netWorkIconBtnPress(); });
    // On a 320-point screen the line starts at 16 + 38 + 3 = 57 and the circle's frame at 85. The
    // line is 34 wide, so it runs 6 points into that frame and leaves no gap before the circle.
    const double lineLeft = 16 + kNetworkSize + 3;
    leftLineImg = makeImage(root, QStringLiteral("main_circle_line.png"));
    leftLineImg->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    platform::setFrame(leftLineImg,
                       QRectF(lineLeft, cy - 2, cx - kCircleSize / 2 + 6 - lineLeft, 4));
    // The button has no picture yet; setRouterPicture gives it one, chosen by the stored model.
    routerBtn = new platform::Button(root);
    platform::setFrame(
        routerBtn, QRectF(cx - kRouterSize / 2, cy - kRouterSize / 2, kRouterSize, kRouterSize));
    connect(routerBtn, &platform::Button::clicked, this, [this] { routerIconBtnPress(); });
    // Created after the router button, whose corner it overlaps, so that it is drawn on top.
    errorImgView = makeImage(root, QStringLiteral("main_circle_icon_error"));
    platform::setFrame(errorImgView, QRectF(cx + 38, kCircleTop + 14, 28, 28));
    errorTextLbl =
        platform::makeLabel(root, platform::boldSystemFont(14), Qt::white, Qt::AlignHCenter);
    errorTextLbl->setNumberOfLines(2);
    // The error text takes the same strip as the speeds. drawScene shows one or the other, never
    // both.
    platform::setFrame(errorTextLbl, QRectF(24, kSpeedTop, w - 48, 40));

    // ---- speeds ----
    const QFont speedFont = platform::boldSystemFont(24);
    const QFont unitFont = platform::systemFont(9);
    upXingImg = makeImage(root, QStringLiteral("main_speed_up"));
    upXingNumLbl = platform::makeLabel(root, speedFont, Qt::white);
    upXingKBSLbl = platform::makeLabel(root, unitFont, kPaleText);
    // The text has a line for the unit and one for each word of the caption, so the number of
    // lines changes with the language.
    upXingKBSLbl->setNumberOfLines(0);
    downXingImg = makeImage(root, QStringLiteral("main_speed_down"));
    downXingNumLbl = platform::makeLabel(root, speedFont, Qt::white);
    downXingKBSLbl = platform::makeLabel(root, unitFont, kPaleText);
    downXingKBSLbl->setNumberOfLines(0);
    const bool english = Env::isEnglish();
    // A null speed goes through the same formatting as a real one, so the labels have texts that
    // layoutSpeeds can measure before the first answer arrives.
    const auto up = KivHomeAnswers::speedTexts(
        QString(), platform::localized(QStringLiteral("upload_speed")), english);
    upXingNumLbl->setText(up.first);
    upXingKBSLbl->setText(up.second);
    const auto down = KivHomeAnswers::speedTexts(
        QString(), platform::localized(QStringLiteral("download_speed")), english);
    downXingNumLbl->setText(down.first);
    downXingKBSLbl->setText(down.second);

    // ---- the lower part: devices, then the tiles ----
    bottomView = new platform::View(root);
    platform::setFrame(bottomView, QRectF(0, split, w, bottomHeight));
    const double inner = w - 2 * kInset;
    const double cardHeight = bottomHeight > kShortBottomHeight ? 52.0 : 40.0;
    terminalBtn = new platform::Button(bottomView);
    terminalBtn->setBackgroundColor(Qt::white);
    terminalBtn->setBackgroundColor(QColor(222, 232, 242), platform::Button::Highlighted);
    terminalBtn->setCornerRadius(10);
    platform::setFrame(terminalBtn, QRectF(kInset, 10, inner, cardHeight));
    connect(terminalBtn, &platform::Button::clicked, this,
            [this] { onMainPageTerminalBntPress(); });
    auto* devicesIcon = makeImage(terminalBtn, QStringLiteral("main_entry_devices"));
    // The icon, caption, number and chevron on this card all refuse interaction, so that a press
    // on them reaches terminalBtn.
    platform::setUserInteractionEnabled(devicesIcon, false);
    platform::setFrame(devicesIcon, QRectF(14, (cardHeight - 28) / 2, 28, 28));
    auto* devicesCaption = platform::makeLabel(terminalBtn, platform::systemFont(15), kInk);
    devicesCaption->setText(platform::localized(QStringLiteral("main_entry_devices")));
    platform::setUserInteractionEnabled(devicesCaption, false);
    platform::setFrame(devicesCaption, QRectF(52, 0, inner - 140, cardHeight));
    promptNumLbl =
        platform::makeLabel(terminalBtn, platform::boldSystemFont(22), kBlue, Qt::AlignRight);
    promptNumLbl->setText(QStringLiteral("0"));
    platform::setUserInteractionEnabled(promptNumLbl, false);
    platform::setFrame(promptNumLbl, QRectF(inner - 90, 0, 60, cardHeight));
    auto* chevron = makeImage(terminalBtn, QStringLiteral("main_chevron"));
    platform::setUserInteractionEnabled(chevron, false);
    platform::setFrame(chevron, QRectF(inner - 24, (cardHeight - 14) / 2, 8, 14));

    const double gridTop = 10 + cardHeight + kTileGap;
    const double tileW = (inner - 2 * kTileGap) / 3;
    // Two rows share what is left under the device card, less the gap between them and a margin of
    // 10 at the bottom.
    const double tileH = (bottomHeight - gridTop - 10 - kTileGap) / 2;
    // Places a tile by its index, three to a row. Index 4 is row 1, column 1; on a 320-point
    // screen a tile is (296 - 16) / 3 = 93.3 wide, so that one starts at x = 12 + 93.3 + 8 =
    // 113.3.
    auto tileFrame = [&](int index) {
        const int row = index / 3;
        const int col = index % 3;
        return QRectF(kInset + col * (tileW + kTileGap), gridTop + row * (tileH + kTileGap), tileW,
                      tileH);
    };
    // One tile: the member that receives the button, the name its icon and caption are looked up
    // by, and the method a press calls. The order in the table is the order on the page.
    struct Entry {
        QPointer<platform::Button>* button;
        const char* name;
        void (KivMainViewController::*press)();
    };
    const Entry entries[] = {
        {&fileMagBtn, "storage", &KivMainViewController::onMainPageFileMagBntPress},
        {&appMagBtn, "apps", &KivMainViewController::onMainPageAppMagBntPress},
        {&healthServiceBtn, "health", &KivMainViewController::onMainPageHealthServiceBtnPress},
        {&checkSpeedBtn, "speed", &KivMainViewController::onCheckSpeedBtnPress},
        {&routerStatusBtn, "info", &KivMainViewController::onMainPageRouterStatusBntPress},
        {&toolsBtn, "tools", &KivMainViewController::settingBtnPress},
    };
    // The count has to match the table above, and tileH allows for two rows only, so a seventh
    // entry needs both changed.
    for (int i = 0; i < 6; ++i) {
        // One key serves as picture name and as caption key: "storage" gives "main_entry_storage"
        // for both.
        const QString key = QStringLiteral("main_entry_") + QLatin1String(entries[i].name);
        auto* tile = new KivEntryTile(key, key, bottomView);
        platform::setFrame(tile, tileFrame(i));
        *entries[i].button = tile;
        connect(tile, &platform::Button::clicked, this, entries[i].press);
    }

    setView(root);
}

void KivMainViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    platform::setHidden(errorImgView, true);
    platform::setHidden(errorTextLbl, true);
    statusErrorCode = 0;
    popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    // Makes this page the receiver of the answers; it has to be set before the timers start
    // sending requests.
    m_api->setCallBack(this);
    m_poll.isLoading = false;
    // Both layouts measure label texts, which loadView has already filled with zeros, so the page
    // is in order before any answer.
    fixTimeWidth();
    layoutSpeeds();
    // The check keeps an existing timer if the view is loaded a second time; a second timer would
    // double the requests.
    if (!discoveryAndRefreshTimer)
        discoveryAndRefreshTimer =
            platform::makeRepeatingTimer(kDiscoveryPollMs, this, [this] { discoveryAndUpdate(); });
    m_poll.loadCount = 0;
    if (!loadNetDataTimer)
        loadNetDataTimer =
            platform::makeRepeatingTimer(kStatusPollMs, this, [this] { loadNetData(); });
    // Both timers go on ticking while another screen covers the page: viewWillDisappear cancels
    // requests but does not stop them.
    discoveryAndRefreshTimer->start();
    loadNetDataTimer->start();
}

void KivMainViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // A failed profile request left the placeholder stored as the nickname. It is removed here,
    // before updateUserStatusMark evaluates the mark again. The exchange clears the flag, so one
    // failure leads to one clean-up, and a real nickname is left alone.
    if (std::exchange(m_profileWanted, false) &&
        Env::sharedEnv().getTextForKey(SettingsKeys::kRidIrurNickname) ==
            QLatin1String(KivUserMark::kNicknamePlaceholder))
        Env::sharedEnv().removeItemForKey(SettingsKeys::kRidIrurNickname);
    loadRouterStatusInfo();
    loadRouterBaseInfo();
    updateUserStatusMark();
    setRouterPicture(
        KivStatusScene::routerPicture(Env::sharedEnv().getTextForKey(SettingsKeys::kModel)));
    setCanSkipMainView(false);
}

void KivMainViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The requests cancelled below must not leave the poll marked as loading when the page comes
    // back.
    m_poll.isLoading = false;
    if (m_api) {
        // A status request carries a different tag on the local network and through the relay, so
        // both are cancelled.
        m_api->cancelRequestWithTag(RequestTag::kRouterStatus.local);
        m_api->cancelRequestWithTag(RequestTag::kRouterStatus.relayed);
        // The count has to be read before the cancel. Only a request really in flight is reported
        // as withdrawn, which keeps it apart from a failed one.
        if (m_api->requestCountWithTag(RequestTag::kPortrait) > 0)
            m_portraitRetry.withdrawn();
        m_api->cancelRequestWithTag(RequestTag::kPortrait);
    }
}

// ---- timers and requests ----

void KivMainViewController::discoveryAndUpdate() {
    if (m_api)
        m_api->discoveryRouter();
    // The discovery's result comes in through discoveryAnswer, so the mark is built from what Env
    // holds at this moment.
    updateUserStatusMark();
}

void KivMainViewController::loadNetData() {
    Env& env = Env::sharedEnv();
    const bool hasToken = !env.token().isEmpty();
    const bool remote = env.isRemoteMode();
    // m_poll decides whether this tick sends a request. Its isLoading flag is cleared by every
    // answer or failure and set by networkNotAvailable.
    if (m_poll.tick(hasToken, remote, VuzAvuruzApi::getNetState()))
        loadRouterStatusInfo();
}

void KivMainViewController::loadRouterStatusInfo() {
    // Without a token nothing is sent, so callers need not check the sign-in first.
    if (m_api && !Env::sharedEnv().token().isEmpty())
        m_api->getRouterState();
}

void KivMainViewController::loadRouterBaseInfo() {
    if (m_api && !Env::sharedEnv().token().isEmpty())
        m_api->getRouterBaseInfo();
}

// ---- user mark, scene, badge ----

void KivMainViewController::updateUserStatusMark() {
    // Evaluated with the code of the previous pass, because the mark comes before the scene here.
    // updateMainPageInfo below finds the new code and corrects the bind text.
    m_userMark = KivUserMark::evaluate(KivUserMark::Input::fromEnv(statusErrorCode));
    if (m_userMark.askProfile) {
        if (m_api)
            m_api->getUserInfo();
        // The placeholder holds the nickname's place until profileAnswer stores a real one. After
        // a failed request viewWillAppear takes it out again.
        Env::sharedEnv().updateObject(QString::fromLatin1(KivUserMark::kNicknamePlaceholder),
                                      SettingsKeys::kRidIrurNickname);
    }
    QImage portrait;
    if (!m_userMark.portraitKey.isEmpty()) {
        // The disk cache is tried first; the portrait is requested only when no picture is found
        // there.
        portrait = platform::ImageCache::shared().imageFromDiskCache(m_userMark.portraitKey);
        if (portrait.isNull())
            askPortrait();
    }
    if (isViewLoaded()) {
        // applyUserMark sets the standard head picture, so the cached portrait has to follow it or
        // it would be replaced at once.
        applyUserMark();
        if (!portrait.isNull())
            setUserHead(portrait, false);
    }
    updateMainPageInfo();
    showSetUpdateView();
}

void KivMainViewController::askPortrait() {
    // This runs on every discovery tick as long as no portrait is cached, so the retry rule has to
    // hold back requests between failures.
    if (!m_api || !m_portraitRetry.shouldAsk(m_userMark.portraitKey))
        return;
    // A request that could not even be started counts as a failure and goes through the same
    // waiting time.
    if (!m_api->getUserPortrait(m_userMark.portraitRequestId))
        portraitFailed();
}

void KivMainViewController::portraitFailed() {
    const KivRetryBackoff::Wait wait = m_portraitRetry.failed();
    // Passes the turn number back when the time is up, so that m_portraitRetry can tell which wait
    // has ended.
    platform::runAfter(wait.ms, this, [this, turn = wait.turn] { m_portraitRetry.waited(turn); });
}

void KivMainViewController::applyUserMark() {
    const KivUserMark& m = m_userMark;
    userIconBtn->setEnabled(m.iconEnabled);
    setUserHead(platform::imageNamed(m.headPicture), m.headIsDisabledState);
    userStatusLbl->setText(m.labelText);
    const double left = kInset + kUserIconSize + 8;
    // The labels end 4 points before the remote mark. On a 320-point screen that is 240 - 4 = 236,
    // and with a left edge of 12 + 34 + 8 = 54 they are 182 wide.
    const double right = platform::frame(remoteView).left() - 4;
    platform::setFrame(userStatusLbl, QRectF(left, kBarTop + m.labelOffset, right - left, 20));
    platform::setFrame(bindLbl, QRectF(left, kBarTop + m.labelOffset + 20, right - left, 14));
    platform::setHidden(bindLbl, !m.bindShown);
    bindLbl->setText(m.bindText);
    platform::setHidden(remoteView, !m.remoteShown);
}

// Sets the picture for one button state only, so the caller has to name the state in which the
// icon is going to be shown.
void KivMainViewController::setUserHead(const QImage& image, bool disabledState) {
    userIconBtn->setBackgroundImage(image, disabledState ? platform::Button::Disabled
                                                         : platform::Button::Normal);
}

void KivMainViewController::updateMainPageInfo() {
    m_scene = KivStatusScene::evaluate(KivStatusScene::Input::fromEnv());
    // Set even when no view is loaded, since the gate and the next user mark depend on it.
    statusErrorCode = m_scene.code;
    // The bind label says what this pass found, not what the pass before did.
    m_userMark.bindText = KivUserMark::bindTextFor(statusErrorCode);
    if (!isViewLoaded())
        return;
    bindLbl->setText(m_userMark.bindText);
    // Another router's figures never stand for the one the page now speaks
    // for (another router related, or the account's router left for the one
    // at home): the page starts from none until that router answers.
    if (KivHomeAnswers::figuresOfAnotherRouter(m_figuresRouter, KivHomeAnswers::reachedRouter())) {
        // An empty answer yields zero devices, zero run time and the texts of a missing speed,
        // which are the same figures the page starts with.
        showFigures(KivHomeAnswers::statusTexts(QVariantMap(), Env::isEnglish()));
        // With no figures router left, the next pass finds nothing to replace and does not reset
        // the page again.
        m_figuresRouter.clear();
    }
    const QString name = Env::sharedEnv().getTextForKey(SettingsKeys::kRouterName);
    // Only a name that was never stored gets the default; an empty stored name is shown as it is.
    routerNameLbl->setText(name.isNull() ? kDefaultRouterName : name);
    // An answer may carry an empty device count, which statusTexts passes on because it replaces
    // only a missing one. It is shown as 0 from here on.
    if (promptNumLbl->text().isEmpty() || promptNumLbl->text() == QLatin1String(" "))
        promptNumLbl->setText(QStringLiteral("0"));
    setRouterPicture(
        KivStatusScene::routerPicture(Env::sharedEnv().getTextForKey(SettingsKeys::kModel)));
    drawScene();
}

void KivMainViewController::drawScene() {
    const bool normal = m_scene.errorCount == 0;
    platform::setHidden(errorTextLbl, normal);
    platform::setHidden(errorImgView, normal);
    errorTextLbl->setText(m_scene.text());
    // Without an error the icon is hidden, so its old picture can stay.
    if (!normal)
        errorImgView->setImage(platform::imageNamed(m_scene.iconPicture()));
    mainCircleImg->setImage(platform::imageNamed(m_scene.circlePicture()));
    networkImg->setBackgroundImage(platform::imageNamed(m_scene.networkPicture()));
    leftLineImg->setImage(platform::imageNamed(m_scene.linePicture()));
    routerBtn->setEnabled(true);
    // The speeds take turns with the error text in the same strip, so their visibility is the
    // exact opposite of the two error views above.
    for (QWidget* v : {static_cast<QWidget*>(upXingImg), static_cast<QWidget*>(upXingNumLbl),
                       static_cast<QWidget*>(upXingKBSLbl), static_cast<QWidget*>(downXingNumLbl),
                       static_cast<QWidget*>(downXingImg), static_cast<QWidget*>(downXingKBSLbl)})
        platform::setHidden(v, !normal);
}

void KivMainViewController::setRouterPicture(const QString& name) {
    // The name is kept even when there is no button yet to show the picture on.
    m_routerPicture = name;
    if (routerBtn)
        routerBtn->setBackgroundImage(platform::imageNamed(name));
}

void KivMainViewController::showSetUpdateView() {
    if (setUpdateView)
        platform::setHidden(setUpdateView, !settingsBadgeShown());
}

bool KivMainViewController::settingsBadgeShown() const {
    // Two independent reasons light the badge: the comparison of the stored versions gives -1, or
    // the flag behind getHasSetNew is set.
    return Env::upgradeCompare(Env::sharedEnv().getTextForKey(SettingsKeys::kNewVersion),
                               Env::sharedEnv().getTextForKey(SettingsKeys::kOldVersion)) == -1 ||
           getHasSetNew();
}

void KivMainViewController::fixTimeWidth() {
    if (!isViewLoaded())
        return;
    // Each label as wide as its text plus a margin, the row centred.
    struct Part {
        platform::Label* label;
        double margin;
    };
    const Part parts[] = {{runTimeLbl, 3},  {dayLbl, 5},    {dayNameLbl, 5},   {hourLbl, 5},
                          {hourNameLbl, 5}, {minuteLbl, 5}, {minuteNameLbl, 5}};
    double total = 0;
    for (const Part& part : parts)
        total += XolUtils::getLabelWidth(part.label) + part.margin;
    // Half of what the row leaves free goes to its left: a row 200 wide on a 320-point page starts
    // at x = 60.
    double x = (platform::bounds(view()).width() - total) / 2;
    for (const Part& part : parts) {
        // Must be the same sum as in the first loop, or the row would no longer be centred.
        const double width = XolUtils::getLabelWidth(part.label) + part.margin;
        platform::setFrame(part.label, QRectF(x, kRunTimeTop, width, 18));
        x += width;
    }
}

void KivMainViewController::layoutSpeeds() {
    // Arrow, number and unit as one group, centred in each half of the page.
    const double w = platform::bounds(view()).width();
    auto place = [&](platform::ImageView* arrow, platform::Label* num, platform::Label* unit,
                     double centerX) {
        const double numW = XolUtils::getLabelWidth(num) + 2;
        const QSizeF unitSize = platform::Label::textSize(unit->text(), unit->font());
        // Arrow 16, gap 4, number, gap 4, unit. With a number 40 wide and a unit 20 wide the group
        // takes 84; centred on x = 80 it puts the arrow at 38, the number at 58 and the unit at
        // 102.
        const double groupW = 16 + 4 + numW + 4 + unitSize.width();
        double x = centerX - groupW / 2;
        const double mid = kSpeedTop + 22;
        platform::setFrame(arrow, QRectF(x, mid - 8, 16, 16));
        x += 20;
        platform::setFrame(num, QRectF(x, mid - 16, numW, 32));
        x += numW + 4;
        // The unit's frame is 2 points wider than its measured text; the group width leaves this
        // out, so it does not shift the centre.
        platform::setFrame(
            unit, QRectF(x, mid - unitSize.height() / 2, unitSize.width() + 2, unitSize.height()));
    };
    // The centres of the left and right halves: 80 and 240 on a 320-point page.
    place(upXingImg, upXingNumLbl, upXingKBSLbl, w / 4);
    place(downXingImg, downXingNumLbl, downXingKBSLbl, w * 3 / 4);
}

// ---- the feature gate and the entries ----

bool KivMainViewController::isRouterSleep() {
    // Uses the code of the last updateMainPageInfo and sends no request of its own.
    if (statusErrorCode != KivStatusScene::RouterAsleep)
        return false;
    return KivFeatureGate::perform(KivFeatureGate::Step::SleepWake);
}

bool KivMainViewController::isRouterUnNomal() {
    // The common check before an entry opens. True means the press has been used up by another
    // screen or a toast, and the caller must return without opening its own.
    const auto step = KivFeatureGate::decideHome(KivFeatureGate::Input::fromEnv(statusErrorCode));
    if (step == KivFeatureGate::Step::SleepWake)
        return isRouterSleep();
    const bool acted = KivFeatureGate::perform(step);
    // Besides the toast, the press asks for the status at once, so a router that is back can
    // answer before the next poll.
    if (step == KivFeatureGate::Step::Unreachable)
        loadRouterStatusInfo();
    return acted;
}

// Takes the factory method and not a finished screen, so a screen is created only after the gate
// has let the press through.
void KivMainViewController::pushBehindGate(platform::ViewController* (ScreenFactory::*make)()) {
    if (!isRouterUnNomal())
        KivRazAvIvUIOps::pushToViewController((ScreenFactory::shared().*make)());
}

// True means a side panel was open and the press was spent on closing it, so the caller must do
// nothing more.
bool KivMainViewController::closesOpenPanel() {
    if (KivRazAvIvUIOps::sideNavIsRootView())
        return false;
    KivRazAvIvUIOps::sideNavToRight();
    return true;
}

void KivMainViewController::netWorkIconBtnPress() {
    if (isRouterUnNomal())
        return;
    // Without the stored WAN flag a press on the network icon has no effect beyond the gate.
    if (Env::sharedEnv().getBoolForKey(SettingsKeys::kHasWan))
        KivRazAvIvUIOps::pushToViewController(ScreenFactory::shared().makeSettingInternetVC());
}

void KivMainViewController::routerIconBtnPress() {
    if (isRouterUnNomal())
        return;
    // The stored error is the digit that storeStatus derived from the answer's network fields;
    // together with the status code it picks the screen that fits the fault.
    const auto action = KivRouterPictureAction::decide(
        statusErrorCode, Env::sharedEnv().getTextForKey(SettingsKeys::kRouterNetworkError));
    ScreenFactory& screens = ScreenFactory::shared();
    using S = KivRouterPictureAction::Screen;
    switch (action.screen) {
    // No screen fits this case, so the user gets only a text, looked up in the table the action
    // names.
    case S::None:
        KivRazAvIvUIOps::showToastMessage(platform::localized(action.toastKey, action.toastTable));
        break;
    case S::WanSettings:
        KivRazAvIvUIOps::pushToViewController(screens.makeSettingInternetVC());
        break;
    case S::WifiSettings:
        KivRazAvIvUIOps::pushToViewController(screens.makeSettingWifiVC());
        break;
    case S::FormatDisk:
        KivRazAvIvUIOps::pushToViewController(screens.makeSettingRouterSysVC(kFormatDiskAction));
        break;
    case S::RouterInfo:
        WeLog::output(__FILE__, __LINE__, QStringLiteral("statusErrorCode:%1"),
                      QString::number(statusErrorCode));
        KivRazAvIvUIOps::pushToViewController(screens.makeKivRouterStatusViewController());
        break;
    }
}

void KivMainViewController::settingBtnPress() {
    // The order matters: with a panel open the press only closes it, and the gate is not asked, so
    // no repair screen opens on top.
    if (closesOpenPanel() || isRouterUnNomal())
        return;
    KivRazAvIvUIOps::pushToViewController(new ToolViewController);
}

void KivMainViewController::userIconBtnPress(QWidget* sender) {
    Env& env = Env::sharedEnv();
    if (!env.isLogined()) {
        AppDelegate* app = AppDelegate::shared();
        // The features object may not be set; the press then does nothing.
        if (app && app->features())
            KivRazAvIvUIOps::pushToViewController(app->features()->makeLoginScreen());
        return;
    }
    const QString account = Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount);
    // The binding screen opens only for a named account other than "admin", and only when the
    // pressed widget carries tag 0.
    if (!account.isNull() && account != kAdmin && sender && platform::tag(sender) == 0)
        KivRazAvIvUIOps::pushToViewController(ScreenFactory::shared().makePersonalBindDeviceVC());
}

void KivMainViewController::onCheckSpeedBtnPress() {
    pushBehindGate(&ScreenFactory::makeKivCheckSpeedViewController);
}

void KivMainViewController::onSettingClick() {
    pushBehindGate(&ScreenFactory::makeKivSettingViewController);
}

void KivMainViewController::onMainPageFileMagBntPress() {
    if (isRouterUnNomal())
        return;
    if (Env::sharedEnv().getBoolForKey(SettingsKeys::kHasDiskOrUsb)) {
        KivRazAvIvUIOps::pushToViewController(
            ScreenFactory::shared().makeKivFileMngViewController());
        return;
    }
    // Asks for the status along with the toast and does not wait for the next poll.
    loadRouterStatusInfo();
    KivRazAvIvUIOps::showToastForKey("totast_no_usb");
}

void KivMainViewController::onMainPageHealthServiceBtnPress() {
    pushBehindGate(&ScreenFactory::makeHealthServiceViewController);
}

void KivMainViewController::onMainPageRouterStatusBntPress() {
    pushBehindGate(&ScreenFactory::makeKivRouterStatusViewController);
}

void KivMainViewController::onMainPageAppMagBntPress() {
    // An open panel is closed first; a second press is needed to open the screen.
    if (!closesOpenPanel())
        pushBehindGate(&ScreenFactory::makeAppMagViewController);
}

void KivMainViewController::onMainPageTerminalBntPress() {
    if (!closesOpenPanel())
        pushBehindGate(&ScreenFactory::makeKivTerminalViewController);
}

// ---- answers ----

void KivMainViewController::connectionSucessed(const platform::HttpRequest& request) {
    // Whatever the answer belongs to, its arrival ends the loading state, so the next tick is not
    // held back by it.
    m_poll.isLoading = false;
    // These three go before the common error check because their handlers deal with failures
    // themselves: a refused portrait has to start the retry wait, and a refused profile has to be
    // remembered.
    switch (request.tag) {
    case RequestTag::kDiscovery:
        discoveryAnswer(request);
        return;
    case RequestTag::kPortrait:
        portraitAnswer(request);
        return;
    case RequestTag::kUserInfo:
        profileAnswer(request);
        return;
    default:
        break;
    }
    if (XolUtils::handleResponseError(request, false))
        return;
    switch (request.tag) {
    case RequestTag::kRouterStatus.local:
    case RequestTag::kRouterStatus.relayed: {
        if (request.statusCode != 200)
            break;
        // A body that is no JSON object is dropped, so the stored state and the figures on the
        // page stay as they were.
        if (const auto answer = XolUtils::jsonObject(XolUtils::handleResponseString(request)))
            parseRespResult(*answer);
        break;
    }
    case RequestTag::kRouterBaseInfo.local:
    case RequestTag::kRouterBaseInfo.relayed:
        baseInfoAnswer(request);
        break;
    default:
        break;
    }
}

void KivMainViewController::connectionFailed(const platform::HttpRequest& request) {
    m_poll.isLoading = false;
    if (request.tag == RequestTag::kDiscovery) {
        // After this reachedRouter has no value on the local network. The figures stay on the
        // page, since an unknown router is not taken for another one.
        Env::sharedEnv().removeItemForKey(SettingsKeys::kDiscoveryRouter);
    } else if (request.tag == RequestTag::kUserInfo) {
        // Remembered until the page next appears, when viewWillAppear removes the placeholder
        // nickname.
        m_profileWanted = true;
        if (userStatusLbl)
            userStatusLbl->setText(
                Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount));
    } else if (request.tag == RequestTag::kPortrait) {
        portraitFailed();
    }
}

void KivMainViewController::networkNotAvailable() {
    // Stays set until an answer or a failure comes in or the page disappears, each of which clears
    // it.
    m_poll.isLoading = true;
}

void KivMainViewController::parseRespResult(const QVariantMap& answer) {
    KivHomeAnswers::storeStatus(answer);
    if (isViewLoaded()) {
        showFigures(KivHomeAnswers::statusTexts(answer, Env::isEnglish()));
        // Remembers whose figures are on the page for the check in updateMainPageInfo. An answer
        // without a MAC leaves this null, and that check then lets the figures stand.
        m_figuresRouter = KivHomeAnswers::text(answer, "mac");
        m_statusShown = true;
    }
    // Has to be asked before the MAC is stored below, since a stored MAC equal to the answer's
    // gives null. For the same reason the toast appears once for a change and not with every poll.
    const QString mac = KivHomeAnswers::newBoundRouter(answer);
    if (!mac.isNull()) {
        loadRouterBaseInfo();
        KivRazAvIvUIOps::showToastMessage(
            platform::localized(QStringLiteral("prompt_totast_use_new_relate_router")) +
            KivHomeAnswers::text(answer, "name"));
        // Stored before updateMainPageInfo runs. Through the relay that method would otherwise
        // still see the old bound router and reset the figures that have just been drawn.
        Env::sharedEnv().updateObject(mac, SettingsKeys::kRidIrurBindRouterMac);
        // The bind label and the scene say so at once, not at the next tick.
        updateMainPageInfo();
    }
}

void KivMainViewController::showFigures(const KivHomeAnswers::StatusTexts& t) {
    promptNumLbl->setText(t.devices);
    dayLbl->setText(QString::number(t.days));
    hourLbl->setText(QString::number(t.hours));
    minuteLbl->setText(QString::number(t.minutes));
    // Has to follow the new texts: going from 9 to 10 hours makes a label wider and shifts the
    // whole row.
    fixTimeWidth();
    upXingNumLbl->setText(t.upNumber);
    upXingKBSLbl->setText(t.upUnit);
    downXingNumLbl->setText(t.downNumber);
    downXingKBSLbl->setText(t.downUnit);
    // The same holds for the speeds, whose groups are centred by the width of their texts.
    layoutSpeeds();
}

void KivMainViewController::baseInfoAnswer(const platform::HttpRequest& request) {
    // Only a JSON object speaks about the router: anything else (a portal's
    // page, a cut answer) would otherwise pass for "every ability, no model".
    if (request.statusCode != 200)
        return;
    if (const auto answer = XolUtils::jsonObject(XolUtils::handleResponseString(request)))
        Env::sharedEnv().updateRouterBaseStatus(*answer);
}

void KivMainViewController::discoveryAnswer(const platform::HttpRequest& request) {
    bool saved;
    // A reply with another status counts as no router found, just like a failed connection. Either
    // way a failed write is only logged.
    if (request.statusCode == 200)
        saved = KivHomeAnswers::storeDiscovery(request.responseString());
    else
        saved = Env::sharedEnv().removeItemForKey(SettingsKeys::kDiscoveryRouter);
    if (!saved)
        WeLog::output(__FILE__, __LINE__, QStringLiteral("save router info fail"));
}

void KivMainViewController::portraitAnswer(const platform::HttpRequest& request) {
    if (request.statusCode != 200) {
        portraitFailed();
        return;
    }
    const QByteArray bytes = request.responseData;
    const QImage picture = platform::ImageLoader::decode(bytes);
    // A reply of status 200 may still hold no picture. It starts the retry wait like a refused
    // one, and the icon falls back to the standard head.
    if (picture.isNull()) {
        portraitFailed();
        if (userIconBtn)
            setUserHead(platform::imageNamed(QStringLiteral("main_top_head_blue")), false);
        return;
    }
    m_portraitRetry.succeeded();
    if (userIconBtn)
        setUserHead(picture, false);
    const QString id = Env::sharedEnv().getTextForKey(SettingsKeys::kRidIrurPortraitId);
    // The portrait id is the cache key. Without one the picture is shown for now but not kept on
    // disk.
    if (id.isEmpty())
        return;
    platform::ImageCache& cache = platform::ImageCache::shared();
    // The earlier picture under this id is dropped first, so the new one takes its place.
    cache.removeImage(id);
    cache.storeImage(picture, id, bytes);
}

void KivMainViewController::profileAnswer(const platform::HttpRequest& request) {
    const QString text = XolUtils::handleResponseString(request);
    // Only the flag is set here; the label keeps the text it has.
    if (request.statusCode != 200 || text.isNull()) {
        m_profileWanted = true;
        return;
    }
    const QString account = Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount);
    const auto object = XolUtils::jsonObject(text);
    const bool readable = object.has_value();
    const QVariantMap answer = object.value_or(QVariantMap());
    // A missing or empty error_code counts as success, the same as "0".
    const QString code = KivHomeAnswers::text(answer, "error_code");
    // An unreadable or refused answer carries no nickname: the account is
    // shown, and nothing is stored that would pass for a nickname later.
    if (!readable || (!code.isEmpty() && code != QLatin1String("0"))) {
        m_profileWanted = true;
        if (userStatusLbl)
            userStatusLbl->setText(account);
        return;
    }
    const UserInfoReq profile(answer, account);
    const QString nickname = profile.nickname();
    // An empty nickname is not stored, so the placeholder stays in Env while the label below shows
    // the account.
    if (!nickname.isEmpty())
        Env::sharedEnv().updateObject(nickname, SettingsKeys::kRidIrurNickname);
    if (userStatusLbl)
        userStatusLbl->setText(nickname.isEmpty() ? account : nickname);
}

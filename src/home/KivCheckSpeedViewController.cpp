/*
 * Runs the speed test screen as a chain of queries: a tap sends the first, and each good answer
 * updates the dial and numbers and sends the next. The chain ends when an answer reports the end,
 * on an error, or when the user stops it. bIsChecking says whether a test is running and decides
 * whether an answer is used; bIsShowError, when true, keeps the next error code silent. loadView
 * builds the widgets, and viewDidLoad must follow, as it sets the first look and creates the m_api
 * that the queries need.
 */
#include "home/KivCheckSpeedViewController.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/RecordValue.h"
#include "core/RequestTag.h"
#include "core/XolUtils.h"
#include "home/KivHomeAnswers.h"
#include "home/KivSpeedDial.h"
#include "home/KivSpeedDialView.h"
#include "platform/system/MainThread.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/Window.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kRotationKey = QStringLiteral("rotationAnimation");

// ---- layout, in points ----
constexpr double kDialShare = 0.75;
constexpr double kDialGap = 18.0;
constexpr double kMarkRadiusShare = 0.76;
constexpr double kButtonWidth = 240.0;
constexpr double kButtonHeight = 44.0;
constexpr double kButtonBottom = 30.0;
constexpr double kMinPromptHeight = 30.0;

const QColor kGrey(140, 150, 160);
const QColor kArcGreen(33, 219, 85);

// The scale's marks in Mbit/s.
constexpr int kMarks[] = {0, 1, 2, 4, 8, 12, 20, 100};

// Each layer of the dial fills the same square, so rings, scale and needle share one centre
// without further placing.
platform::ImageView* makeDialImage(QWidget* parent, const char* name, double size) {
    auto* view = new platform::ImageView(platform::imageNamed(QLatin1String(name)), parent);
    view->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(view, QRectF(0, 0, size, size));
    return view;
}

} // namespace

KivCheckSpeedViewController::KivCheckSpeedViewController(QObject* parent)
    : ViewController(parent) {
    platform::assertMainThread("KivCheckSpeedViewController::KivCheckSpeedViewController");
}

KivCheckSpeedViewController::~KivCheckSpeedViewController() = default;

// Widgets are placed downwards from the title bar with y as the running position, except the
// button, which is measured from the bottom edge. The prompt gets the space left between the two.
void KivCheckSpeedViewController::loadView() {
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    const double h = screen.height();
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));
    auto* bar =
        new platform::TitleBar(root, platform::localized(QStringLiteral("check_speed_title")));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { backToMainView(); });

    // ---- the dial: rings, scale, arc, needle ----
    const double dial = std::round(w * kDialShare);
    circleView = new KivSpeedDialView(root);
    platform::setFrame(circleView,
                       QRectF((w - dial) / 2, platform::TitleBar::kHeight + kDialGap, dial, dial));
    outCircleImgBg = makeDialImage(circleView, "checkspeed_ring", dial);
    outCircleImg = makeDialImage(circleView, "checkspeed_ring_spin", dial);
    makeDialImage(circleView, "checkspeed_scale", dial);
    const QPointF middle(dial / 2, dial / 2);
    const double markRadius = KivSpeedDial::radius(dial) * kMarkRadiusShare;
    for (int mark : kMarks) {
        // The dial counts in kilobytes per second, and 1 Mbit/s is 1024 / 8 = 128 of them, so the
        // mark 8 stands at 1024. Using the same sweep function as the needle keeps the marks true
        // to it, whatever curve that function follows.
        const double angle =
            (KivSpeedDial::kStartAngle + KivSpeedDial::sweep(mark * 128.0)) * M_PI / 180.0;
        auto* label =
            platform::makeLabel(circleView, platform::systemFont(11), kGrey, Qt::AlignHCenter);
        label->setText(QString::number(mark));
        // Screen y grows downwards, so a growing angle runs clockwise. The label's 28 by 16 box is
        // then shifted by half its size to centre it on the point.
        const QPointF at = middle + QPointF(std::cos(angle), std::sin(angle)) * markRadius;
        platform::setFrame(label, QRectF(at.x() - 14, at.y() - 8, 28, 16));
    }
    auto* unit = platform::makeLabel(circleView, platform::systemFont(12), kGrey, Qt::AlignHCenter);
    unit->setText(QStringLiteral("Mbps"));
    platform::setFrame(unit, QRectF(middle.x() - 30, middle.y() + dial * 0.2, 60, 16));
    // Later children lie on top in Qt. Raising the arc puts it over rings, scale and numbers; the
    // needle is made after that, so it stays above the arc.
    circleView->arcWidget()->raise();
    handImgView = makeDialImage(circleView, "checkspeed_hand", dial);

    // ---- status, speeds, prompt, button ----
    double y = platform::frame(circleView).bottom() + 6;
    statusLbl = platform::makeLabel(root, platform::systemFont(15), platform::theme::textColor(),
                                    Qt::AlignHCenter);
    platform::setFrame(statusLbl, QRectF(16, y, w - 32, 22));
    y += 34;
    // The number and unit labels get no frame here, because their places depend on the width of
    // their texts; layoutSpeeds sets them.
    aveSpeLbl =
        platform::makeLabel(root, platform::boldSystemFont(26), platform::theme::textColor());
    aveSpeKBs = platform::makeLabel(root, platform::systemFont(13), kGrey);
    aveSpeKBs->setText(QStringLiteral("Kb/s"));
    aveSpeTextLbl = platform::makeLabel(root, platform::systemFont(13), kGrey, Qt::AlignHCenter);
    aveSpeTextLbl->setText(platform::localized(QStringLiteral("check_speed_average")));
    // The 34 here is the distance from the numbers down to the caption. layoutSpeeds subtracts the
    // same 34 to find the numbers' top again, so the two must change together.
    platform::setFrame(aveSpeTextLbl, QRectF(0, y + 34, w / 2, 18));
    maxSpeLbl =
        platform::makeLabel(root, platform::boldSystemFont(26), platform::theme::textColor());
    maxSpeKBs = platform::makeLabel(root, platform::systemFont(13), kGrey);
    maxSpeKBs->setText(QStringLiteral("Kb/s"));
    m_maxCaption = platform::makeLabel(root, platform::systemFont(13), kGrey, Qt::AlignHCenter);
    m_maxCaption->setText(platform::localized(QStringLiteral("check_speed_max")));
    platform::setFrame(m_maxCaption, QRectF(w / 2, y + 34, w / 2, 18));
    auto* divider = new platform::View(root);
    divider->setBackgroundColor(QColor(226, 230, 234));
    platform::setFrame(divider, QRectF(w / 2, y + 4, 1, 44));

    // On a screen 640 points high the button starts at 640 - 30 - 44 = 566.
    const double buttonTop = h - kButtonBottom - kButtonHeight;
    promptLbl = platform::makeLabel(root, platform::systemFont(12), kGrey, Qt::AlignHCenter);
    promptLbl->setNumberOfLines(0);
    promptLbl->setText(platform::localized(QStringLiteral("check_speed_prompt")));
    const double promptTop = y + 62;
    // With the button at 566, a prompt starting at 500 gets 58 points and shows; one starting at
    // 540 gets 18 and is hidden. The height can turn negative, hence the floor of 0 in the frame.
    const double promptHeight = buttonTop - 8 - promptTop;
    platform::setFrame(promptLbl, QRectF(24, promptTop, w - 48, std::max(promptHeight, 0.0)));
    // A short phone has no room for the hint above the button.
    platform::setHidden(promptLbl, promptHeight < kMinPromptHeight);
    checkBtn = new platform::Button(root);
    checkBtn->setTitleFont(platform::boldSystemFont(17));
    checkBtn->setTitleColor(Qt::white);
    platform::setFrame(checkBtn,
                       QRectF((w - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight));
    connect(checkBtn, &platform::Button::clicked, this, [this] { toCheckSpeedBtn(); });
    setView(root);
}

void KivCheckSpeedViewController::viewDidLoad() {
    platform::setHidden(outCircleImg, true);
    platform::setHidden(outCircleImgBg, false);
    bIsChecking = false;
    // Set before the average, because setAveSpeL lays out both numbers and measures this one as
    // well.
    maxSpeLbl->setText(QStringLiteral("0"));
    setAveSpeL(QStringLiteral("0"));
    circleView->setStrokeColor(kArcGreen);
    circleView->setLineWidth(KivSpeedDial::lineWidth(platform::mainScreenSize().width()));
    handImgView->setRotation(KivSpeedDial::kNeedleRest);
    statusLbl->setText(platform::localized(QStringLiteral("ckeck_speed_static")));
    checkBtn->setTitle(platform::localized(QStringLiteral("ckeck_speed_start")));
    checkBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("checkspeed_btn_start")));
    m_api = new VuzAvuruzApi(this);
    // Answers come back to this object through the ConnectionDelegate methods.
    m_api->setCallBack(this);
}

void KivCheckSpeedViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The first error after coming on screen passes silently.
    bIsShowError = true;
}

void KivCheckSpeedViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    cancelQuery();
}

void KivCheckSpeedViewController::cancelQuery() {
    // A query may be out under the local or the relayed tag, so both are cancelled. m_api exists
    // only from viewDidLoad on, so nothing may call this earlier.
    m_api->cancelRequestWithTag(RequestTag::kSpeedCheck.local);
    m_api->cancelRequestWithTag(RequestTag::kSpeedCheck.relayed);
}

// ---- looks ----

void KivCheckSpeedViewController::showIdle(const char* statusKey) {
    // Ring, dial and button go back to rest, but the average and maximum stay, so the result of a
    // finished test can still be read. Calling this while already idle just sets the same look
    // again.
    moveOutCircleImg(false);
    setCircleProgress(0);
    statusLbl->setText(platform::localized(QLatin1String(statusKey)));
    checkBtn->setTitle(platform::localized(QStringLiteral("ckeck_speed_start")));
    checkBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("checkspeed_btn_start")));
    bIsChecking = false;
}

void KivCheckSpeedViewController::showRunning() {
    moveOutCircleImg(true);
    statusLbl->setText(platform::localized(QStringLiteral("check_speed_doing")));
    checkBtn->setTitle(platform::localized(QStringLiteral("ckeck_speed_stop")));
    checkBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("checkspeed_btn_stop")));
    // From here on connectionSucessed passes answers to parseRespResult.
    bIsChecking = true;
}

void KivCheckSpeedViewController::moveOutCircleImg(bool spinning) {
    // Of the two ring images exactly one shows: the turning one during a test, the still one
    // otherwise.
    platform::setHidden(outCircleImg, !spinning);
    platform::setHidden(outCircleImgBg, spinning);
    if (spinning)
        startAnimation();
}

void KivCheckSpeedViewController::startAnimation() {
    // The animation runs for up to 400 seconds and may outlast the ring; the QPointer then turns
    // null and the step does nothing.
    QPointer<platform::ImageView> ring = outCircleImg;
    platform::animate(
        ring, kRotationKey, kTurns * kTurnSeconds,
        [ring](double progress) {
            // Progress runs from 0 to 1 over all 400 turns. At 0.00125 that is half a turn, so the
            // ring stands at 180 degrees; fmod drops the whole turns.
            if (ring)
                ring->setRotation(std::fmod(progress * kTurns, 1.0) * 360.0);
        },
        {}, platform::AnimationCurve::Linear);
}

void KivCheckSpeedViewController::setCircleProgress(double kbPerSecond) {
    // Arc and needle are both drawn from this one sweep, so they cannot disagree.
    m_sweep = KivSpeedDial::sweep(kbPerSecond);
    const double radius = KivSpeedDial::radius(platform::frame(circleView).width());
    // The spinning ring fills the dial, so its centre is the dial's centre in the dial's own
    // coordinates, even while the ring is hidden.
    circleView->setPath(KivSpeedDial::arcPath(platform::center(outCircleImg), radius, m_sweep));
    handImgView->setRotation(KivSpeedDial::needleAngle(m_sweep));
}

double KivCheckSpeedViewController::needleAngle() const {
    return handImgView->rotation();
}

void KivCheckSpeedViewController::setAveSpeL(const QString& text) {
    aveSpeLbl->setText(text);
    // Measured after the text is set, as the width follows the text. Setting aveSpeLbl directly
    // would leave the old width in place for the next layout.
    layoutConstraintForAveSpeLblWidth = XolUtils::getLabelWidth(aveSpeLbl) + 4;
    layoutSpeeds();
}

void KivCheckSpeedViewController::layoutSpeeds() {
    // Number and unit side by side, centred in each half, over the caption.
    const double w = platform::bounds(view()).width();
    const double top = platform::frame(aveSpeTextLbl).top() - 34;
    auto place = [top](platform::Label* number, double numberWidth, platform::Label* unit,
                       double centerX) {
        const double unitWidth = XolUtils::getLabelWidth(unit) + 2;
        // A number 50 wide and a unit 27 wide take 80 with the gap of 3. Around a centre of 100
        // the number starts at 60 and the unit at 113.
        const double x = centerX - (numberWidth + 3 + unitWidth) / 2;
        platform::setFrame(number, QRectF(x, top, numberWidth, 32));
        platform::setFrame(unit, QRectF(x + numberWidth + 3, top + 11, unitWidth, 18));
    };
    // A quarter and three quarters of the width are the middles of the two halves, the same halves
    // the captions span.
    place(aveSpeLbl, layoutConstraintForAveSpeLblWidth, aveSpeKBs, w / 4);
    place(maxSpeLbl, XolUtils::getLabelWidth(maxSpeLbl) + 4, maxSpeKBs, w * 3 / 4);
}

// ---- start and stop ----

void KivCheckSpeedViewController::toCheckSpeedBtn() {
    if (bIsChecking) {
        // The outstanding query goes too: a start right after must not leave
        // two chains of queries running side by side.
        cancelQuery();
        showIdle("ckeck_speed_static");
        return;
    }
    // The look first: a phone without network answers before the call returns.
    showRunning();
    // "1" starts a new measurement, while parseRespResult sends "0" to ask how it is going.
    // bIsChecking is read after the call because a callback run inside it may already have ended
    // the test.
    if (!m_api->checkRouterSpeed(QStringLiteral("1")) && bIsChecking)
        showIdle("ckeck_speed_finish");
}

void KivCheckSpeedViewController::backToMainView() {
    showIdle("ckeck_speed_finish");
    // Without a navigation controller there is nothing to pop, and only the look changes.
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

// ---- answers ----

void KivCheckSpeedViewController::connectionSucessed(const platform::HttpRequest& request) {
    const QString text = XolUtils::handleResponseString(request);
    // An answer without text ends the test without a message and also silences the next error
    // code.
    if (text.isEmpty()) {
        showIdle("ckeck_speed_finish");
        bIsShowError = true;
        return;
    }
    if (request.tag != RequestTag::kSpeedCheck.local &&
        request.tag != RequestTag::kSpeedCheck.relayed)
        return;
    const QString code = XolUtils::getResponseError(request);
    // No error code at all counts as success, just like one that starts with 0.
    if (code.isNull() || records::leadingInt(code) == 0) {
        // An answer that arrives after a stop must not move the dial or send another query. It
        // still counts as a success below, so the next error will be shown.
        if (bIsChecking) {
            // Text that is not a JSON object is treated as an empty answer.
            parseRespResult(XolUtils::jsonObject(text).value_or(QVariantMap()));
        }
        bIsShowError = false;
        return;
    }
    // Only the first error after a success speaks.
    if (!bIsShowError) {
        KivRazAvIvUIOps::showToastMessage(
            platform::localized(code, QStringLiteral("ErrorCodes"), QStringLiteral("")));
        bIsShowError = true;
    }
    // Nothing is outstanding any more: the test is over.
    if (bIsChecking)
        showIdle("ckeck_speed_finish");
}

void KivCheckSpeedViewController::parseRespResult(const QVariantMap& answer) {
    // Values are shown before the end is checked, so the last answer's average and maximum reach
    // the screen too.
    setCircleProgress(
        double(float(records::leadingDouble(KivHomeAnswers::text(answer, "download_speed")))));
    const auto average = KivSpeedDial::speedText(KivHomeAnswers::text(answer, "average_speed"));
    // The unit goes in before setAveSpeL, which measures it when placing the pair.
    aveSpeKBs->setText(average.unit);
    setAveSpeL(average.number);
    const auto most = KivSpeedDial::speedText(KivHomeAnswers::text(answer, "max_speed"));
    maxSpeLbl->setText(most.number);
    maxSpeKBs->setText(most.unit);
    // setAveSpeL laid out the row with the old maximum, so it has to be done again now that the
    // new number and unit are in.
    layoutSpeeds();
    // 1 is the router's sign that the test is over; with other values the chain goes on.
    if (records::leadingInt(KivHomeAnswers::text(answer, "checking")) == 1) {
        showIdle("ckeck_speed_finish");
        return;
    }
    // The next query leaves directly from the answer, without a timer, so the router's response
    // time sets the pace. A call that fails without having ended the test itself is handled here,
    // or the screen would stay in its running look.
    if (!m_api->checkRouterSpeed(QStringLiteral("0")) && bIsChecking)
        showIdle("ckeck_speed_finish");
}

void KivCheckSpeedViewController::connectionFailed(const platform::HttpRequest&) {
    // A failed connection ends the test without a message of its own and keeps the next error code
    // silent.
    showIdle("ckeck_speed_finish");
    bIsShowError = true;
}

void KivCheckSpeedViewController::networkNotAvailable() {
    auto* window = Dialog::keyWindow();
    if (window) {
        // A notice still on screen is taken away first, so that repeated taps do not stack them.
        // m_notice turns null by itself once its notice is destroyed.
        if (m_notice)
            platform::removeFromSuperview(m_notice);
        auto* notice = new platform::ProgressHud(window);
        window->addOverlay(notice);
        notice->setMode(platform::ProgressHud::Mode::Text);
        notice->setAnimation(platform::ProgressHud::Animation::Zoom);
        notice->setBoxColor(QColor::fromRgbF(1.0f, 0.5f, 0.0f));
        // Touches go through to the screen below, so the button can be used while the notice
        // shows.
        notice->setTakesTouches(false);
        notice->setLabelText(platform::localized(QStringLiteral("internet_bug")));
        notice->setMargin(kNoticeMargin);
        notice->setYOffset(kNoticeOffset);
        notice->setRemoveFromSuperViewOnHide(true);
        notice->show(true);
        // Called right after show, this only schedules the hiding, one second later.
        notice->hide(true, kNoticeSeconds);
        m_notice = notice;
    }
    // Nothing was sent, so nothing will end the test but this.
    if (bIsChecking)
        showIdle("ckeck_speed_finish");
}

/*
 * Shows the launch scene and, on the way, decides the interface language for the whole
 * application. The language text given to the constructor goes into a hidden label in loadView;
 * viewDidLoad compares it with the Chinese marker, sets Env's flag and then picks the title and
 * tips pictures by that flag. A repeating timer steps three dots until the screen disappears or is
 * destroyed. The blink's running flag and step are shared by all instances of the screen.
 */
#include "shell/KivLaunchViewController.h"

#include "core/Env.h"
#include "platform/system/Timing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>

namespace {

// File-wide state, read from outside through isBlinkRunning() and blinkStep(). The step is not
// reset when a screen goes, so a later screen continues the count.
bool g_blinkRunning = false;
int g_blinkStep = 0;

constexpr double kTitleTop = 148.0;
constexpr double kTitleWidth = 220.0;
constexpr double kTitleHeight = 132.0;
constexpr double kDotsTop = 318.0;
constexpr double kDotSize = 8.0;
constexpr double kDotSpacing = 20.0;
constexpr double kTipsBottomGap = 64.0;
constexpr double kTipsWidth = 260.0;
constexpr double kTipsHeight = 40.0;

// The scene's backdrop: the app's blue, deepening towards the bottom, with a
// soft glow behind the title.
class LaunchBackdrop : public platform::View {
public:
    using View::View;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0.0, QColor(18, 178, 242));
        fill.setColorAt(0.55, QColor(0, 140, 214));
        fill.setColorAt(1.0, QColor(0, 92, 170));
        p.fillRect(rect(), fill);
        // Centred on the title's frame: 148 + 132 / 2 puts the middle at y = 214. The glow fades
        // to fully transparent at a radius of 190, so filling the whole rectangle leaves the blue
        // beyond it unchanged.
        QRadialGradient glow(QPointF(width() / 2.0, kTitleTop + kTitleHeight / 2.0), 190);
        glow.setColorAt(0.0, QColor(255, 255, 255, 60));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.fillRect(rect(), glow);
    }
};

} // namespace

KivLaunchViewController::KivLaunchViewController(const QString& languageText, QObject* parent)
    : ViewController(parent)
    , m_languageText(languageText) {}

KivLaunchViewController::~KivLaunchViewController() {
    // The timer is still set only if viewDidDisappear has not run. After it has, the shared flag
    // is left alone, so destroying an old screen late does not stop a newer one's blink.
    if (myTimer) {
        g_blinkRunning = false;
        delete myTimer.data();
    }
}

// Looks at the first preferred language only: "zh-Hans-CN" gives the Chinese marker, while "en-US"
// followed by "zh-CN" gives English. An empty list yields an empty string and so English too.
QString KivLaunchViewController::sceneLanguageText() {
    const QString preferred = QLocale::system().uiLanguages().value(0);
    if (preferred.startsWith(QLatin1String("zh"), Qt::CaseInsensitive))
        return QString::fromUtf8(kChineseMarker);
    return QStringLiteral("English");
}

bool KivLaunchViewController::isBlinkRunning() {
    return g_blinkRunning;
}

int KivLaunchViewController::blinkStep() {
    return g_blinkStep;
}

void KivLaunchViewController::loadView() {
    auto* root = new LaunchBackdrop;
    platform::setFrame(root, QRectF(0, 0, platform::kScreenWidth, platform::kScreenHeight));
    const double w = platform::kScreenWidth;
    const double h = platform::kScreenHeight;

    // A null text makes no label at all, and viewDidLoad then takes the language as English.
    if (!m_languageText.isNull()) {
        languageLbl = new platform::Label(m_languageText, root);
        platform::setFrame(languageLbl, QRectF(0, h - 24, w, 16));
        platform::setHidden(languageLbl, true);
    }
    titleImg = new platform::ImageView(root);
    titleImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(titleImg,
                       QRectF((w - kTitleWidth) / 2, kTitleTop, kTitleWidth, kTitleHeight));

    const QImage dot = platform::imageNamed(QStringLiteral("launch_dot"));
    platform::ImageView* dots[3];
    for (int i = 0; i < 3; ++i) {
        dots[i] = new platform::ImageView(dot, root);
        // The middle dot is centred on the screen and its neighbours stand 20 points to either
        // side: with w = 320 the left edges are 136, 156 and 176.
        const double x = w / 2 + (i - 1) * kDotSpacing - kDotSize / 2;
        platform::setFrame(dots[i], QRectF(x, kDotsTop, kDotSize, kDotSize));
    }
    circle1Img = dots[0];
    circle2Img = dots[1];
    circle3Img = dots[2];

    tipsImg = new platform::ImageView(root);
    tipsImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(tipsImg, QRectF((w - kTipsWidth) / 2, h - kTipsBottomGap - kTipsHeight,
                                       kTipsWidth, kTipsHeight));
    layoutConstraintForHeight = kTitleHeight;
    setView(root);
}

void KivLaunchViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Any text other than the exact marker counts as English.
    const bool chinese = languageLbl && languageLbl->text() == QString::fromUtf8(kChineseMarker);
    // The string tables follow the same flag.
    Env::setIsEnglish(!chinese);

    // The timer is made once, so a repeated call cannot start a second one that would step the
    // shared counter twice as fast.
    if (!myTimer) {
        myTimer = platform::makeRepeatingTimer(kBlinkMs, this, [this] { timerFired(); });
        myTimer->start();
        g_blinkRunning = true;
    }

    // Read after the flag was set above; the pictures would otherwise follow the previous
    // language.
    const bool english = Env::isEnglish();
    if (titleImg)
        titleImg->setImage(platform::imageNamed(english ? QStringLiteral("launch_title_en")
                                                        : QStringLiteral("launch_title_cn")));
    if (tipsImg)
        tipsImg->setImage(platform::imageNamed(english ? QStringLiteral("launch_tips_en")
                                                       : QStringLiteral("launch_tips_cn")));
}

void KivLaunchViewController::timerFired() {
    if (!g_blinkRunning)
        return;
    // The step runs 0, 1, 2, 3 and back to 0, a cycle of four ticks. At 0 no dot shows, at 1 the
    // third, at 2 the third and second, at 3 all of them.
    if (g_blinkStep > 3)
        g_blinkStep = 0;
    // The dots fill one by one from the third and empty together.
    platform::setHidden(circle3Img, g_blinkStep < 1);
    platform::setHidden(circle2Img, g_blinkStep < 2);
    platform::setHidden(circle1Img, g_blinkStep < 3);
    // Leaves the step at 4 after the full row, which the check at the top turns into 0 on the next
    // tick; blinkStep() can therefore return 4.
    ++g_blinkStep;
}

void KivLaunchViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Cleared first, so that a tick arriving after this point returns without touching the dots.
    g_blinkRunning = false;
    if (myTimer) {
        myTimer->stop();
        myTimer->deleteLater();
        // deleteLater keeps the timer alive until the event loop runs, so the pointer is cleared
        // by hand; the destructor then finds nothing to delete.
        myTimer = nullptr;
    }
}

#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class KivSpeedDialView;
class VuzAvuruzApi;

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// The router's own speed test: a start asks the router to measure, then the
// screen asks for the progress again as soon as each answer arrives, until the
// router reports the end. While it runs, the current speed shows on a dial
// and the average and maximum as a number and a unit. Made new for each
// visit; main thread only.
class KivCheckSpeedViewController : public platform::ViewController, public ConnectionDelegate {
    Q_OBJECT
public:
    // The spinning ring turns once a second, this many times.
    static constexpr double kTurnSeconds = 1.0;
    static constexpr int kTurns = 400;
    // The no-network notice.
    static constexpr double kNoticeSeconds = 1.0;
    static constexpr double kNoticeOffset = -20.0;
    static constexpr double kNoticeMargin = 10.0;

    explicit KivCheckSpeedViewController(QObject* parent = nullptr);
    ~KivCheckSpeedViewController() override;

    // ---- outlets ----
    QPointer<platform::Button> checkBtn;
    QPointer<platform::Label> statusLbl;
    QPointer<platform::Label> promptLbl;
    QPointer<platform::Label> maxSpeLbl;
    QPointer<platform::Label> maxSpeKBs;
    QPointer<platform::Label> aveSpeLbl;
    QPointer<platform::Label> aveSpeKBs;
    QPointer<platform::Label> aveSpeTextLbl;
    QPointer<platform::ImageView> outCircleImg;
    QPointer<platform::ImageView> outCircleImgBg;
    QPointer<KivSpeedDialView> circleView;
    QPointer<platform::ImageView> handImgView;
    double layoutConstraintForAveSpeLblWidth = 0;

    // ---- actions ----
    void toCheckSpeedBtn();
    void backToMainView();

    // ---- own operations ----
    void moveOutCircleImg(bool spinning);
    void startAnimation();
    void setCircleProgress(double kbPerSecond);
    void setAveSpeL(const QString& text);
    void parseRespResult(const QVariantMap& answer);

    // What the screen holds, for tests.
    bool isChecking() const { return bIsChecking; }
    bool showsNoError() const { return bIsShowError; }
    VuzAvuruzApi* api() const { return m_api; }
    // The dial's sweep and the needle's turn, in degrees.
    double sweep() const { return m_sweep; }
    double needleAngle() const;
    // The no-network notice while it shows.
    platform::ProgressHud* notice() const { return m_notice; }

    // ---- ConnectionDelegate ----
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // ---- life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    // The two looks; the idle one with its status text.
    void showIdle(const char* statusKey);
    void showRunning();
    void cancelQuery();
    void layoutSpeeds();

    VuzAvuruzApi* m_api = nullptr;
    bool bIsChecking = false;
    bool bIsShowError = false;
    double m_sweep = 0;
    QPointer<platform::Label> m_maxCaption;
    QPointer<platform::ProgressHud> m_notice;
};

#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QTimer>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// The launch screen: shows while the start-up requests run, decides the
// process-wide language flag from its localised label and blinks three dots
// (a cycle of four 0.3 s ticks) until it leaves.
class KivLaunchViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 300;
    // The label text by which the Chinese interface is recognised.
    static constexpr const char* kChineseMarker = "中文";

    // The scene's label shows languageText (a null text: the scene has no
    // label); by default the text its localised resources give for the
    // device's preferred language.
    explicit KivLaunchViewController(const QString& languageText = sceneLanguageText(),
                                     QObject* parent = nullptr);
    ~KivLaunchViewController() override;

    // The launch scene's label text for the device's preferred language.
    static QString sceneLanguageText();

    // Scene outlets (the controller does not own what the view owns).
    QPointer<platform::Label> languageLbl;
    QPointer<platform::ImageView> titleImg;
    QPointer<platform::ImageView> circle1Img;
    QPointer<platform::ImageView> circle2Img;
    QPointer<platform::ImageView> circle3Img;
    QPointer<platform::ImageView> tipsImg;
    double layoutConstraintForHeight = 0.0;
    QPointer<QTimer> myTimer;

    // The blink's process-wide state: running while a launch screen shows; the
    // step counter starts at 0 with the process and is never reset.
    static bool isBlinkRunning();
    static int blinkStep();

    void timerFired();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    QString m_languageText;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace platform {
class ProgressHud;
class ViewController;
class Window;
} // namespace platform

// A screen's progress overlay (one held at a time) and, as class methods, the
// two toasts. A screen keeps one Dialog for as long as it lives: it shows the
// overlay before a request and hides it in every answer and failure.
class Dialog : public QObject {
    Q_OBJECT
public:
    // A toast shows this long before it starts to leave.
    static constexpr double kToastSeconds = 1.5;
    // Box margins of the overlay and of a toast.
    static constexpr double kProgressMargin = 20.0;
    static constexpr double kToastMargin = 10.0;
    // Where a toast's box stands above the middle of its target.
    static constexpr double kToastCenterOffset = -55.0;
    static constexpr double kToastOnViewOffset = -50.0;

    explicit Dialog(QObject* parent = nullptr);
    ~Dialog() override;

    // A new overlay (spinner, optional label) over the screen's whole view. An
    // overlay still held goes at once: one screen shows one overlay.
    void showProgress(platform::ViewController* controller);
    void showProgress(platform::ViewController* controller, const QString& label);
    // Makes an overlay over the view unless one is held, then shows the held one.
    void showProgressInView(QWidget* view);
    // Fades the held overlay out; once gone it leaves its view.
    void hideProgress();
    // Takes the held overlay out of its view at once.
    void closeProgress();

    // The overlay held now; null when none.
    platform::ProgressHud* progressView() const;

    // A text toast over the key window, 55 points above its middle. A toast
    // still on screen, wherever it stands, goes at once.
    static platform::ProgressHud* toastCenter(const QString& text);
    // A text toast over the screen's view, 50 points above its middle.
    static platform::ProgressHud* toast(platform::ViewController* controller, const QString& text);
    // The key window, or the first window when none is key.
    static platform::Window* keyWindow();

private:
    void hold(platform::ProgressHud* hud);
    static platform::ProgressHud* makeOverlay(QWidget* target);
    static platform::ProgressHud* makeToast(QWidget* target, const QString& text, double yOffset);

    QPointer<platform::ProgressHud> HUD;
};

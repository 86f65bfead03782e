#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTransform>

class QWidget;

// Told of every change of the way the phone is held.
class WeRotationDelegate {
public:
    virtual ~WeRotationDelegate() = default;
    // orientation: the device orientation code (platform::Orientation::Code).
    virtual void orientationDidChanged(int orientation) = 0;
};

// Lets one full-screen view follow the way the phone is held: portrait and the
// two landscape orientations turn and resize the view; every change is
// reported to the delegate. The view's turn goes to its "transform" property
// (a QTransform) for whoever draws it. Lives as long as the screen that made it.
class WeRotation : public QObject {
    Q_OBJECT
public:
    // Takes both bounds from the key window as it is now (the view's window when
    // there is no key window) and assumes portrait.
    explicit WeRotation(QWidget* autoRotateView, QObject* parent = nullptr);
    ~WeRotation() override;

    // Handles the device's current orientation.
    void checkRotate();

    WeRotationDelegate* delegate() const { return m_delegate; }
    // Not owned; the delegate must outlive the reporter or be cleared first.
    void setDelegate(WeRotationDelegate* delegate) { m_delegate = delegate; }

private:
    QPointer<QWidget> mViewController;
    qint64 prevRota = 1;
    QRect boundsPortrait;
    QRect boundsLandscape;
    WeRotationDelegate* m_delegate = nullptr;
};

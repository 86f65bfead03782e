/*
 * Turns a view to match the device orientation and reports the change to a delegate. The
 * constructor records two sizes, one being the other with its sides swapped, and subscribes to
 * orientation changes. Each signal leads to checkRotate, which reads the current code, hands an
 * angle and bounds to applyTurn and remembers the code it handled.
 */
#include "core/WeRotation.h"

#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/system/Orientation.h"
#include "platform/ui/Window.h"

#include <QWidget>
#include <numbers>

namespace {

void applyTurn(QWidget* view, double radians, const QRect& bounds) {
    // Built from identity on each call, so angles replace one another: LandscapeLeft followed by
    // LandscapeRight stores -90 degrees, not a sum.
    QTransform turn;
    turn.rotateRadians(radians);
    view->setProperty("transform", QVariant::fromValue(turn));
    // Bounds change around the view's centre, as the turn does.
    const QPoint centre = view->geometry().center();
    QRect frame(QPoint(0, 0), bounds.size());
    frame.moveCenter(centre);
    view->setGeometry(frame);
}

} // namespace

WeRotation::WeRotation(QWidget* autoRotateView, QObject* parent)
    : QObject(parent)
    , mViewController(autoRotateView) {
    QWidget* keyWindow = Env::sharedEnv().keyWindow();
    if (!keyWindow && autoRotateView)
        keyWindow = autoRotateView->window();
    const QSize size = keyWindow ? keyWindow->size() : QSize();
    // A 390 x 844 window gives 390 x 844 here and 844 x 390 for landscape.
    boundsPortrait = QRect(0, 0, size.width(), size.height());
    boundsLandscape = QRect(0, 0, size.height(), size.width());
    connect(platform::Orientation::instance(), &platform::Orientation::changed, this,
            &WeRotation::checkRotate);
}

WeRotation::~WeRotation() = default; // the connection ends with the object

void WeRotation::checkRotate() {
    const int code = platform::Orientation::current();
    if (code == prevRota)
        return;
    // Null once the view has been destroyed; the delegate is still told.
    QWidget* view = mViewController.data();
    switch (code) {
    case platform::Orientation::Portrait:
        WELOG("checkRotate do Portrait");
        if (view)
            applyTurn(view, 0.0, boundsPortrait);
        break;
    case platform::Orientation::LandscapeLeft:
        WELOG("checkRotate do LandscapeLeft");
        if (view)
            applyTurn(view, std::numbers::pi / 2, boundsLandscape);
        break;
    case platform::Orientation::LandscapeRight:
        WELOG("checkRotate do LandscapeRight");
        if (view)
            applyTurn(view, -std::numbers::pi / 2, boundsLandscape);
        break;
    // Other codes leave the view as it is, yet still reach the delegate and become prevRota.
    default:
        break;
    }
    if (m_delegate)
        m_delegate->orientationDidChanged(code);
    prevRota = code;
}

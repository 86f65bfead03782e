#include "platform/ui/Keyboard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace platform {

namespace {

bool textInputHasFocus() {
    const QWidget* focused = QApplication::focusWidget();
    return focused && focused->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

Keyboard& Keyboard::instance() {
    // Never deleted, so it is not torn down among the statics after the application object has
    // gone.
    static Keyboard* shared = new Keyboard;
    return *shared;
}

Keyboard::Keyboard() {
    // The connections are made just once, here, so the QApplication has to exist before the first
    // instance() call for focus changes to be heard.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this] { recheck(); });
        connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this,
                [this] { recheck(); });
    }
    m_lastShown = isShown();
}

bool Keyboard::isShown() const {
    if (m_standIn && textInputHasFocus())
        return true;
    return QGuiApplication::inputMethod() && QGuiApplication::inputMethod()->isVisible();
}

double Keyboard::height() const {
    if (!isShown())
        return 0.0;
    if (m_standIn && textInputHasFocus())
        return kStandInHeight;
    return QGuiApplication::inputMethod()->keyboardRectangle().height();
}

void Keyboard::setOnScreenStandIn(bool on) {
    m_standIn = on;
    recheck();
}

void Keyboard::recheck() {
    const bool shown = isShown();
    if (shown == m_lastShown)
        return;
    // Stored before the signal, so a slot that leads back into recheck does not emit again.
    m_lastShown = shown;
    emit shownChanged(shown);
}

} // namespace platform

#pragma once

#include "platform/ui/ProgressHud.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace vuztest {

// Every text toast, recorded as it shows, whatever happens to it afterwards
// (a toast may be replaced by the next one before a test can look at it).
class ToastRecorder : public QObject {
public:
    ToastRecorder() { qApp->installEventFilter(this); }
    ~ToastRecorder() override { qApp->removeEventFilter(this); }
    QStringList texts;
    // The view each toast was shown over, in the same order.
    QList<QPointer<QWidget>> hosts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* hud =
            event->type() == QEvent::Show ? qobject_cast<platform::ProgressHud*>(watched) : nullptr;
        if (hud && hud->mode() == platform::ProgressHud::Mode::Text) {
            texts.append(hud->labelText());
            hosts.append(hud->parentWidget());
        }
        return false;
    }
};

} // namespace vuztest

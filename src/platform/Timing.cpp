/*
 * Scales nominal delays by one process-wide factor and hands callbacks to the application's
 * thread. The factor comes from the environment on first use, or is 1 if the variable is no number
 * or is negative, and setScale() replaces it for later conversions. A timer that already exists
 * keeps the interval it was given. Without an application object, the posting functions drop their
 * callback.
 */
#include "platform/Timing.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cmath>

namespace platform {

namespace {
std::atomic<double>& scaleRef() {
    static std::atomic<double> value = [] {
        bool ok = false;
        const double env = qEnvironmentVariable("VUZ_TIME_SCALE").toDouble(&ok);
        return ok && env >= 0.0 ? env : 1.0;
    }();
    return value;
}
} // namespace

int Timing::ms(int nominalMs) {
    if (nominalMs <= 0)
        return 0;
    const double scaled = std::round(double(nominalMs) * scaleRef().load());
    // Clamped before the cast, since a double beyond the range of int has no defined conversion.
    return scaled > double(INT32_MAX) ? INT32_MAX : int(scaled);
}

void Timing::setScale(double scale) {
    scaleRef().store(scale < 0.0 ? 0.0 : scale);
}

double Timing::scale() {
    return scaleRef().load();
}

void runOnMain(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void runAfter(int nominalMs, QObject* context, std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QObject* target = context ? context : app;
    // A zero-length single shot posted from a worker must still land on the main thread.
    runOnMain([nominalMs, guard = QPointer<QObject>(target), hasContext = context != nullptr,
               fn = std::move(fn)]() mutable {
        // The context may have died while the call waited in the main thread's queue; the callback
        // is then dropped with it.
        if (hasContext && !guard)
            return;
        QTimer::singleShot(Timing::ms(nominalMs),
                           guard ? guard.data() : QCoreApplication::instance(), std::move(fn));
    });
}

QTimer* makeRepeatingTimer(int nominalMs, QObject* parent, std::function<void()> onTick) {
    auto* timer = new QTimer(parent);
    timer->setInterval(Timing::ms(nominalMs));
    QObject::connect(timer, &QTimer::timeout, timer, std::move(onTick));
    return timer;
}

} // namespace platform

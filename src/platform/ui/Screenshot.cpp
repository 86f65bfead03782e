#include "platform/ui/Screenshot.h"

#include "platform/system/Timing.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace platform {

QImage Screenshot::grab(QWidget* widget) {
    if (!widget)
        return {};
    widget->ensurePolished();
    return widget->grab().toImage();
}

bool Screenshot::save(QWidget* widget, const QString& file) {
    const QImage image = grab(widget);
    if (image.isNull() || file.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    return image.save(file, "PNG");
}

Screenshot::Request Screenshot::requestFromArguments(const QStringList& arguments) {
    Request request;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--screenshot") || arg == QLatin1String("--screenshot-delay")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                request.error = arg + QLatin1String(" needs a value");
                return request;
            }
            const QString value = arguments.at(++i);
            if (arg == QLatin1String("--screenshot")) {
                request.file = value;
            } else {
                bool ok = false;
                const int ms = value.toInt(&ok);
                if (!ok || ms < 0) {
                    request.error = QLatin1String("--screenshot-delay needs milliseconds");
                    return request;
                }
                request.delayMs = ms;
            }
        } else if (arg.startsWith(QLatin1String("--screenshot="))) {
            request.file = arg.mid(int(sizeof("--screenshot=")) - 1);
        }
    }
    return request;
}

void Screenshot::captureKeyWindowLater(const Request& request) {
    const QString file = request.file;
    runAfter(request.delayMs, nullptr, [file] {
        Window* window = Application::shared().keyWindow();
        const bool ok = window && save(window, file);
        if (!ok)
            qWarning("screenshot: could not write %s", qPrintable(file));
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

} // namespace platform

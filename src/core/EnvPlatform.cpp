#include "core/Env.h"

#include "platform/media/PhotoLibrary.h"
#include "platform/system/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDateTime>

// ---- language flag and platform objects ----

bool Env::isEnglish() {
    return platform::isLanguageEnglish();
}

void Env::setIsEnglish(bool english) {
    platform::setLanguageEnglish(english);
    // Looked up when the library names its groups: the launch screen sets
    // the language, and its first frame needs no text table.
    platform::PhotoLibrary::setSavedPhotosGroupName(&Env::cameraRollName);
}

platform::PhotoLibrary* Env::defaultAssetsLibrary() {
    // A function-local static is made once, even when threads race to it.
    static platform::PhotoLibrary library = [] {
        platform::PhotoLibrary::setSavedPhotosGroupName(&Env::cameraRollName);
        return platform::PhotoLibrary();
    }();
    return &library;
}

QString Env::buildAssetPhotoNameWith(const QString& assetUrl) {
    // Seconds since 2001-01-01 00:00:00 UTC, the reference date of asset times.
    constexpr double kReferenceEpochSeconds = 978307200.0;
    const QString timeId = QString::asprintf(
        "%f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceEpochSeconds);
    if (assetUrl.isEmpty())
        return timeId + QStringLiteral(".JPEG");
    const QStringList pieces = assetUrl.split(u'=');
    const QString id = pieces.size() > 1 ? pieces.at(1).section(u'&', 0, 0) : timeId;
    const QString ext =
        pieces.size() > 2 ? pieces.at(2).section(u'&', 0, 0) : QStringLiteral("JPEG");
    return id + u'.' + ext;
}

platform::Window* Env::keyWindow() const {
    platform::assertMainThread("Env::keyWindow");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    return platform::Application::shared().keyWindow();
}

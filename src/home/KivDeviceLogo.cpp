/*
 * Works out the address of a device's logo and loads the picture into a view, with the default
 * image as placeholder. logoUrl depends on its arguments alone and gives an empty URL for whatever
 * it refuses; load reads the current place anew each time, so a switch between local and remote
 * mode counts from the next load on.
 */
#include "home/KivDeviceLogo.h"

#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

namespace KivDeviceLogo {

namespace {

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QUrl logoUrl(const QString& logoPath, const Place& place) {
    if (logoPath.isEmpty())
        return {};
    if (!place.remote) {
        const QUrl url(logoPath, QUrl::StrictMode);
        // The scheme is added so that the entry parses as a URL: "router:8080" then has the host
        // "router", and the port plays no part in the comparison.
        const QUrl router(QStringLiteral("http://") + place.routerEntry, QUrl::StrictMode);
        if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty() || !router.isValid() ||
            router.host().isEmpty() || url.host().compare(router.host(), Qt::CaseInsensitive) != 0)
            return {};
        return url;
    }
    // The component as a name: an escaped one means the same file as a plain one.
    const QString name = QUrl::fromPercentEncoding(logoPath.section(QLatin1Char('/'), -1).toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        place.cloudHost.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(place.cloudHost);
    url.setPort(place.cloudHttpPort);
    url.setPath(QStringLiteral("/resources/images/logo/") +
                    QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

Place currentPlace() {
    Env& env = Env::sharedEnv();
    Place place;
    place.remote = env.isRemoteMode();
    place.routerEntry = env.getValueForKey(SettingsKeys::kSysEntry).toString();
    place.cloudHost = BuiltinSettings::cloudHost();
    place.cloudHttpPort = BuiltinSettings::cloudHttpPort();
    return place;
}

bool showsPlaceholder(const platform::ImageView* view) {
    // Compares image identity, not pixels, so it relies on imageNamed giving the same cached image
    // each time.
    return view->image().cacheKey() == platform::imageNamed(QStringLiteral("default")).cacheKey();
}

void load(platform::ImageView* view, const QString& logoPath) {
    platform::ImageLoader::Limits limits;
    limits.timeoutMs = BuiltinSettings::networkTimeoutSeconds() * 1000;
    platform::ImageLoader::setImage(view, logoUrl(logoPath, currentPlace()),
                                    platform::imageNamed(QStringLiteral("default")), limits);
}

} // namespace KivDeviceLogo

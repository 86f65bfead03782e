#pragma once

#include <QString>
#include <QUrl>

namespace platform {
class ImageView;
}

// Where a connected device's logo comes from. On the router's own network the
// router names it by URL; through the relay the cloud keeps a copy under the
// last component of that URL. Router-given text never picks another host, a
// scheme other than http(s), or another folder on the cloud.
namespace KivDeviceLogo {

struct Place {
    bool remote = false;
    // The router's address as discovery gave it ("host:port").
    QString routerEntry;
    QString cloudHost;
    int cloudHttpPort = 80;
};

// The logo's URL; empty when there is none to load.
QUrl logoUrl(const QString& logoPath, const Place& place);
// The place from Env and the built-in settings.
Place currentPlace();

// Shows the placeholder "default.png", then the device's logo once loaded.
void load(platform::ImageView* view, const QString& logoPath);
// The view shows the placeholder: no logo has arrived (yet).
bool showsPlaceholder(const platform::ImageView* view);

} // namespace KivDeviceLogo

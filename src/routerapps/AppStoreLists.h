#pragma once

#include "api/records/KivAppListResp.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>

// The two lists of the app store: the apps installed on the router and the
// catalogue apps not installed yet. Records are shared so that a screen can
// hold the one it acts on while the lists are rebuilt.
class AppStoreLists {
public:
    using App = std::shared_ptr<KivAppListResp>;

    QList<App> installed;
    QList<App> cloud;

    // The router's installed list (an "app_info" answer object): both lists
    // start again from it. Gives the router's "model" when the answer names one.
    std::optional<QString> takeInstalledAnswer(const QVariantMap& answer);

    // The catalogue answer as received. Taken only when its "error_code" reads
    // "0"; each entry then replaces the first installed app it names by
    // "package_name" (merged with it) or joins the catalogue list. False when
    // the answer was not taken (the lists stay as they are).
    bool takeCatalogueAnswer(const QByteArray& answer);
};

// What the rows of the two lists show of a record.
namespace AppRows {

// Processor or memory share: a running app's "0" shows as "0.1%".
QString usageText(bool isRunning, const QString& value);
// The start/stop button's picture.
QString stopButtonImage(const KivAppListResp& app);
// Which of the five stars are lit for a rating level; none for a level the
// rows do not know (the stars are then left as they are).
std::optional<std::array<bool, 5>> starsLit(double level);
// The picture shown while no logo is cached.
QString logoPlaceholder(const KivAppListResp& app, bool installedPage);

} // namespace AppRows

// A logo downloaded from the cloud, which serves it over plain HTTP: only a
// 200 answer whose bytes decode as a picture within the cap on peers'
// pictures (platform::ImageLoader::Limits) is used.
namespace AppLogo {

QImage decode(int httpStatus, const QByteArray& bytes);

} // namespace AppLogo

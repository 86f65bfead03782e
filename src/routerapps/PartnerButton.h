#pragma once

#include <QString>

class PartnerAppCheck;
class QObject;

namespace platform {
class Button;
}

// The partner button both app pages show: what a press does, and its title
// following whether the partner's phone app is installed.
namespace PartnerButton {

// The press: the partner's web page, the partner app, or the page that
// installs it, as the app and the phone call for.
void press(const QString& appId);

// Keeps the button's title following the partner app; only the partner
// downloader has such a title. The repeating check is made on first use into
// `check`, owned by `owner`, and stopped by the page when it leaves.
void followTitle(PartnerAppCheck*& check, const QString& appId, platform::Button* button,
                 QObject* owner);

} // namespace PartnerButton

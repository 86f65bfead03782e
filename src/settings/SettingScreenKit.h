#pragma once

#include <QString>
#include <functional>

namespace platform {
class TitleBar;
class View;
class ViewController;
} // namespace platform

// What the settings screens share: a screen-sized root on the grouped
// background with a title bar whose back button calls back, and leaving
// without animation.
namespace settingkit {

// The root view and its title bar; back runs when the back button is pressed.
platform::View* makeRoot(platform::ViewController* screen, const QString& title,
                         platform::TitleBar** bar, std::function<void()> back);

// Pops the top screen of the screen's navigation controller, not animated.
void popWithoutAnimation(platform::ViewController* screen);

// A rule's verdict told to the user: the toast under the rejection's key.
// True when there was a rejection (a null key accepts).
bool toastRejection(const QString& key);

} // namespace settingkit

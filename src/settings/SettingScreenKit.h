#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {
class Button;
class ImageView;
class Label;
class TextField;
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

// The plain form of the Wi-Fi screens: white rows of kFormRowHeight, each
// with its caption (none when null) in captionWidth after kFormInset and a
// hair line under it, and text fields placed in them.
inline constexpr double kFormRowHeight = 50.0;
inline constexpr double kFormInset = 15.0;
platform::View* makeFormRow(QWidget* parent, double top, double width, const QString& caption,
                            double captionWidth);
// A borderless field without autocorrection, at left in the row, width wide.
platform::TextField* makeFormField(QWidget* row, double left, double width);

// The layout both update screens (the app's and the router's) share: a
// picture with the current version under it, a tappable "latest version" row
// (caption, value, arrow), the update button, and a notes page with a title
// and a close button lying beside the screen until it slides in.
struct UpgradePage {
    static constexpr double kRowHeight = 50.0;
    static constexpr double kRowInset = 15.0;
    static constexpr double kNotesHeaderHeight = 44.0;
    static constexpr double kSeparatorHeight = 0.5;
    static constexpr double kSlideSeconds = 0.4;

    platform::Label* currentVersion = nullptr;
    platform::View* versionRow = nullptr;
    platform::Label* versionCaption = nullptr;
    platform::Label* versionValue = nullptr;
    platform::ImageView* arrow = nullptr;
    platform::Button* upgrade = nullptr;
    platform::View* notes = nullptr;
};

struct UpgradeActions {
    std::function<void()> rowTapped;
    std::function<void()> upgradePressed;
    std::function<void()> notesClosed;
};

UpgradePage makeUpgradePage(platform::ViewController* screen, platform::View* root,
                            const QString& pictureName, const QString& captionKey,
                            const QString& notesTitleKey, UpgradeActions actions);

// Slides the notes page over the screen, or back beside it.
void slideNotes(platform::View* notes, bool open);

} // namespace settingkit

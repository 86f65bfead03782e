#pragma once

#include "platform/ui/View.h"

class QString;

namespace platform {
class Button;
}

// Pieces the first-run guides and the setup welcome screen share: their soft
// backdrop and their rounded action button.
namespace KivGuideScene {

constexpr double kButtonWidth = 190.0;
constexpr double kButtonHeight = 44.0;

// The app's blue under the status bar clearing to white, then to the
// palest blue at the bottom.
class Backdrop : public platform::View {
public:
    using View::View;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rounded button in the app's blue with a white title.
platform::Button* makeActionButton(const QString& title, QWidget* parent);

} // namespace KivGuideScene

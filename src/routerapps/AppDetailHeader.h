#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/widgets/BackBarScreen.h"

#include <functional>

// The top both app detail pages share: the screen with its title and back
// button, the app's icon at the left and the new-version mark on the icon's
// corner.
class AppDetailHeader {
public:
    static constexpr double kInset = 15.0;
    static constexpr double kIconSide = 60.0;
    // Where the texts beside the icon begin.
    static constexpr double kTextLeft = kInset + kIconSide + 13.0;
    static constexpr double kTop = platform::TitleBar::kHeight + 14.0;

    AppDetailHeader(QObject* context, const QString& title, std::function<void()> back);

    platform::View* root() const { return m_screen.root(); }
    QSizeF screenSize() const { return m_screen.size(); }
    platform::ImageView* icon() const { return m_icon; }
    platform::ImageView* newMark() const { return m_newMark; }

    // Places the app's name beside the icon up to `right`; a name too long
    // for its bold size there takes a smaller one before it is cut short.
    static void placeName(platform::Label* name, double top, double right);

private:
    BackBarScreen m_screen;
    platform::ImageView* m_icon = nullptr;
    platform::ImageView* m_newMark = nullptr;
};

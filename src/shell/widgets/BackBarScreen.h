#pragma once

#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"

#include <QRectF>
#include <functional>

// How the pushed screens begin: a white root the size of the screen with the
// title bar on top, whose back button runs back in context.
class BackBarScreen {
public:
    BackBarScreen(QObject* context, std::function<void()> back, const QString& title = QString());

    platform::View* root() const { return m_root; }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    QSizeF size() const { return m_size; }
    // Under the title bar, down to the bottom of the screen.
    QRectF belowBar() const;

private:
    platform::View* m_root = nullptr;
    platform::TitleBar* m_titleBar = nullptr;
    QSizeF m_size;
};

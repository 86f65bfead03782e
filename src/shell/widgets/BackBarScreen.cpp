/*
 * Builds the root view and title bar from the screen size read at construction, which belowBar()
 * also uses.
 */
#include "shell/widgets/BackBarScreen.h"

BackBarScreen::BackBarScreen(QObject* context, std::function<void()> back, const QString& title)
    : m_size(platform::mainScreenSize()) {
    m_root = new platform::View;
    m_root->setBackgroundColor(Qt::white);
    platform::setFrame(m_root, QRectF(QPointF(0, 0), m_size));

    m_titleBar = new platform::TitleBar(m_root, title);
    m_titleBar->showBackButton();
    // With context as the receiver, Qt drops this connection when context is destroyed.
    QObject::connect(m_titleBar, &platform::TitleBar::leftClicked, context, std::move(back));
}

QRectF BackBarScreen::belowBar() const {
    const double top = platform::TitleBar::kHeight;
    return QRectF(0, top, m_size.width(), m_size.height() - top);
}

/*
 * Builds a page with nothing but a title bar and a back button, and tells callers which screen a
 * controller represents. The constructor only keeps its two strings; the title is localised when
 * loadView runs.
 */
#include "shell/KivPlaceholderViewController.h"

#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"

KivPlaceholderViewController::KivPlaceholderViewController(const QString& screenName,
                                                           const QString& titleKey, QObject* parent)
    : ViewController(parent)
    , m_screenName(screenName)
    , m_titleKey(titleKey) {}

QString KivPlaceholderViewController::screenNameOf(const platform::ViewController* controller) {
    if (!controller)
        return QString();
    // The cast comes first because the meta-object would give the same class name for every
    // placeholder. A null controller yields a null string.
    if (auto* page = qobject_cast<const KivPlaceholderViewController*>(controller))
        return page->screenName();
    return QString::fromLatin1(controller->metaObject()->className());
}

void KivPlaceholderViewController::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(platform::theme::groupedBackgroundColor());
    const QSizeF size = platform::mainScreenSize();
    platform::setFrame(root, QRectF(QPointF(0, 0), size));
    m_titleBar = new platform::TitleBar(root, platform::localized(m_titleKey));
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this, [this] {
        // The navigation controller is looked up at each click, so the view may be built before
        // the page is pushed; without one the click does nothing.
        if (platform::NavigationController* nav = navigationController())
            nav->popViewController(true);
    });
    setView(root);
}

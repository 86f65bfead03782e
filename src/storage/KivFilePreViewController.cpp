/*
 * Builds a title bar and a content area, then lays a document preview over that area when the
 * screen appears. loadView creates the views, viewDidLoad gives the content area its frame, and
 * viewDidAppear sizes the preview to it, so the three depend on running in that order.
 */
#include "storage/KivFilePreViewController.h"

#include "platform/media/DocumentPreview.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"

KivFilePreViewController::KivFilePreViewController(QObject* parent)
    : ViewController(parent) {}

void KivFilePreViewController::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    platform::setFrame(root, QRectF(0, 0, screen.width(), screen.height()));
    m_titleBar =
        new platform::TitleBar(root, platform::localized(QStringLiteral("file_preview_title")));
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this,
            [this] { onFilePreViewBackPress(); });
    m_contentView = new platform::View(root);
    m_contentView->setBackgroundColor(Qt::white);
    setView(root);
}

void KivFilePreViewController::viewDidLoad() {
    // The status bar lies over the screen's top; the title bar starts under it.
    m_layoutConstraintForTop = 20.0;
    // The content area takes what the title bar leaves: in a view 600 high it is 600 less kHeight,
    // starting at kHeight.
    const QRectF whole = platform::frame(view());
    platform::setFrame(m_contentView, QRectF(0, platform::TitleBar::kHeight, whole.width(),
                                             whole.height() - platform::TitleBar::kHeight));
}

void KivFilePreViewController::viewDidAppear(bool) {
    // The URL is read only now, so it must be set before the screen appears, and it must be a file
    // URL: toLocalFile gives an empty path for other schemes.
    auto* preview = new platform::DocumentPreview(m_fileAbsolutePath.toLocalFile(), m_contentView);
    platform::setFrame(preview, platform::bounds(m_contentView));
    preview->show();
    m_previewer = preview;
}

void KivFilePreViewController::onFilePreViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

/*
 * Shows one web page under a title bar and keeps a progress dialog in step with its loading.
 * loadView builds the widgets and makes this controller the web view's delegate; viewDidLoad then
 * creates the dialog and sends the request. The start, finish and fail callbacks share
 * m_popViewIsShow, which records whether the dialog is up.
 */
#include "routerapps/AppPartnerWebViewController.h"

#include "core/BuiltinSettings.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"

AppPartnerWebViewController::AppPartnerWebViewController(QObject* parent)
    : ViewController(parent) {}

AppPartnerWebViewController::~AppPartnerWebViewController() = default;

void AppPartnerWebViewController::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));
    auto* bar =
        new platform::TitleBar(root, platform::localized(QStringLiteral("app_partner_title")));
    m_titleBar = bar;
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onAppPartnerWebBackClick(); });
    m_partnerWebview = new platform::WebView(root);
    platform::setFrame(m_partnerWebview, QRectF(0, platform::TitleBar::kHeight, screen.width(),
                                                screen.height() - platform::TitleBar::kHeight));
    m_partnerWebview->setDelegate(this);
    m_partnerWebview->setExtraCaFile(BuiltinSettings::extraCaFile());
    setView(root);
}

void AppPartnerWebViewController::viewDidLoad() {
    m_popViewIsShow = false;
    // The dialog must exist before loadRequest: webViewDidStartLoad uses m_popView without a null
    // check.
    m_popView = new Dialog(this);
    m_partnerWebview->loadRequest(QUrl(BuiltinSettings::partnerPageUrl()));
}

void AppPartnerWebViewController::webViewDidStartLoad(platform::WebView*) {
    // Three starts in a row call showProgress once. A start that comes after hideOverlay shows it
    // again.
    if (m_popViewIsShow)
        return;
    m_popView->showProgress(this);
    if (m_titleBar)
        m_titleBar->raise();
    m_popViewIsShow = true;
}

void AppPartnerWebViewController::hideOverlay() {
    m_popView->hideProgress();
    m_popViewIsShow = false;
}

void AppPartnerWebViewController::webViewDidFinishLoad(platform::WebView*) {
    hideOverlay();
}

void AppPartnerWebViewController::webViewDidFailLoad(platform::WebView*, const QString&) {
    hideOverlay();
}

void AppPartnerWebViewController::onAppPartnerWebBackClick() {
    // Loading is stopped before the pop, while the web view still exists; the QPointer reads null
    // once it has been destroyed.
    if (m_partnerWebview)
        m_partnerWebview->stopLoading();
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

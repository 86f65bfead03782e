#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <QPointer>

class Dialog;

namespace platform {
class TitleBar;
}

// The video partner's web page inside the app. One progress overlay covers
// however many loads the page starts (its frames); the first load that
// finishes or fails takes it away. The title bar stays above the overlay:
// back leaves a page that may never load.
class AppPartnerWebViewController : public platform::ViewController,
                                    public platform::WebViewDelegate {
    Q_OBJECT
public:
    explicit AppPartnerWebViewController(QObject* parent = nullptr);
    ~AppPartnerWebViewController() override;

    void viewDidLoad() override;
    void onAppPartnerWebBackClick();

    void webViewDidStartLoad(platform::WebView* webView) override;
    void webViewDidFinishLoad(platform::WebView* webView) override;
    void webViewDidFailLoad(platform::WebView* webView, const QString& error) override;

    platform::WebView* partnerWebview() const { return m_partnerWebview; }
    bool popViewIsShow() const { return m_popViewIsShow; }

protected:
    void loadView() override;

private:
    void hideOverlay();

    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::WebView> m_partnerWebview;
    Dialog* m_popView = nullptr;
    bool m_popViewIsShow = false;
};

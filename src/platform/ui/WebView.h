#pragma once

#include "platform/media/WebViewModule.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/MissingModuleView.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <memory>

namespace platform {

class WebView;

// What a screen hears of its web view's loads, on the main thread. A page
// with frames starts several loads; each finishes or fails on its own.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView*) {}
    virtual void webViewDidFinishLoad(WebView*) {}
    virtual void webViewDidFailLoad(WebView*, const QString& error) { (void)error; }
};

// A web page inside a screen. It shows HTTPS pages only and keeps to the
// origin of the address it was given: navigations elsewhere, new windows and
// any other scheme are refused, and the page has no way into the app. An
// address it refuses to load reports a failed load. Certificates are checked
// against the system's authorities and, when set, one extra authority (as
// the app's own requests are). The engine comes from its own plugin, loaded
// with the first view; without it the view says so and every load fails.
class WebView : public QWidget, private WebPageHost {
    Q_OBJECT
public:
    static constexpr const char* kModuleName = "vuz_webview";

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }
    // PEM file of an extra certificate authority trusted beside the system's.
    void setExtraCaFile(const QString& path) { m_extraCaFile = path; }
    // Loads the address with a plain request (no headers, no body).
    void loadRequest(const QUrl& url);
    void stopLoading();
    // The address the view was given and the page's present one.
    QUrl requestedUrl() const { return m_origin; }
    QUrl url() const;
    bool isLoading() const { return m_loading; }
    // Navigations refused so far (for tests and logs).
    QList<QUrl> refusedUrls() const { return m_refused; }
    // The page shown instead of the engine's when its plugin is missing.
    MissingModuleView* missingModuleView() const { return m_missing; }

    // Whether an address may be shown by a view whose page came from origin.
    static bool isAllowed(const QUrl& url, const QUrl& origin);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool acceptNavigation(const QUrl& url, bool mainFrame) override;
    void pageLoadStarted() override { reportStart(); }
    void pageLoadFinished(bool ok) override;
    QString extraCaFile() const override { return m_extraCaFile; }

    void reportStart();
    void reportFinish(bool ok, const QString& error);
    void refuse(const QUrl& url);

    DelegateRef<WebViewDelegate> m_delegate;
    std::unique_ptr<WebPage> m_page;
    QPointer<MissingModuleView> m_missing;
    QString m_missingReason;
    QUrl m_origin;
    QString m_extraCaFile;
    bool m_loading = false;
    QList<QUrl> m_refused;
};

} // namespace platform

#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <memory>

class QWidget;

namespace platform {

// What platform::WebView decides for the engine's page: which addresses it may
// open, what its loads report and which authority it trusts beside the
// system's.
class WebPageHost {
public:
    virtual ~WebPageHost() = default;
    // False refuses the navigation.
    virtual bool acceptNavigation(const QUrl& url, bool mainFrame) = 0;
    virtual void pageLoadStarted() = 0;
    virtual void pageLoadFinished(bool ok) = 0;
    // PEM file of an extra certificate authority: a chain the engine refused is
    // taken when it leads to that authority and names the host. Empty: none.
    virtual QString extraCaFile() const = 0;
};

// The engine's page and its view, off the record, without pop-ups, plugins,
// clipboard or file access.
class WebPage {
public:
    virtual ~WebPage() = default;
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
};

// The root of the web view's plugin.
class WebViewModule {
public:
    virtual ~WebViewModule() = default;
    // The page's view is made a child of parent; the host outlives the page.
    virtual std::unique_ptr<WebPage> createPage(WebPageHost* host, QWidget* parent) = 0;
};

} // namespace platform

#define VUZ_WEBVIEW_MODULE_IID "org.vuzavuruz.WebViewModule/2"
Q_DECLARE_INTERFACE(platform::WebViewModule, VUZ_WEBVIEW_MODULE_IID)

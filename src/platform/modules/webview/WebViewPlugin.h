#pragma once

#include "platform/media/WebViewModule.h"

#include <QObject>

namespace platform {

// The web view's plugin: pages of Qt WebEngine.
class WebViewPlugin : public QObject, public WebViewModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VUZ_WEBVIEW_MODULE_IID)
    Q_INTERFACES(platform::WebViewModule)
public:
    std::unique_ptr<WebPage> createPage(WebPageHost* host, QWidget* parent) override;
};

} // namespace platform

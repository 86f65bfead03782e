#include "platform/modules/webview/WebViewPlugin.h"

#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace platform {

namespace {

// Asks the host before each navigation and opens no windows.
class HostedPage : public QWebEnginePage {
public:
    HostedPage(WebPageHost* host, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_host(host) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return m_host->acceptNavigation(url, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    WebPageHost* m_host;
};

class EnginePage : public WebPage {
public:
    EnginePage(WebPageHost* host, QWidget* parent) {
        // Off the record: nothing of the page stays on the phone.
        m_profile = new QWebEngineProfile(parent);
        QWebEngineSettings* settings = m_profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        m_page = new HostedPage(host, m_profile, parent);
        QObject::connect(m_page, &QWebEnginePage::featurePermissionRequested, m_page,
                         [page = m_page](const QUrl& origin, QWebEnginePage::Feature feature) {
                             page->setFeaturePermission(origin, feature,
                                                        QWebEnginePage::PermissionDeniedByUser);
                         });
        QObject::connect(
            m_page, &QWebEnginePage::certificateError, m_page,
            [host](const QWebEngineCertificateError& error) {
                QWebEngineCertificateError answer = error;
                if (host->acceptCertificate(error.certificateChain(), error.url().host()))
                    answer.acceptCertificate();
                else
                    answer.rejectCertificate();
            });
        QObject::connect(m_page, &QWebEnginePage::loadStarted, m_page,
                         [host] { host->pageLoadStarted(); });
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page,
                         [host](bool ok) { host->pageLoadFinished(ok); });
        m_view = new QWebEngineView(parent);
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
    }

    // The view, then the page, then its profile, as the engine requires.
    ~EnginePage() override {
        delete m_view;
        delete m_page;
        delete m_profile;
    }

    QWidget* widget() override { return m_view; }
    void load(const QUrl& url) override { m_page->load(url); }
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    QUrl url() const override { return m_page->url(); }

private:
    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
};

} // namespace

std::unique_ptr<WebPage> WebViewPlugin::createPage(WebPageHost* host, QWidget* parent) {
    return std::make_unique<EnginePage>(host, parent);
}

} // namespace platform

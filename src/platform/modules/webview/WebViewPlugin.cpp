/*
 * Runs a Qt WebEngine page on behalf of a WebPageHost, which rules on navigations and hears when
 * loads start and finish. createPage builds an EnginePage with a profile, page and view of its
 * own, so two pages share no session data. When the engine rejects a server's certificate, the
 * chain is verified again with OpenSSL against the authorities in the host's extra file, and that
 * result accepts or rejects the connection. The host is held as a plain pointer and is called from
 * the page's signals, so it has to stay alive as long as the page.
 */
#include "platform/modules/webview/WebViewPlugin.h"

#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace platform {

namespace {

struct X509Deleter {
    void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

// d2i_X509 moves the pointer it is given, hence the separate data variable. The result is null
// when the bytes do not parse, so callers check it before use.
X509Ptr toX509(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &data, der.size()));
}

// The web engine checks certificates against the system's authorities only;
// the app also trusts its optional extra authority, so a chain the engine
// refused is taken when it leads to that authority and names the host.
bool trustedByExtraAuthority(const QString& path, const QList<QSslCertificate>& chain,
                             const QString& host) {
    // The host test matters most here: OpenSSL takes an empty name as a request for no name check,
    // so a certificate issued for some other site would pass.
    if (path.isEmpty() || chain.isEmpty() || host.isEmpty())
        return false;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
    if (authorities.isEmpty())
        return false;
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(),
                                                                  X509_STORE_free);
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> untrusted(
        sk_X509_new_null(), [](STACK_OF(X509) * s) { sk_X509_pop_free(s, X509_free); });
    // Declared after the store and the stack because it only borrows them: locals are destroyed in
    // reverse order, so the context goes first.
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(),
                                                                        X509_STORE_CTX_free);
    if (!store || !untrusted || !ctx)
        return false;
    // The store takes its own reference to each authority, so x may free its copy at the end of
    // the turn.
    for (const QSslCertificate& authority : authorities) {
        X509Ptr x = toX509(authority);
        if (!x || X509_STORE_add_cert(store.get(), x.get()) != 1)
            return false;
    }
    X509Ptr leaf = toX509(chain.first());
    if (!leaf)
        return false;
    // Index 0 is the server's own certificate, so the intermediates start at 1. They only help to
    // build a path and are not trusted themselves. A successful push hands the certificate to the
    // stack, hence the release after it; releasing earlier would leak it on failure.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509Ptr x = toX509(chain[i]);
        if (!x || sk_X509_push(untrusted.get(), x.get()) == 0)
            return false;
        x.release();
    }
    if (X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), untrusted.get()) != 1)
        return false;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
    const QByteArray name = host.toUtf8();
    // The address form is tried first and fails for a name such as example.org, which then goes to
    // the host check. A numeric host has to match an address entry of the certificate, not a DNS
    // name.
    const bool named =
        X509_VERIFY_PARAM_set1_ip_asc(param, name.constData()) == 1 ||
        X509_VERIFY_PARAM_set1_host(param, name.constData(), size_t(name.size())) == 1;
    return named && X509_verify_cert(ctx.get()) == 1;
}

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
    // A null page drops the request, including a link the user clicks that asks for a new window,
    // which the JavaScript setting alone does not cover.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    WebPageHost* m_host;
};

class EnginePage : public WebPage {
public:
    EnginePage(WebPageHost* host, QWidget* parent) {
        // Off the record: nothing of the page stays on the phone.
        m_profile = new QWebEngineProfile(parent);
        // Set on the profile before the page exists, so that the page starts with these values as
        // its defaults.
        QWebEngineSettings* settings = m_profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        m_page = new HostedPage(host, m_profile, parent);
        // Requests for features such as the camera or location are refused at once, without asking
        // the user or the host.
        QObject::connect(m_page, &QWebEnginePage::featurePermissionRequested, m_page,
                         [page = m_page](const QUrl& origin, QWebEnginePage::Feature feature) {
                             page->setFeaturePermission(origin, feature,
                                                        QWebEnginePage::PermissionDeniedByUser);
                         });
        QObject::connect(m_page, &QWebEnginePage::certificateError, m_page,
                         [host](const QWebEngineCertificateError& error) {
                             // The signal passes a const error; the copy stands for the same
                             // pending decision, so answering it answers the engine.
                             QWebEngineCertificateError answer = error;
                             if (trustedByExtraAuthority(host->extraCaFile(),
                                                         error.certificateChain(),
                                                         error.url().host()))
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
    // All three are also children of the widget given to the constructor, so this object has to be
    // destroyed before that widget; otherwise the destructor would delete them a second time.
    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
};

} // namespace

std::unique_ptr<WebPage> WebViewPlugin::createPage(WebPageHost* host, QWidget* parent) {
    return std::make_unique<EnginePage>(host, parent);
}

} // namespace platform

#include "platform/ui/WebView.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

namespace platform {

namespace {

struct X509Deleter {
    void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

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
    if (path.isEmpty() || chain.isEmpty() || host.isEmpty())
        return false;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
    if (authorities.isEmpty())
        return false;
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(),
                                                                  X509_STORE_free);
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> untrusted(
        sk_X509_new_null(), [](STACK_OF(X509) * s) { sk_X509_pop_free(s, X509_free); });
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(),
                                                                        X509_STORE_CTX_free);
    if (!store || !untrusted || !ctx)
        return false;
    for (const QSslCertificate& authority : authorities) {
        X509Ptr x = toX509(authority);
        if (!x || X509_STORE_add_cert(store.get(), x.get()) != 1)
            return false;
    }
    X509Ptr leaf = toX509(chain.first());
    if (!leaf)
        return false;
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
    const bool named =
        X509_VERIFY_PARAM_set1_ip_asc(param, name.constData()) == 1 ||
        X509_VERIFY_PARAM_set1_host(param, name.constData(), size_t(name.size())) == 1;
    return named && X509_verify_cert(ctx.get()) == 1;
}

int portOf(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

// The page's loads as the view reports them: the main frame's start and
// end, and the start of each frame it loads.
class WebViewPage : public QWebEnginePage {
public:
    WebViewPage(WebView* owner, QWebEngineProfile* profile)
        : QWebEnginePage(profile, owner)
        , m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!WebView::isAllowed(url, m_owner->m_origin)) {
            m_owner->refuse(url);
            return false;
        }
        if (!isMainFrame)
            m_owner->reportStart();
        return true;
    }
    // No pop-ups: a page that asks for a window gets none.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    WebView* m_owner;
};

WebView::WebView(QWidget* parent)
    : QWidget(parent) {
    // Off the record: nothing of the page stays on the phone.
    auto* profile = new QWebEngineProfile(this);
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    auto* page = new WebViewPage(this, profile);
    connect(page, &QWebEnginePage::featurePermissionRequested, page,
            [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(page, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError& error) {
                QWebEngineCertificateError answer = error;
                if (trustedByExtraAuthority(m_extraCaFile, error.certificateChain(),
                                            error.url().host()))
                    answer.acceptCertificate();
                else
                    answer.rejectCertificate();
            });
    connect(page, &QWebEnginePage::loadStarted, this, [this] { reportStart(); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        reportFinish(ok, ok ? QString() : QStringLiteral("the page did not load"));
    });
    m_view = new QWebEngineView(this);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setGeometry(rect());
}

WebView::~WebView() {
    // The page goes before its profile, as the engine requires.
    QWebEnginePage* page = m_view->page();
    delete m_view;
    delete page;
}

void WebView::prepareProcess() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's sandbox cannot start for the root user (build machines).
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool WebView::isAllowed(const QUrl& url, const QUrl& origin) {
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    if (origin.isEmpty())
        return true;
    return url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
           portOf(url) == portOf(origin);
}

void WebView::loadRequest(const QUrl& url) {
    if (!isAllowed(url, QUrl())) {
        refuse(url);
        QTimer::singleShot(0, this, [this] { reportFinish(false, QStringLiteral("refused")); });
        return;
    }
    m_origin = url;
    m_view->page()->load(url);
}

void WebView::stopLoading() {
    m_view->page()->triggerAction(QWebEnginePage::Stop);
}

QUrl WebView::url() const {
    return m_view->page()->url();
}

void WebView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

void WebView::reportStart() {
    m_loading = true;
    if (WebViewDelegate* d = m_delegate.get())
        d->webViewDidStartLoad(this);
}

void WebView::reportFinish(bool ok, const QString& error) {
    m_loading = false;
    WebViewDelegate* d = m_delegate.get();
    if (!d)
        return;
    if (ok)
        d->webViewDidFinishLoad(this);
    else
        d->webViewDidFailLoad(this, error);
}

void WebView::refuse(const QUrl& url) {
    m_refused.append(url);
}

} // namespace platform

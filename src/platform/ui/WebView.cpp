#include "platform/ui/WebView.h"

#include "platform/ModuleLoader.h"
#include "platform/ui/MissingModuleView.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSslCertificate>
#include <QTimer>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

// Qt's own modules set and read the app-wide GL context through these; they
// are exported but not declared in a public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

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

// What the engine needs of the process, asked of it only when the first page
// is shown, before the engine's libraries are loaded (they look on loading).
// Its pages draw through one GL context shared app-wide, which Qt would make at
// start when told so before the application exists; on a desktop with a
// display that alone loads the whole GL driver into every start. Its sandbox
// cannot start for the root user (build machines).
void prepareEngine() {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qt_gl_global_share_context())
        return;
    // Kept even when it cannot be made (the offscreen platform has no GL): the
    // engine then draws in software, but it reads the shared context without
    // looking for none, and would crash on a page's first load.
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

WebView::WebView(QWidget* parent)
    : QWidget(parent) {
    prepareEngine();
    QString reason;
    if (auto* module = ModuleLoader::load<WebViewModule>(QLatin1String(kModuleName), &reason))
        m_page = module->createPage(this, this);
    if (m_page) {
        m_page->widget()->setGeometry(rect());
        return;
    }
    qWarning("web view: %s", qPrintable(reason));
    m_missingReason = reason.isEmpty() ? QStringLiteral("the web component made no page") : reason;
    m_missing = new MissingModuleView(m_missingReason, this);
}

// The page goes first: it reports to this view until it is gone.
WebView::~WebView() {
    m_page.reset();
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
    if (m_page) {
        m_page->load(url);
        return;
    }
    QTimer::singleShot(0, this, [this] { reportFinish(false, m_missingReason); });
}

void WebView::stopLoading() {
    if (m_page)
        m_page->stop();
}

QUrl WebView::url() const {
    return m_page ? m_page->url() : QUrl();
}

void WebView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_page)
        m_page->widget()->setGeometry(rect());
    if (m_missing)
        setFrame(m_missing, rect());
}

bool WebView::acceptNavigation(const QUrl& url, bool mainFrame) {
    if (!isAllowed(url, m_origin)) {
        refuse(url);
        return false;
    }
    if (!mainFrame)
        reportStart();
    return true;
}

void WebView::pageLoadFinished(bool ok) {
    reportFinish(ok, ok ? QString() : QStringLiteral("the page did not load"));
}

bool WebView::acceptCertificate(const QList<QSslCertificate>& chain, const QString& host) {
    return trustedByExtraAuthority(m_extraCaFile, chain, host);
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

#include "platform/ui/WebView.h"

#include "platform/system/ModuleLoader.h"
#include "platform/ui/MissingModuleView.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QTimer>
#include <unistd.h>

// Qt's own modules set and read the app-wide GL context through these; they
// are exported but not declared in a public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace platform {

namespace {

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

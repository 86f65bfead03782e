/*
 * Checks a URL's scheme against a set guarded by a mutex, records each accepted URL and passes it
 * to the desktop unless the run only records. openURL() calls canOpenURL() before it takes the
 * lock itself, because the mutex is not recursive and a nested lock would hang.
 */
#include "platform/system/UrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace platform {

namespace {
const std::set<QString>& startSchemes() {
    static const std::set<QString> schemes{QStringLiteral("http"), QStringLiteral("https")};
    return schemes;
}
} // namespace

UrlOpener& UrlOpener::shared() {
    static UrlOpener opener;
    return opener;
}

UrlOpener::UrlOpener()
    : m_schemes(startSchemes()) {}

bool UrlOpener::canOpenURL(const QUrl& url) const {
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    std::lock_guard lock(m_mutex);
    return m_schemes.count(url.scheme().toLower()) > 0;
}

bool UrlOpener::openURL(const QUrl& url) {
    if (!canOpenURL(url))
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_opened.append(url);
    }
    // Runs outside the lock, so a slow launch does not hold up threads that query or change the
    // schemes.
    if (launches())
        QDesktopServices::openUrl(url);
    return true;
}

void UrlOpener::setSchemeAvailable(const QString& scheme, bool available) {
    std::lock_guard lock(m_mutex);
    // Stored in lower case because canOpenURL() looks up the lower-cased scheme: registering "TEL"
    // lets tel: URLs through.
    if (available)
        m_schemes.insert(scheme.toLower());
    else
        m_schemes.erase(scheme.toLower());
}

QList<QUrl> UrlOpener::openedURLs() const {
    std::lock_guard lock(m_mutex);
    return m_opened;
}

void UrlOpener::reset() {
    std::lock_guard lock(m_mutex);
    m_opened.clear();
    m_schemes = startSchemes();
}

bool UrlOpener::launches() const {
    if (qEnvironmentVariableIsSet("VUZ_URL_RECORD_ONLY"))
        return false;
    // An offscreen session has no desktop to take the URL.
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace platform

#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <mutex>
#include <set>

// Hands a URL to whatever the phone has registered for its scheme (the store
// page, a partner app). A scheme opens only while it is available: http and
// https always are at start, other schemes once something registers them.
// Every URL opened is remembered, so that tests read what was opened; in a
// test run (VUZ_URL_RECORD_ONLY set, or the offscreen platform) nothing is
// launched. Safe from any thread; launching happens on the caller's.
namespace platform {

class UrlOpener {
public:
    static UrlOpener& shared();

    // The scheme (letter case ignored) of the URL is available.
    bool canOpenURL(const QUrl& url) const;
    // False when the scheme is not available; else the URL is remembered and,
    // outside tests, launched. True when it was handed on.
    bool openURL(const QUrl& url);

    void setSchemeAvailable(const QString& scheme, bool available);
    // URLs opened so far, oldest first.
    QList<QUrl> openedURLs() const;
    // Forgets the opened URLs and makes the schemes those of a fresh start.
    void reset();

private:
    UrlOpener();
    bool launches() const;

    mutable std::mutex m_mutex;
    std::set<QString> m_schemes;
    QList<QUrl> m_opened;
};

} // namespace platform

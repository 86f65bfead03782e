#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// How the home page reads the answers of its requests into Env and into the
// texts it shows. No widgets: the page puts the texts on its labels.
class KivHomeAnswers {
public:
    KivHomeAnswers() = delete;

    // The texts a router status answer puts on the page.
    struct StatusTexts {
        QString devices;
        int days = 0;
        int hours = 0;
        int minutes = 0;
        QString upNumber;
        // The unit, a line break, then the caption one word per line.
        QString upUnit;
        QString downNumber;
        QString downUnit;
    };

    static StatusTexts statusTexts(const QVariantMap& answer, bool english);
    // Stores the router state of a status answer (all but the bound router).
    static void storeStatus(const QVariantMap& answer);
    // The bound-router rule: the answer's MAC when it carries one that
    // differs from the stored bound MAC (or none is stored); else null.
    static QString newBoundRouter(const QVariantMap& answer);

    // The MAC of the router the page's status requests reach: through the
    // relay the bound one ("" for an account without one: no router at all);
    // on the local network the one found there, none while it is not known.
    static std::optional<QString> reachedRouter();
    // The figures on the page (devices, run time, speeds) came from the router
    // figuresMac and the page now speaks for another router, or for none.
    static bool figuresOfAnotherRouter(const QString& figuresMac,
                                       const std::optional<QString>& reachedMac);

    // A speed in KB/s as the number and the unit-over-caption texts.
    static QPair<QString, QString> speedTexts(const QString& kbPerSecond, const QString& caption,
                                              bool english);

    // Stores a discovery answer of HTTP status 200 (its text, which may be no
    // JSON at all). False when the last write did not reach the store.
    static bool storeDiscovery(const QString& text);

    // The text of an answer's value; null when absent or JSON null.
    static QString text(const QVariantMap& answer, const char* key);
};

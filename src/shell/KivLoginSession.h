#pragma once

#include "api/records/KivLoginRequest.h"

#include <QString>
#include <QVariantMap>

// Stores the session that a login answer carries, the same way for the start-up
// sequence and the login screens. An answer without a non-empty token, or
// with a token longer than any real one, is no session: nothing is stored.
class KivLoginSession {
public:
    KivLoginSession() = delete;

    // Longer tokens are no peer's session but a broken or hostile answer; every
    // later request would carry it in a header.
    static constexpr qsizetype kMaxTokenChars = 4096;

    struct Result {
        // A token came and the session was stored.
        bool stored = false;
        // Every write reached persistent storage.
        bool flushed = true;
    };

    // The cloud login request for an account and the password as typed.
    static KivLoginRequest cloudLoginRequest(const QString& account, const QString& password,
                                             const QString& terminalMac);

    // The cloud login answer's text opened with the built-in key and read as a
    // JSON object; empty when it cannot be opened or read.
    static QVariantMap openCloudAnswer(const QString& text);
    // Token, lifetime, session key, the bound router and the portrait id.
    static Result storeCloudSession(const QVariantMap& answer);
    // The administrator's token and lifetime (the answer is plain JSON).
    static Result storeAdminSession(const QVariantMap& answer);

    // An answer value as text: numbers in decimal, booleans as 1 or 0; null
    // when absent or JSON null.
    static QString valueText(const QVariant& value);
};

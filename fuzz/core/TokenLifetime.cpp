// The lifetime ("ttl") of a login answer, as the session store reads it to
// decide when a token has expired.
//
// Input: one flags byte, then the lifetime.
//   bit 0  the lifetime is a JSON value read from the text (a number comes as
//          the JSON reader gives it); otherwise it is the text itself
//   bit 1  the administrator's token; otherwise the cloud user's

#include "support/FuzzSupport.h"

#include "core/Env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

qint64 g_now = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const bool clockSet = [] {
        Env::setClockForTesting([] { return g_now; });
        return true;
    }();
    (void)clockSet;
    const int flags = data[0];
    const QByteArray text = fuzz::bytes(data + 1, size - 1);
    QVariant ttl = QString::fromUtf8(text);
    if (flags & 1) {
        const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]");
        if (!doc.isArray() || doc.array().size() != 1)
            return 0;
        ttl = doc.array().first().toVariant();
    }
    const bool admin = flags & 2;

    Env& env = Env::sharedEnv();
    g_now = 1000000;
    // The account is a flushed setting: written only when it changes.
    if (env.isAdmin() != admin)
        env.updateObject(admin ? QStringLiteral("admin") : QStringLiteral("user"),
                         QStringLiteral("current_login_account"));
    // Writing the token starts its lifetime.
    env.updateObject(QStringLiteral("tok"), admin ? QStringLiteral("admin_access_token")
                                                  : QStringLiteral("ridIrur_access_token"));
    env.updateObject(ttl, admin ? QStringLiteral("admin_ttl") : QStringLiteral("ridIrur_ttl"));
    auto expired = [&] { return admin ? env.isAdminTokenExpired() : env.isRidIrurTokenExpired(); };

    // Time only moves on: a token once expired stays expired, up to the end of
    // the clock's range.
    bool before = expired();
    for (const qint64 step : {qint64(999), qint64(86400000), qint64(1) << 61}) {
        g_now += step;
        const bool now = expired();
        fuzz::require(!before || now, "an expired token stays expired");
        before = now;
    }
    fuzz::require(env.token().isNull() == before, "the token reader agrees with the test");
    return 0;
}

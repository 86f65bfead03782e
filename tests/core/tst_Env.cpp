/*
 * Checks the value store, session and language handling behind Env::sharedEnv(), plus the path,
 * week-day and error texts that depend on the language flag. The tests share one Env object, so
 * each test or data row starts from an emptied store with the network set to Wi-Fi. The hand-moved
 * clock is not rewound between tests, so they measure elapsed time rather than absolute time. Most
 * tests seed the store through signIn or updateObject, call one operation, then read the keys back
 * to see what it kept and what it dropped.
 */
#include "support/TestMain.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/ShellServices.h"
#include "core/XolUtils.h"
#include "platform/data/SecureStore.h"
#include "platform/data/UserDefaults.h"
#include "platform/network/HttpRequest.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/ui/Localized.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using platform::NetworkMonitor;

namespace {

// A clock the test moves by hand.
qint64 g_now = 1000000;

// Makes the given account current and stores its role's token and lifetime. The other role's
// values stay untouched, so two calls in a row leave both roles signed in with the later account
// current. Leaving out ttl passes an invalid QVariant, which removes any stored lifetime.
void signIn(const QString& account, const QVariant& ttl = QVariant()) {
    Env& env = Env::sharedEnv();
    env.updateObject(account, SettingsKeys::kCurrentLoginAccount);
    if (account == "admin") {
        env.updateObject("admin-tok", SettingsKeys::kAdminAccessToken);
        env.updateObject(ttl, SettingsKeys::kAdminTtl);
    } else {
        env.updateObject("cloud-tok", SettingsKeys::kRidIrurAccessToken);
        env.updateObject(ttl, SettingsKeys::kRidIrurTtl);
        // Only the cloud role gets a secret key, which is why the expiry and clearToken tests
        // check it only for that role.
        env.updateObject("c2Krm1tpvkswfKLySsQ4Pct9", SettingsKeys::kSecretKey);
    }
}

// A text as the bundled table file holds it, read without the lookup code.
QString tableText(bool english, const QString& table, const QString& key) {
    QFile f(QStringLiteral(VUZ_SOURCE_DIR "/resources/strings/%1/%2.json")
                .arg(english ? "en" : "zh-Hans", table));
    // A missing file or key gives an empty string. textsFollowTheLanguage rejects that before
    // using the text, so a broken table can't pass as an expected value.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QJsonDocument::fromJson(f.readAll()).object().value(key).toString();
}

// Stands in for the user interface and records toasts in the order they arrive, so a test can read
// the text a user would have seen.
class ToastShell : public ShellServices {
public:
    void showToastMessage(const QString& text) override { toasts << text; }
    QStringList toasts;
};

// Reads the raw bytes on disk instead of asking UserDefaults, so it shows what was really written.
// A file that can't be opened reads as empty, and a search for a secret in it would then find
// nothing.
QByteArray defaultsFile() {
    QFile f(platform::UserDefaults::standard().filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// supplies the rows for the slot of the same name, initTestCase runs once at the start, and init
// runs before each test and again before each data row.
class TestEnv : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Keeps the tests away from the user's real keyring. Only the "secret service" row of
        // rememberedAccounts switches this off, and it switches it back on at its end.
        platform::SecureStore::useInMemoryBackend(true);
        // The lambda reads g_now at each call, so adding to g_now moves time for Env at once. The
        // unit is milliseconds, while token lifetimes are given in seconds.
        Env::setClockForTesting([] { return g_now; });
    }
    void init() {
        Env::sharedEnv().clearEnv();
        NetworkMonitor::instance().setType(NetworkMonitor::WiFi);
    }

    // The text rows fit one rule: skip leading spaces, a sign and zeros, then look at the next
    // character, where Y, T or a digit from 1 to 9 means true. So "  +007" comes down to 7 and is
    // true, "00" has nothing left and is false, and "0x1" stops at the x and is false.
    void truthRule_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("bool true") << QVariant(true) << true;
        QTest::newRow("bool false") << QVariant(false) << false;
        QTest::newRow("int 0") << QVariant(0) << false;
        QTest::newRow("int 5") << QVariant(5) << true;
        QTest::newRow("double 0.5") << QVariant(0.5) << true;
        QTest::newRow("float 0") << QVariant(0.0f) << false;
        QTest::newRow("\"0\"") << QVariant("0") << false;
        QTest::newRow("\"1\"") << QVariant("1") << true;
        QTest::newRow("\"YES\"") << QVariant("YES") << true;
        QTest::newRow("\"yes\"") << QVariant("yes") << true;
        QTest::newRow("\"true\"") << QVariant("true") << true;
        QTest::newRow("\"T\"") << QVariant("T") << true;
        QTest::newRow("\"NO\"") << QVariant("NO") << false;
        QTest::newRow("\"false\"") << QVariant("false") << false;
        QTest::newRow("empty text") << QVariant("") << false;
        QTest::newRow("space sign zeros") << QVariant("  +007") << true;
        QTest::newRow("\"-1\"") << QVariant("-1") << true;
        QTest::newRow("\"00\"") << QVariant("00") << false;
        QTest::newRow("\"0x1\"") << QVariant("0x1") << false;
        QTest::newRow("list") << QVariant(QStringList{"1"}) << false;
        // Storing an invalid QVariant removes the key, so this row reads a flag that isn't there
        // and expects false.
        QTest::newRow("missing") << QVariant() << false;
    }
    // Goes through updateObject and getBoolForKey rather than a conversion function, so each value
    // is read back after a trip through the store.
    void truthRule() {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        Env& env = Env::sharedEnv();
        env.updateObject(value, "flag");
        QCOMPARE(env.getBoolForKey("flag"), expected);
    }

    void valueStore() {
        Env& env = Env::sharedEnv();
        QVERIFY(env.updateObject("x", "k"));
        QCOMPARE(env.getValueForKey("k").toString(), QStringLiteral("x"));
        QVERIFY(env.updateObject(QVariant(), "k")); // no value removes
        QVERIFY(!env.getValueForKey("k").isValid());
        QVERIFY(!env.getBoolForKey("k"));

        QVERIFY(env.updateBool(true, "b"));
        // The stored type is checked as well as the value, because a bool kept as text or a number
        // would still read as true.
        QCOMPARE(env.getValueForKey("b").metaType().id(), QMetaType::Bool);
        QVERIFY(env.updateFloat(2.5f, "f"));
        QCOMPARE(env.getValueForKey("f").toFloat(), 2.5f);
        QVERIFY(env.removeItemForKey("f"));
        QVERIFY(!env.getValueForKey("f").isValid());

        // An empty key is refused with false, and nothing can be read back under it.
        QVERIFY(!env.updateObject("x", ""));
        QVERIFY(!env.getValueForKey("").isValid());

        // Puts an ordinary value, the session key and the password through one call. They are kept
        // in different places, yet each must read back by its key as if there were a single store.
        QVERIFY(env.setDic({{"a", "1"},
                            {SettingsKeys::kSecretKey, "s"},
                            {SettingsKeys::kCurrentLoginPassword, "pw"}}));
        QCOMPARE(env.getValueForKey("a").toString(), QStringLiteral("1"));
        QCOMPARE(env.getValueForKey(SettingsKeys::kSecretKey).toString(), QStringLiteral("s"));
        QCOMPARE(env.getValueForKey(SettingsKeys::kCurrentLoginPassword).toString(),
                 QStringLiteral("pw"));

        env.clearEnv();
        // "b" was stored by updateBool further up and the other keys by setDic, so clearEnv has to
        // empty the store whichever way and wherever a value was kept.
        for (const QString& key : {QStringLiteral("a"), QStringLiteral("b"),
                                   SettingsKeys::kSecretKey, SettingsKeys::kCurrentLoginPassword})
            QVERIFY2(!env.getValueForKey(key).isValid(), qPrintable(key));
    }

    // Passwords go to the secure store, the session stays in memory: neither
    // ever reaches the settings file.
    void secretsNeverInTheSettingsFile() {
        signIn("user1", 3600);
        Env& env = Env::sharedEnv();
        env.updateObject("hunter2", SettingsKeys::kCurrentLoginPassword);
        env.saveLoginedUserAccount({{"user1", "hunter2"}});
        env.updateObject("AA:BB", SettingsKeys::kDiscoveryRouter); // forces a write of the file
        const QByteArray file = defaultsFile();
        // Without this check an unreadable or unwritten file would let the searches below succeed
        // without proving anything.
        QVERIFY(!file.isEmpty());
        // The last entry is the beginning of the session key that signIn stores, so even a
        // shortened copy of the key in the file would be found.
        for (const char* secret : {"hunter2", "cloud-tok", "c2Vzc2lvbmtleTEy"})
            QVERIFY2(!file.contains(secret), secret);
        QVERIFY(!file.contains(QStringLiteral("hunter2").toUtf8()));
        // Shows that the password was really kept in the secure store, and not merely absent from
        // the file because it was dropped.
        QCOMPARE(platform::SecureStore::value(SettingsKeys::kCurrentLoginPassword),
                 QStringLiteral("hunter2"));
    }

    void stringArrays() {
        const QString key = "arr";
        QVERIFY(Env::getArray(key).isEmpty());
        Env::addStringInArray("a", key);
        Env::addStringInArray("b", key);
        Env::addStringInArray("a", key);
        Env::addStringInArray(QString(), key);
        // Four adds leave two entries: the repeated "a" and the null string are ignored, and the
        // order of first adding is kept.
        QCOMPARE(Env::getArray(key), QStringList({"a", "b"}));
        Env::addStringInArray("", key);
        QVERIFY(!Env::isStringInArray("", key));
        QVERIFY(Env::isStringInArray("b", key));
        QVERIFY(!Env::isStringInArray("B", key));

        // updateObject writes the list as given, without the duplicate check of addStringInArray.
        // That is how "x" gets in twice, and the removal must take out both copies, leaving only
        // "y".
        Env::sharedEnv().updateObject(QStringList{"x", "y", "x"}, key);
        Env::removeStringInArray("x", key);
        QCOMPARE(Env::getArray(key), QStringList{"y"});
        Env::removeStringInArray("zz", key);
        QCOMPARE(Env::getArray(key), QStringList{"y"});

        // A value of another type under the key reads as an empty list, the same as a missing key.
        Env::sharedEnv().updateObject("not a list", key);
        QVERIFY(Env::getArray(key).isEmpty());
    }

    // Adding to a list means reading it, appending and writing it back. If two threads could
    // interleave those steps, one would overwrite the other's entry. The 4 threads add 40
    // different texts each, so any lost write shows as a size below 160.
    void concurrentArrayAddsLoseNothing() {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < 40; ++i)
                    Env::addStringInArray(QStringLiteral("%1-%2").arg(t).arg(i), "shared");
            });
        }
        // Joining comes before the count so that all adds are done, and before the vector goes
        // away, because destroying a thread that is still joinable ends the program.
        for (auto& th : threads)
            th.join();
        QCOMPARE(Env::getArray("shared").size(), 160);
    }

    // A token expires ttl seconds after it was stored. The lifetime is peer
    // text: whatever it holds, reading it must neither overflow nor end a
    // fresh session early.
    void tokenLifetimes_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QVariant>("ttl");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<bool>("expired");
        for (const QString account : {"admin", "user1"}) {
            // Names the row after the account and fills the account column first, so each row
            // below supplies only ttl, elapsed time and the expected result.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s %s", qPrintable(account), name) << account;
            };
            // Never ending rows look 30 years ahead.
            const qint64 far = qint64(1e12);
            row("no ttl") << QVariant() << far << false;
            row("ttl 0") << QVariant(0) << far << false;
            // The end itself counts as expired: with a ttl of 1 the token is live at 999 ms and
            // over at 1000 ms.
            row("ttl 1, at its end") << QVariant(1) << qint64(1000) << true;
            row("ttl 1, just before") << QVariant(1) << qint64(999) << false;
            row("a day as text") << QVariant("86400") << qint64(86400000) << true;
            row("a day as text, just before") << QVariant("86400") << qint64(86399999) << false;
            // Turning this many seconds into milliseconds would overflow a qint64, and a wrapped
            // negative result would end the session at once. The token must stay live instead, as
            // it must for the other oversized values below.
            row("largest qint64 as text") << QVariant("9223372036854775807") << far << false;
            row("4 MB of nines") << QVariant(QString(4 * 1024 * 1024, u'9')) << far << false;
            row("largest qint64 as a number")
                << QVariant(std::numeric_limits<qint64>::max()) << far << false;
            // A lifetime below zero is over before it starts, so the token is expired with no time
            // passed, however large the negative number is.
            row("negative text") << QVariant("-5") << qint64(0) << true;
            row("negative number") << QVariant(-5) << qint64(0) << true;
            row("huge negative text") << QVariant("-" + QString(40, u'9')) << qint64(0) << true;
            row("1e300 as text") << QVariant("1e300") << far << false;
            row("1e300 as a number") << QVariant(1e300) << far << false;
            row("exponent beyond doubles") << QVariant("1e999") << far << false;
            row("empty text") << QVariant("") << far << false;
            row("text without digits") << QVariant("abc") << far << false;
            // Reading only the leading digits would give 60 seconds, long past at this distance.
            // Staying live shows that text which isn't wholly a number counts as having no
            // lifetime.
            row("digits with a unit") << QVariant(" 60s") << far << false;
            row("NaN") << QVariant(std::nan("")) << far << false;
            row("padded text") << QVariant(" 3600 ") << qint64(3600000) << true;
            // The fraction is dropped: the token ends at 7200000 ms, whereas keeping the .9 would
            // leave it live until 7200900 ms.
            row("fractional ttl") << QVariant(7200.9) << qint64(7200000) << true;
        }
    }
    void tokenLifetimes() {
        QFETCH(QString, account);
        QFETCH(QVariant, ttl);
        QFETCH(qint64, elapsedMs);
        QFETCH(bool, expired);
        Env& env = Env::sharedEnv();
        // Stored before signing in so that the end of the test can show whether an expired cloud
        // session takes the bound router with it.
        env.updateObject("AA:BB", SettingsKeys::kRidIrurBindRouterMac);
        signIn(account, ttl);
        const bool admin = account == "admin";
        auto expiredNow = [&] {
            return admin ? env.isAdminTokenExpired() : env.isRidIrurTokenExpired();
        };
        // A fresh token is live unless its lifetime is over before it began.
        QCOMPARE(expiredNow(), expired && elapsedMs == 0);

        g_now += elapsedMs;
        // In the negative rows this is the second time of asking, so an expired session must go on
        // reporting that it is expired.
        QCOMPARE(expiredNow(), expired);
        QCOMPARE(env.token().isNull(), expired);
        // Expiry also removes the stored lifetime. The row without a ttl never stored one, so it
        // has nothing to find even though its token is live.
        QCOMPARE(env.getValueForKey(admin ? SettingsKeys::kAdminTtl : SettingsKeys::kRidIrurTtl)
                     .isValid(),
                 !expired && ttl.isValid());
        if (!admin) {
            QCOMPARE(env.getValueForKey(SettingsKeys::kSecretKey).isValid(), !expired);
            QCOMPARE(env.getValueForKey(SettingsKeys::kRidIrurBindRouterMac).isValid(), !expired);
        }
    }

    // Storing a new token restarts the count while the stored ttl of 100 seconds stays in force.
    // At the end 180 seconds have passed since the first token, which would be too long, but only
    // 90 since the second.
    void renewedTokenGetsANewLifetime() {
        Env& env = Env::sharedEnv();
        signIn("admin", 100);
        g_now += 90000;
        env.updateObject("admin-tok-2", SettingsKeys::kAdminAccessToken);
        g_now += 90000;
        QCOMPARE(env.token(), QStringLiteral("admin-tok-2"));
    }

    void tokenFollowsTheAccount() {
        Env& env = Env::sharedEnv();
        env.updateObject("cloud-tok", SettingsKeys::kRidIrurAccessToken);
        env.updateObject("admin-tok", SettingsKeys::kAdminAccessToken);
        QCOMPARE(env.token(), QStringLiteral("cloud-tok")); // no account: the cloud branch
        env.updateObject("admin", SettingsKeys::kCurrentLoginAccount);
        QVERIFY(env.isAdmin());
        QCOMPARE(env.token(), QStringLiteral("admin-tok"));
    }

    // The rows fit one rule: remote means a token is present, the account isn't the administrator,
    // and the bound and discovered routers differ. The comparison is exact, so a difference in
    // letter case counts as another router, and a missing value on either side counts as
    // different.
    void isRemoteMode_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("discovered");
        QTest::addColumn<bool>("remote");
        QTest::newRow("no token") << "user1" << false << "AA"
                                  << "BB" << false;
        QTest::newRow("admin, other router found") << "admin" << true << "AA"
                                                   << "BB" << false;
        QTest::newRow("no bound router") << "user1" << true << QString() << "AA" << true;
        QTest::newRow("nothing discovered") << "user1" << true << "AA" << QString() << true;
        QTest::newRow("bound router at home") << "user1" << true << "AA:bb"
                                              << "AA:bb" << false;
        QTest::newRow("differs in case only") << "user1" << true << "AA:bb"
                                              << "aa:BB" << true;
        QTest::newRow("no account, at home") << QString() << true << "AA"
                                             << "AA" << false;
    }
    void isRemoteMode() {
        QFETCH(QString, account);
        QFETCH(bool, token);
        QFETCH(QString, bound);
        QFETCH(QString, discovered);
        QFETCH(bool, remote);
        Env& env = Env::sharedEnv();
        // A null string in a row stands for "not stored": it becomes an invalid QVariant, which
        // removes the key instead of storing an empty text.
        env.updateObject(account.isNull() ? QVariant() : QVariant(account),
                         SettingsKeys::kCurrentLoginAccount);
        // Both tokens are stored whatever the account, so the account alone decides which role the
        // answer is for.
        if (token) {
            env.updateObject("admin-tok", SettingsKeys::kAdminAccessToken);
            env.updateObject("cloud-tok", SettingsKeys::kRidIrurAccessToken);
        }
        env.updateObject(bound.isNull() ? QVariant() : QVariant(bound),
                         SettingsKeys::kRidIrurBindRouterMac);
        env.updateObject(discovered.isNull() ? QVariant() : QVariant(discovered),
                         SettingsKeys::kDiscoveryRouter);
        QCOMPARE(env.isRemoteMode(), remote);
    }

    // Codes 1 to 3 count as signed in but drop the discovered router, while code 5 keeps both. The
    // other codes report not signed in although the tokens are there, and leave the discovered
    // router alone.
    void networkTypeAndSignedIn_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("logined");
        QTest::addColumn<bool>("discoveryKept");
        QTest::newRow("none") << 0 << QStringLiteral("无网络") << false << true;
        QTest::newRow("2G") << 1 << "2G" << true << false;
        QTest::newRow("3G") << 2 << "3G" << true << false;
        QTest::newRow("4G") << 3 << "4G" << true << false;
        QTest::newRow("code 4") << 4 << "" << false << true;
        QTest::newRow("wifi") << 5 << "WIFI" << true << true;
        QTest::newRow("no indicator") << int(NetworkMonitor::NoIndicator) << "" << false << true;
    }
    void networkTypeAndSignedIn() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(bool, logined);
        QFETCH(bool, discoveryKept);
        Env& env = Env::sharedEnv();
        signIn("user1");
        // Has to be stored before the network type changes, since the test is about whether that
        // change makes Env forget it.
        env.updateObject("AA", SettingsKeys::kDiscoveryRouter);
        NetworkMonitor::instance().setType(code);
        QCOMPARE(env.isLogined(), logined);
        QCOMPARE(env.getValueForKey(SettingsKeys::kDiscoveryRouter).isValid(), discoveryKept);
        QCOMPARE(env.getNetWorkStates(), text);

        // The network stays as the row set it, so for the connected rows the missing token is the
        // only reason left for not being signed in.
        env.clearToken();
        QVERIFY(!env.isLogined());
    }

    void clearTokenKeepsTheOtherRole() {
        Env& env = Env::sharedEnv();
        signIn("user1", 60);
        env.updateObject("AA", SettingsKeys::kRidIrurBindRouterMac);
        // The second sign-in leaves the cloud session stored and makes the administrator current,
        // so clearToken has to pick the role by the current account. The account and password
        // themselves must survive.
        signIn("admin", 60);
        env.updateObject("pw", SettingsKeys::kCurrentLoginPassword);
        env.clearToken();
        QVERIFY(!env.getValueForKey(SettingsKeys::kAdminAccessToken).isValid());
        QVERIFY(!env.getValueForKey(SettingsKeys::kAdminTtl).isValid());
        QCOMPARE(env.getValueForKey(SettingsKeys::kRidIrurAccessToken).toString(),
                 QStringLiteral("cloud-tok"));
        QVERIFY(env.getValueForKey(SettingsKeys::kSecretKey).isValid());
        QVERIFY(env.getValueForKey(SettingsKeys::kRidIrurBindRouterMac).isValid());
        QCOMPARE(env.getValueForKey(SettingsKeys::kCurrentLoginAccount).toString(),
                 QStringLiteral("admin"));
        QCOMPARE(env.getValueForKey(SettingsKeys::kCurrentLoginPassword).toString(),
                 QStringLiteral("pw"));

        signIn("admin", 60);
        // Changes the current account alone, keeping both tokens in place. The cloud values are
        // still those of the first sign-in, so the same call must now remove them and leave the
        // administrator's token.
        env.updateObject("user1", SettingsKeys::kCurrentLoginAccount);
        env.clearToken();
        for (const QString& key : {SettingsKeys::kRidIrurAccessToken, SettingsKeys::kRidIrurTtl,
                                   SettingsKeys::kSecretKey, SettingsKeys::kRidIrurBindRouterMac})
            QVERIFY2(!env.getValueForKey(key).isValid(), qPrintable(key));
        QVERIFY(env.getValueForKey(SettingsKeys::kAdminAccessToken).isValid());
    }

    void clearAccountInfo_data() {
        QTest::addColumn<QString>("account");
        QTest::newRow("administrator") << "admin";
        QTest::newRow("cloud user") << "user1";
        QTest::newRow("no account") << QString();
    }
    void clearAccountInfo() {
        QFETCH(QString, account);
        Env& env = Env::sharedEnv();
        signIn("user1");
        signIn("admin");
        // Both roles hold a session at this point. Replacing or removing just the account name
        // lets each row log out a different role from the same starting state.
        env.updateObject(account.isNull() ? QVariant() : QVariant(account),
                         SettingsKeys::kCurrentLoginAccount);
        env.setDic({{SettingsKeys::kCurrentLoginPassword, "pw"},
                    {SettingsKeys::kRidIrurBindRouterMac, "AA"},
                    {SettingsKeys::kRidIrurBindRouterOnline, "1"},
                    {SettingsKeys::kRidIrurPortraitId, "p"},
                    {SettingsKeys::kDiscoveryRouter, "AA"}});
        env.saveLoginedUserAccount({{"user1", "pw"}});

        env.clearAccountInfo();
        QCOMPARE(env.getValueForKey(SettingsKeys::kCurrentUserHasLogout).toString(),
                 QStringLiteral("1"));
        for (const QString& key :
             {SettingsKeys::kCurrentLoginAccount, SettingsKeys::kCurrentLoginPassword,
              SettingsKeys::kDiscoveryRouter})
            QVERIFY2(!env.getValueForKey(key).isValid(), qPrintable(key));
        // Logging out forgets the current password but not the list of remembered accounts, which
        // has to outlive the session.
        const QList<LoginedUserAccount> remembered{{"user1", "pw"}};
        QCOMPARE(env.getLoginedUserAccounts(), remembered);
        const bool admin = account == "admin";
        // Only the role that logs out loses its values: the administrator's token goes in the
        // first row, the cloud values in the other two. Having no account is treated like a cloud
        // user.
        QCOMPARE(env.getValueForKey(SettingsKeys::kAdminAccessToken).isValid(), !admin);
        for (const QString& key :
             {SettingsKeys::kRidIrurAccessToken, SettingsKeys::kSecretKey,
              SettingsKeys::kRidIrurBindRouterMac, SettingsKeys::kRidIrurBindRouterOnline,
              SettingsKeys::kRidIrurPortraitId})
            QVERIFY2(env.getValueForKey(key).isValid() == admin, qPrintable(key));
    }

    // Remembered accounts carry passwords: they round-trip through the secure
    // store, the real Secret Service included (run under scripts/with-keyring),
    // as pairs, so a "|" inside an account or a password survives.
    void rememberedAccounts_data() {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("in memory") << true;
        QTest::newRow("secret service") << false;
    }
    void rememberedAccounts() {
        QFETCH(bool, inMemory);
        if (!inMemory && qEnvironmentVariableIsEmpty("GNOME_KEYRING_CONTROL"))
            QSKIP("no Secret Service on this session bus");
        platform::SecureStore::useInMemoryBackend(inMemory);
        Env& env = Env::sharedEnv();
        // The entries cover a letter outside ASCII, a "|" in the password, a "|" in the account
        // and an empty password, and they must come back equal and in the same order.
        const QList<LoginedUserAccount> accounts{{"13800000000", QStringLiteral("p\u00e4ss|word")},
                                                 {"a|b@x.org", "pw2"},
                                                 {"user@x.org", ""}};
        env.saveLoginedUserAccount(accounts);
        // Stored after the list and also kept in the secure store, so the checks below show that
        // neither value overwrites the other.
        env.updateObject("current", SettingsKeys::kCurrentLoginPassword);
        QCOMPARE(env.getLoginedUserAccounts(), accounts);
        const QVariantList stored = env.getValueForKey(SettingsKeys::kRememberedAccounts).toList();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(1).toMap().value("account").toString(), QStringLiteral("a|b@x.org"));
        QCOMPARE(env.getValueForKey(SettingsKeys::kCurrentLoginPassword).toString(),
                 QStringLiteral("current"));
        QVERIFY(!defaultsFile().contains("pw2"));
        env.clearAllLoginedUserAccount();
        QVERIFY(env.getLoginedUserAccounts().isEmpty());
        QVERIFY(!env.getValueForKey(SettingsKeys::kRememberedAccounts).isValid());
        // The current password is an entry of its own, so it is removed separately from the
        // remembered list. With the real service this also avoids leaving it behind in the
        // keyring.
        env.removeItemForKey(SettingsKeys::kCurrentLoginPassword);
        QVERIFY(!env.getValueForKey(SettingsKeys::kCurrentLoginPassword).isValid());
        platform::SecureStore::useInMemoryBackend(true);
    }

    // What an older version kept, one "account|password" text per entry, reads
    // as pairs split at the first "|"; a text without one has no password.
    void rememberedAccountsStoredAsText() {
        // Written straight to the secure store, because saveLoginedUserAccount stores pairs and
        // can't produce these entries. "u1|pw|with bar" splits into "u1" and "pw|with bar", and
        // the object without a password shows that both forms can stand in one list.
        platform::SecureStore::setValue(SettingsKeys::kRememberedAccounts,
                                        R"(["u1|pw|with bar","u2|","u3",{"account":"u4"}])");
        const QList<LoginedUserAccount> expected{
            {"u1", "pw|with bar"}, {"u2", ""}, {"u3", ""}, {"u4", ""}};
        QCOMPARE(Env::sharedEnv().getLoginedUserAccounts(), expected);
        // Unreadable content counts as no remembered accounts.
        platform::SecureStore::setValue(SettingsKeys::kRememberedAccounts, "not json");
        QVERIFY(Env::sharedEnv().getLoginedUserAccounts().isEmpty());
    }

    // The core's texts come from the string tables, in the language the flag sets.
    void textsFollowTheLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shape"); // %1: the table's text
        // Each kind of text is tried in both languages. A shape containing %1 is completed with
        // the text from the table, while one without it is the expected result as it stands, such
        // as "40000" for a code that has no text.
        for (const bool english : {true, false}) {
            const char* lang = english ? "en" : "zh";
            QTest::addRow("%s public area", lang) << english << "path"
                                                  << "/mnt/ridirur/Share/a.jpg"
                                                  << "Localizable"
                                                  << "file_public_disk"
                                                  << "/%1/a.jpg";
            QTest::addRow("%s private area", lang) << english << "path"
                                                   << "/mnt/ridirur/Privacy/b"
                                                   << "Localizable"
                                                   << "file_private_disk"
                                                   << "/%1/b";
            QTest::addRow("%s week day", lang) << english << "day"
                                               << "Tuesday"
                                               << "commonlib"
                                               << "day.tue"
                                               << "%1";
            QTest::addRow("%s long week day", lang) << english << "long day"
                                                    << "sat"
                                                    << "commonlib"
                                                    << "day.long.sat"
                                                    << "%1";
            QTest::addRow("%s error text", lang) << english << "error"
                                                 << "31028"
                                                 << "ErrorCodes"
                                                 << "31028"
                                                 << "%1";
            QTest::addRow("%s code without text", lang) << english << "error"
                                                        << "40000"
                                                        << "ErrorCodes"
                                                        << "40000"
                                                        << "40000";
            QTest::addRow("%s display language", lang) << english << "chinese"
                                                       << ""
                                                       << "commonlib"
                                                       << "sys.language" << (english ? "0" : "1");
        }
    }
    void textsFollowTheLanguage() {
        QFETCH(bool, english);
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, shape);
        const QString text = tableText(english, table, key);
        if (shape.contains("%1")) {
            // A missing table text would make the expected value wrong without any notice, so the
            // test stops here and names the key.
            QVERIFY2(!text.isEmpty() && text != key, qPrintable(key));
            shape = shape.arg(text);
        }

        Env::setIsEnglish(english);
        QCOMPARE(platform::isLanguageEnglish(), english);
        QString actual;
        if (kind == "path") {
            actual = KivFileUtils::makeShortFilePath(input, true);
        } else if (kind == "day") {
            actual = XolUtils::localizedWeekDayStr(input);
        } else if (kind == "long day") {
            actual = XolUtils::localizedWeekDayLongStr(input);
        } else if (kind == "chinese") {
            actual = XolUtils::curDisplayChinese() ? "1" : "0";
        } else {
            ToastShell shell;
            // The shell lives on the stack, so it is registered just for this call and
            // unregistered before the block ends. Otherwise a pointer to a destroyed object would
            // stay behind.
            ShellServices::registerImplementation(&shell);
            platform::HttpRequest answer;
            answer.tag = RequestTag::kRouterStatus.local; // a local command: read as it came
            answer.statusCode = 200;
            answer.responseData = "{\"error_code\":\"" + input.toUtf8() + "\"}";
            XolUtils::handleResponseError(answer, true);
            ShellServices::registerImplementation(nullptr);
            // value(0) gives an empty string when no toast was shown, so that case fails in the
            // comparison below instead of reading past the end of the list.
            actual = shell.toasts.value(0);
        }
        // Comes before the comparison because a failing QCOMPARE returns at once, which would
        // leave Chinese switched on for the tests that follow.
        Env::setIsEnglish(true);
        QCOMPARE(actual, shape);
    }

    void languageFlagAndAssetNames() {
        QVERIFY(Env::isEnglish());
        Env::setIsEnglish(false);
        QVERIFY(!Env::isEnglish());
        Env::setIsEnglish(true);

        // The name is built from the id and ext parameters of the URL, giving "1A2B" plus ".PNG".
        // The "asset.PNG" in the path plays no part.
        QCOMPARE(Env::buildAssetPhotoNameWith("assets-library://asset/asset.PNG?id=1A2B&ext=PNG"),
                 QStringLiteral("1A2B.PNG"));
        // With no URL only the form of the made-up name is checked: digits, a dot, exactly six
        // digits and ".JPEG", as in 12.000345.JPEG. The anchors rule out anything before or after
        // it.
        QVERIFY(QRegularExpression(R"(^\d+\.\d{6}\.JPEG$)")
                    .match(Env::buildAssetPhotoNameWith(QString()))
                    .hasMatch());
    }
};

VUZ_TEST_MAIN(TestEnv)
#include "tst_Env.moc"

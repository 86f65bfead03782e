/*
 * Checks the rules behind the settings menu and the app update by calling them directly, with no
 * screen and no simulator. The menu half covers rows, destinations, titles and badges. The update
 * half follows one record: the store's answer creates it, the version file adds a level and a
 * version to it, and the alert is then chosen by comparing it with the installed version. That
 * order matters, since the alert reads what the earlier steps left in the record. Where a status
 * comes with a body, an error status outweighs even a well-formed body.
 */
#include "support/TestMain.h"

#include "core/CFormat.h"
#include "settings/KivAppUpdateCheck.h"
#include "settings/KivSettingMenuRules.h"

using Rules = KivSettingMenuRules;
using Action = KivSettingMenuRules::Action;
using Alert = KivAppUpdateCheck::Alert;

Q_DECLARE_METATYPE(KivSettingMenuRules::Action)
Q_DECLARE_METATYPE(KivAppUpdateCheck::Alert)

namespace {

// "in": signed in; "admin": the administrator; "bound": a bound router; then
// the router status code.
Rules::GateState state(const QString& who, int code) {
    // A word other than the three tested here, such as "unbound", gives a user who is signed in
    // but is neither administrator nor bound.
    Rules::GateState s;
    s.logined = who != QLatin1String("out");
    s.isAdmin = who == QLatin1String("admin");
    s.hasBoundRouter = who == QLatin1String("bound");
    s.statusCode = code;
    return s;
}

// Puts one JSON value into the store's envelope as the only entry of its results.
QByteArray lookupAnswer(const QByteArray& firstResult) {
    return "{\"resultCount\":1,\"results\":[" + firstResult + "]}";
}

} // namespace

class TestSettingsDecisions : public QObject {
    Q_OBJECT
private slots:
    void rows() {
        const QList<QStringList> withWan = Rules::sections(true);
        QCOMPARE(withWan.size(), 3);
        QCOMPARE(withWan[0], QStringList({"router_set_wifi", "router_set_internet"}));
        QCOMPARE(withWan[1], QStringList({"router_set_account", "router_set_modify_adminpwd"}));
        QCOMPARE(withWan[2], QStringList({"router_set_sys_upgrade", "router_set_feeback",
                                          "router_set_clear_cache", "router_set_about"}));
        // Without a WAN port only the internet row goes; the comparison from index 1 shows that
        // the other two sections stay as they were.
        const QList<QStringList> noWan = Rules::sections(false);
        QCOMPARE(noWan[0], QStringList({"router_set_wifi"}));
        QCOMPARE(noWan.mid(1), withWan.mid(1));
    }

    // Who is signed in, the router's state and the row chosen decide where the
    // user goes.
    void selection_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Action>("action");
        const QString gated[] = {"router_set_wifi", "router_set_internet",
                                 "router_set_modify_adminpwd", "router_set_sys_upgrade"};
        // Four gated rows times seven situations give 28 cases, so a row that left the shared gate
        // would show up by name. Code 0 lets the user through, 5 stands for asleep and 6 for
        // unreachable.
        for (const QString& key : gated) {
            const QByteArray k = key.toLatin1();
            QTest::newRow(k + " admin") << "admin" << 0 << key << Action::OpenScreen;
            QTest::newRow(k + " bound") << "bound" << 0 << key << Action::OpenScreen;
            // Code 5 is set here as well, yet the answer is Login: being signed out is decided
            // before sleep.
            QTest::newRow(k + " out") << "out" << 5 << key << Action::Login;
            QTest::newRow(k + " asleep") << "admin" << 5 << key << Action::SleepAction;
            QTest::newRow(k + " unreachable") << "bound" << 6 << key << Action::Unreachable;
            // Sleep and reachability come before the binding.
            QTest::newRow(k + " unbound asleep") << "unbound" << 5 << key << Action::SleepAction;
            QTest::newRow(k + " unbound") << "unbound" << 0 << key << Action::Bind;
        }
        QTest::newRow("account out") << "out" << 0 << "router_set_account" << Action::Login;
        // The account row looks at the binding and ignores the router's state. The same user and
        // code give SleepAction on a gated row, but Bind here.
        QTest::newRow("account unbound asleep")
            << "unbound" << 5 << "router_set_account" << Action::Bind;
        QTest::newRow("account admin asleep")
            << "admin" << 5 << "router_set_account" << Action::OpenScreen;
        QTest::newRow("account bound")
            << "bound" << 6 << "router_set_account" << Action::OpenScreen;
        QTest::newRow("feedback out") << "out" << 0 << "router_set_feeback" << Action::Login;
        // Feedback needs a signed-in user and nothing more, neither a binding nor a router that is
        // awake.
        QTest::newRow("feedback unbound asleep")
            << "unbound" << 5 << "router_set_feeback" << Action::OpenScreen;
        // Clearing the cache and the about page work even when signed out, whatever the status
        // code.
        QTest::newRow("cache out") << "out" << 5 << "router_set_clear_cache" << Action::ClearCache;
        QTest::newRow("about out") << "out" << 6 << "router_set_about" << Action::OpenScreen;
        // An administrator with code 0 passes the gates above, so Nothing can only come from the
        // key itself.
        QTest::newRow("unknown key") << "admin" << 0 << "router_set_lamp" << Action::Nothing;
    }
    void selection() {
        QFETCH(QString, who);
        QFETCH(int, code);
        QFETCH(QString, key);
        QFETCH(Action, action);
        QCOMPARE(Rules::select(key, state(who, code)), action);
    }

    void cacheTitle_data() {
        QTest::addColumn<double>("kilobytes");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << 0.0 << "0.0 KB";
        QTest::newRow("half a kilobyte") << 0.5 << "0.5 KB";
        // The unit changes at exactly 1024 KB: 1023.9 still reads in kilobytes, 1024 becomes 1.0
        // MB. In the last row 15 * 1024 + 512 = 15872 KB, and 15872 / 1024 = 15.5.
        QTest::newRow("just under a megabyte") << 1023.9 << "1023.9 KB";
        QTest::newRow("one megabyte") << 1024.0 << "1.0 MB";
        QTest::newRow("many megabytes") << 15.0 * 1024 + 512 << "15.5 MB";
    }
    void cacheTitle() {
        QFETCH(double, kilobytes);
        QFETCH(QString, title);
        QCOMPARE(Rules::cacheTitle(kilobytes, "%.1f KB", "%.1f MB"), title);
    }

    // Translated formats are filled without printf: the first placeholder of
    // the right kind only, "%%" as a percent sign, anything else as it stands.
    void translatedFormats() {
        // The value 2 lies below 1024, so the kilobyte format is used and the empty megabyte
        // format plays no part in these calls.
        QCOMPARE(Rules::cacheTitle(2, "清除缓存（%.1f KB）", ""),
                 QStringLiteral("清除缓存（2.0 KB）"));
        // The first number placeholder takes the value with its own precision, 2.00, and "%%"
        // shrinks to one sign. The later "%f" stays as text because the single value is already
        // spent.
        QCOMPARE(Rules::cacheTitle(2, "%0.2f%% %s %n %f", ""), QStringLiteral("2.00% %s %n %f"));
        // A placeholder without a precision gets six decimals, as in printf.
        QCOMPARE(Rules::cacheTitle(2, "%f", ""), QStringLiteral("2.000000"));
        QCOMPARE(Rules::cacheTitle(2, "no number", ""), QStringLiteral("no number"));
        QCOMPARE(core::withText("Current version: %@ (%@)", "1.2"),
                 QStringLiteral("Current version: 1.2 (%@)"));
        // A percent sign at the very end has no kind after it and is kept as text.
        QCOMPARE(core::withText("ends with %", "x"), QStringLiteral("ends with %"));
    }

    // Two kinds of nothing are kept apart. No value at all means the answer was not usable, as
    // with status 500; a value holding a null string means it was read but had no count, as with
    // the HTML page. A caller can keep its old badge in the first case and clear it in the second.
    void unreadAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("badge");
        QTest::newRow("three as text")
            << 200 << QByteArray(R"({"noFirstReadNum":"3"})") << true << "3" << true;
        QTest::newRow("three as number")
            << 200 << QByteArray(R"({"noFirstReadNum":3})") << true << "3" << true;
        QTest::newRow("zero") << 200 << QByteArray(R"({"noFirstReadNum":0})") << true << "0"
                              << false;
        QTest::newRow("missing") << 200 << QByteArray(R"({"error_code":"0"})") << true << QString()
                                 << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>portal</html>") << true << QString()
                                  << false;
        // The text is passed on unchanged, but it is not a positive number and so shows no badge.
        QTest::newRow("not a number")
            << 200 << QByteArray(R"({"noFirstReadNum":"many"})") << true << "many" << false;
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"noFirstReadNum":"3"})") << false << QString() << false;
    }
    void unreadAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, read);
        QFETCH(QString, count);
        QFETCH(bool, badge);
        const std::optional<QString> got = Rules::unreadCountFromAnswer(status, answer);
        QCOMPARE(got.has_value(), read);
        // Reading an empty optional would be undefined, so the rows without a value end here.
        if (!read)
            return;
        QCOMPARE(*got, count);
        // QString compares null and empty as equal, so nullness needs a check of its own.
        QCOMPARE(got->isNull(), count.isNull());
        QCOMPARE(Rules::showsUnreadCount(*got), badge);
    }

    void lampAndFirmwareBadge() {
        // The value states whether the lamp is closed: 10003 switches it on and gives "0", 10004
        // switches it off and gives "1". Another tag gives null, which leaves nothing to send.
        QCOMPARE(Rules::lampValueForTag(10003), QStringLiteral("0"));
        QCOMPARE(Rules::lampValueForTag(10004), QStringLiteral("1"));
        QVERIFY(Rules::lampValueForTag(10005).isNull());
        // The offered version comes first, the running one second. Equal versions are not new, and
        // neither is a pair with one side empty.
        QVERIFY(Rules::firmwareIsNew("2.1.0", "2.0.9"));
        QVERIFY(!Rules::firmwareIsNew("2.0.9", "2.0.9"));
        QVERIFY(!Rules::firmwareIsNew("2.1.0", ""));
        QVERIFY(!Rules::firmwareIsNew(QString(), "2.0.9"));
    }

    void storeAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("desc");
        // Both texts are present here, and the row expects the release notes; the description
        // steps in only when they are absent.
        const QByteArray full =
            R"({"version":"1.3.0","fileSizeBytes":"15728640","releaseNotes":"Notes","description":"About"})";
        QTest::newRow("full") << 200 << lookupAnswer(full) << true << "1.3.0"
                              << "15728640"
                              << "Notes";
        QTest::newRow("no release notes")
            << 200
            << lookupAnswer(R"({"version":"1.3.0","fileSizeBytes":1500000,"description":"About"})")
            << true << "1.3.0"
            << "1500000"
            << "About";
        // A version alone is enough for a record.
        QTest::newRow("no texts") << 200 << lookupAnswer(R"({"version":"1.3.0"})") << true
                                  << "1.3.0" << QString() << QString();
        // The body is the same as in the full row, so the status alone makes the difference.
        QTest::newRow("server error") << 500 << lookupAnswer(full) << false << ""
                                      << ""
                                      << "";
        QTest::newRow("not JSON") << 200 << QByteArray("<html/>") << false << ""
                                  << ""
                                  << "";
        QTest::newRow("an array") << 200 << QByteArray("[]") << false << ""
                                  << ""
                                  << "";
        QTest::newRow("no results") << 200 << QByteArray(R"({"resultCount":0})") << false << ""
                                    << ""
                                    << "";
        QTest::newRow("empty results")
            << 200 << QByteArray(R"({"resultCount":0,"results":[]})") << false << ""
            << ""
            << "";
        // A filled results list is not enough; its first entry has to be an object.
        QTest::newRow("first not an object")
            << 200 << QByteArray(R"({"results":["1.3.0"]})") << false << ""
            << ""
            << "";
    }
    void storeAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, record);
        const std::optional<KivAppGradeResp> grade =
            KivAppUpdateCheck::fromStoreAnswer(status, answer);
        QCOMPARE(grade.has_value(), record);
        if (!record)
            return;
        // QTEST fetches the expected value by column name, which is why these three columns have
        // no QFETCH.
        QTEST(grade->version, "version");
        QTEST(grade->size, "size");
        QTEST(grade->desc, "desc");
        // The store says nothing about the level, so both fields stay null until a version file is
        // applied.
        QVERIFY(grade->level.isNull() && grade->levelVersion.isNull());
    }

    // The store's version against the installed one, then the version file's
    // level and version decide between no alert, optional and compulsory.
    void alert_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("fileStatus");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Alert>("alert");
        auto xml = [](const char* level, const char* version) {
            // Starting with a QByteArray makes each plus a concatenation; two plain char pointers
            // could not be added.
            return QByteArray("<app><version>") + version + "</version><level>" + level +
                   "</level><url>u</url></app>";
        };
        // The installed version is 1.2.1 in each row. Level 0 would be compulsory, but a store
        // version that is not newer ends the decision first.
        QTest::newRow("equal, compulsory file")
            << "1.2.1" << 200 << xml("0", "1.2.1") << Alert::None;
        QTest::newRow("older store") << "1.2.0" << 200 << xml("0", "1.2.0") << Alert::None;
        QTest::newRow("level 0, same version")
            << "1.3.0" << 200 << xml("0", "1.3.0") << Alert::Compulsory;
        QTest::newRow("level 0, newer file")
            << "1.3.0" << 200 << xml("0", "1.4.0") << Alert::Compulsory;
        // The file's 1.2.9 is newer than the installed 1.2.1 and the alert is still optional, so
        // the file's version is measured against the store's 1.3.0.
        QTest::newRow("level 0, older file")
            << "1.3.0" << 200 << xml("0", "1.2.9") << Alert::Optional;
        // An empty file version does not weaken level 0; only an older one does.
        QTest::newRow("level 0, no file version")
            << "1.3.0" << 200 << xml("0", "") << Alert::Compulsory;
        QTest::newRow("other level") << "1.3.0" << 200 << xml("1", "1.3.0") << Alert::Optional;
        // A file that cannot be read or fetched leaves no level, and the newer store version then
        // leads to the optional alert.
        QTest::newRow("file not XML") << "1.3.0" << 200 << QByteArray("{oops") << Alert::Optional;
        QTest::newRow("file server error")
            << "1.3.0" << 500 << xml("0", "1.3.0") << Alert::Optional;
        // A dot-less store version of four or more characters reads as three parts.
        QTest::newRow("date-like store version")
            << "20150612" << 200 << xml("1", "") << Alert::Optional;
    }
    void alert() {
        QFETCH(QString, store);
        QFETCH(int, fileStatus);
        QFETCH(QByteArray, file);
        QFETCH(Alert, alert);
        std::optional<KivAppGradeResp> grade = KivAppGradeResp();
        grade->version = store;
        // Has to run before the alert is chosen, because it writes the level and version that the
        // choice depends on.
        KivAppUpdateCheck::applyVersionFile(*grade, fileStatus, file);
        QCOMPARE(KivAppUpdateCheck::alertFor(grade, "1.2.1"), alert);
    }

    // A version file answered with an error keeps what an earlier one gave;
    // an unreadable one empties both.
    // The optional alert: once a run per store version; a new run starts over.
    void optionalAlertOncePerRun() {
        // The object stands for one run of the app, and the versions already alerted are
        // remembered against it. Asking uses the alert up: the second call with 1.3.0 returns
        // false, 1.3.1 still gets its turn.
        QObject run;
        QVERIFY(KivAppUpdateCheck::takeOptionalAlert("1.3.0", &run));
        QVERIFY(!KivAppUpdateCheck::takeOptionalAlert("1.3.0", &run));
        QVERIFY(KivAppUpdateCheck::takeOptionalAlert("1.3.1", &run));
        // The first object is still alive here, so it is the different object that starts over,
        // not the end of the old one.
        QObject nextRun;
        QVERIFY(KivAppUpdateCheck::takeOptionalAlert("1.3.0", &nextRun));
    }

    void versionFileKeepsOrEmpties() {
        KivAppGradeResp grade;
        grade.level = "0";
        grade.levelVersion = "1.3.0";
        // The error body carries level 1, so the level staying "0" shows that the body was not
        // read.
        KivAppUpdateCheck::applyVersionFile(grade, 404, "<app><level>1</level></app>");
        QCOMPARE(grade.level, QStringLiteral("0"));
        QCOMPARE(grade.levelVersion, QStringLiteral("1.3.0"));
        // The fields are still filled at this point, so finding them null shows that this call
        // emptied them.
        KivAppUpdateCheck::applyVersionFile(grade, 200, QByteArray());
        QVERIFY(grade.level.isNull() && grade.levelVersion.isNull());
    }

    void updateState_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("needUp");
        QTest::newRow("1.2.0 / 1.3.0") << "1.2.0"
                                       << "1.3.0" << true;
        QTest::newRow("1.3.0 / 1.3.0") << "1.3.0"
                                       << "1.3.0" << false;
        QTest::newRow("1.3.0 / 1.2.9") << "1.3.0"
                                       << "1.2.9" << false;
        QTest::newRow("1.2.0 / 1.2.0.1") << "1.2.0"
                                         << "1.2.0.1" << true;
        QTest::newRow("1.2.0.1 / 1.2.0") << "1.2.0.1"
                                         << "1.2.0" << false;
        QTest::newRow("store empty") << "1.2.0"
                                     << "" << false;
    }
    void updateState() {
        QFETCH(QString, installed);
        QFETCH(QString, store);
        std::optional<KivAppGradeResp> grade = KivAppGradeResp();
        grade->version = store;
        QTEST(KivAppUpdateCheck::needUpAppVer(grade, installed), "needUp");
        // Without a store record there is never an update, whatever is installed.
        QVERIFY(!KivAppUpdateCheck::needUpAppVer(std::nullopt, installed));
    }

    void sizeText_data() {
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("text");
        // Bytes are divided by 1048576 and shown with one decimal: 1500000 / 1048576 is about
        // 1.43, hence 1.4MB. Missing or unreadable text counts as zero.
        QTest::newRow("15 MiB") << QString::number(15 * 1048576) << "15.0MB";
        QTest::newRow("1500000") << "1500000"
                                 << "1.4MB";
        QTest::newRow("absent") << QString() << "0.0MB";
        QTest::newRow("not a number") << "big"
                                      << "0.0MB";
    }
    void sizeText() {
        QFETCH(QString, bytes);
        QTEST(KivAppUpdateCheck::sizeText(bytes), "text");
    }
};

VUZ_TEST_MAIN(TestSettingsDecisions)
#include "tst_SettingsDecisions.moc"

/*
 * Checks the screen that lists the accounts bound to a router: order, marks, portraits, unbinding
 * and the button for binding. An administrator's list comes from the router and a cloud user's
 * from the cloud, so signIn decides which call a test exercises. ListScript or a fault shapes the
 * answer before the screen opens; the helpers then read the rows back from the table's cells,
 * while the simulator's log tells what was asked and how often. Tests that look at the time before
 * the answer push the screen and settle it themselves, the others use open.
 */
#include "AccountTestKit.h"
#include "ListScript.h"
#include "accounts/BindUserTableCell.h"
#include "accounts/SettingAccountVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/Dialog.h"
#include "sim/SimCloudCalls.h"

Q_DECLARE_METATYPE(sim::Fault)

using accounttest::Phone;
using accounttest::text;

namespace {

// These strings are the simulator's keys for the calls: the same value sets a fault, wraps the
// answer or finds the request in the log.
const QString kCloudList = QStringLiteral("user/listuser/list.do");
const QString kCloudUnbind = QStringLiteral("user/bind/unbind.do");
const QString kRouterList = QStringLiteral("user/bind/router_list.do");
// init relates this account to the router beside the cloud account, so the simulator's own lists
// have two entries.
const QString kFriend = QStringLiteral("friend@example.com");
// Has to match the simulator's data for router D0002, which unbindOneself expects to become the
// bound one.
const QString kCottageMac = QStringLiteral("AA:BB:CC:00:99:88");
const QString kPortraitPath = QStringLiteral("/ucloud/user/portrait/download_portrait.do");

// A null portrait leaves the key out, while an empty one is sent as an empty portrait_id:
// user("d") and user("c", "") are different entries.
QVariantMap user(const QString& account, const QString& portrait = QString()) {
    QVariantMap entry{{"account", account}};
    if (!portrait.isNull())
        entry.insert(QStringLiteral("portrait_id"), portrait);
    return entry;
}

// Reads what the cells show, not the list behind them. A row without a cell of the expected class
// gives an empty string, so the row count still fits.
QStringList shownAccounts(SettingAccountVC* screen) {
    QStringList accounts;
    for (int row = 0; row < screen->userTableView->numberOfRows(0); ++row) {
        auto* cell = qobject_cast<BindUserTableCell*>(screen->userTableView->cellForRow({0, row}));
        accounts << (cell ? cell->userAccountLbl->text() : QString());
    }
    return accounts;
}

// Gives the row whose line image shows, -1 for none and -2 for more than one. With marks on rows 0
// and 2 the value goes from -1 to 0 to -2, and further marks leave it at -2.
int markedRow(SettingAccountVC* screen) {
    int marked = -1;
    for (int row = 0; row < screen->userTableView->numberOfRows(0); ++row) {
        auto* cell = qobject_cast<BindUserTableCell*>(screen->userTableView->cellForRow({0, row}));
        if (cell && !cell->lineImgView->isHidden())
            marked = marked == -1 ? row : -2;
    }
    return marked;
}

} // namespace

// The fixture keeps one simulator for the whole run and resets session, script and image caches
// before each test or data row.
class TestBoundUsers : public QObject {
    Q_OBJECT

    // Before the phone: the simulator stops before the script goes.
    accounttest::ListScript lists;
    Phone phone;

    // Data rows carry this as an int, which QVariant knows without a declaration; the tests cast
    // it back.
    enum User { Admin, Cloud };

    QString cloudAccount() const { return apptest::Harness::cloudAccount(); }

    void signIn(User who) {
        if (who == Admin)
            vuztest::signInAdmin(phone.h.sim);
        else
            vuztest::signInCloudSession(phone.h.sim, cloudAccount());
    }
    // Returns with the list already answered, so callers read the rows at once. To see the overlay
    // or hold the answer, a test uses phone.push instead.
    SettingAccountVC* open() { return phone.open(new SettingAccountVC); }
    static void settle(const QPointer<SettingAccountVC>& screen) { Phone::settle(screen); }
    // Presses the row's unbind button; answers the confirmation with the button.
    static platform::AlertView* askToUnbind(SettingAccountVC* screen, int row) {
        // Gives null when the row has no such cell or no alert came up. The alert does not block,
        // so the caller gets it while it is open and can change the list before pressing a button.
        auto* cell = qobject_cast<BindUserTableCell*>(screen->userTableView->cellForRow({0, row}));
        if (!cell)
            return nullptr;
        QTest::mouseClick(cell->bindButton, Qt::LeftButton);
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    // Adds up both routes, so that a request to the wrong side is counted too.
    int listRequests() {
        return phone.h.sim.log().withCommand(kCloudList).size() +
               phone.h.sim.log().withCommand(QStringLiteral("listuser")).size();
    }

private slots:
    void initTestCase() {
        QVERIFY2(phone.start(), qPrintable(phone.h.sim.error()));
        // Wrapped once for the run: doing it in init would put a new wrapper round the previous
        // one for each test. With no script set, the calls pass through to the simulator.
        lists.wrapAccountCall(phone.h.sim, kCloudList);
        lists.wrapRouterCommand(phone.h.sim, sim::RouterService::Router,
                                QStringLiteral("listuser"));
    }
    void init() {
        phone.startSignedOut();
        platform::Timing::setScale(0);
        lists.clear();
        // Several tests use the same portrait ids; a picture kept from an earlier one would
        // suppress the request the next one counts.
        platform::ImageCache::shared().clearDisk();
        platform::ImageCache::shared().clearMemory();
        for (const QString& name : {cloudAccount(), kFriend})
            phone.relateToRouterAlone(name);
    }
    void cleanup() {
        // A failed check leaves its test early, so the manual clock that unbind turns on is turned
        // off here and not at its end.
        platform::Timing::setManualClock(false);
        phone.finish();
    }

    void boundUsers_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QVariant>("list"); // invalid: the simulator's own
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("marked");
        QTest::addColumn<bool>("hidden");
        // An invalid variant means no script, whereas a variant holding an empty list is valid and
        // makes the simulator answer with no entries.
        const QVariant own;
        // The order follows the character codes: C is 67 and a is 97, so b, C, a becomes C, a, b.
        // Ignoring case would give a, b, C.
        QTest::newRow("administrator: upper case sorts first, nobody marked")
            << int(Admin) << QVariant(QVariantList{user("b"), user("C"), user("a")}) << ""
            << QStringList{"C", "a", "b"} << -1 << false;
        QTest::newRow("cloud user first, marked, the others in order")
            << int(Cloud) << QVariant(QVariantList{user("c"), user(cloudAccount()), user("a")})
            << "" << QStringList{cloudAccount(), "a", "c"} << 0 << false;
        // For an administrator the cloud account has no special place and takes its turn in the
        // sorting; the same two accounts come the other way round for the cloud user below.
        QTest::newRow("the router's own list")
            << int(Admin) << own << "" << QStringList{kFriend, cloudAccount()} << -1 << false;
        QTest::newRow("the cloud's own list")
            << int(Cloud) << own << "" << QStringList{cloudAccount(), kFriend} << 0 << false;
        QTest::newRow("an empty list hides the table")
            << int(Cloud) << QVariant(QVariantList()) << "" << QStringList() << -1 << true;
        // Three entries give one row: the map without an account and the bare number 7 are both
        // dropped.
        QTest::newRow("entries without an account are not shown")
            << int(Admin)
            << QVariant(QVariantList{QVariantMap{{"portrait_id", "P1"}}, user("a"), 7}) << ""
            << QStringList{"a"} << -1 << false;
        // After a failure the table is empty but stays visible, unlike after a successful answer
        // without entries.
        QTest::newRow("a code shows only its text")
            << int(Cloud) << own << "31006" << QStringList() << -1 << false;
    }
    void boundUsers() {
        QFETCH(int, who);
        QFETCH(QVariant, list);
        QFETCH(QString, code);
        QFETCH(QStringList, shown);
        QFETCH(int, marked);
        QFETCH(bool, hidden);
        signIn(User(who));
        if (list.isValid())
            lists.set({list.toList()});
        // The fault goes on the cloud's call, so a row with a code has to sign in as the cloud
        // user.
        if (!code.isEmpty())
            phone.h.sim.faults().set(kCloudList, sim::Fault::relayCode(code));
        QPointer<SettingAccountVC> screen = phone.push(new SettingAccountVC);
        QVERIFY(screen);
        // The screen is pushed and not opened, so the overlay can be seen while the list is still
        // being asked for.
        QVERIFY(accounttest::overlayShows(screen->popView()));
        settle(screen);
        QVERIFY(!accounttest::overlayShows(screen->popView()));
        QCOMPARE(listRequests(), 1);
        // Together with the total of one, this proves which side was asked: the router for the
        // administrator, the cloud for the cloud user.
        QCOMPARE(phone.h.sim.log().withCommand(QStringLiteral("listuser")).size(),
                 who == Admin ? 1 : 0);
        QCOMPARE(shownAccounts(screen), shown);
        QCOMPARE(markedRow(screen), marked);
        QCOMPARE(screen->userTableView->isHidden(), hidden);
        QCOMPARE(phone.toasts.texts,
                 code.isEmpty()
                     ? QStringList()
                     : QStringList{platform::localized(code, QStringLiteral("ErrorCodes"))});
        // A list answer's code runs none of the app-wide reactions.
        QVERIFY(!Env::sharedEnv().token().isEmpty());
    }

    void emptyListThenEntries() {
        signIn(Cloud);
        // The first answer hides the table and the second must bring it back. The script keeps its
        // last list, so later requests would get "a" as well.
        lists.set({QVariantList{}, QVariantList{user("a")}});
        QPointer<SettingAccountVC> screen = open();
        QVERIFY(screen);
        QVERIFY(screen->userTableView->isHidden());
        screen->updateUserList();
        settle(screen);
        QVERIFY(!screen->userTableView->isHidden());
        QCOMPARE(shownAccounts(screen), QStringList{"a"});
    }

    // Covers the four cases of a portrait: an id to be fetched, one already cached, an empty id
    // and none at all.
    void portraits() {
        signIn(Cloud);
        // The size of 12 by 12 tells the cached picture from the simulator's, which is 120 by 120.
        QImage cached(12, 12, QImage::Format_RGB32);
        cached.fill(Qt::green);
        platform::ImageCache::shared().storeImage(cached, QStringLiteral("pCached"));
        lists.set({{user("a", "P1001_7"), user("b", "pCached"), user("c", ""), user("d")}});
        QPointer<SettingAccountVC> screen = open();
        QVERIFY(screen);
        const auto asked = phone.h.sim.log().withPath(kPortraitPath);
        // Of the four rows just the first needs the network, and its id is sent whole, with the
        // part after the underscore.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().json(), (QVariantMap{{"portrait_id", "P1001_7"}}));
        auto portraitOf = [&](int row) {
            auto* cell =
                qobject_cast<BindUserTableCell*>(screen->userTableView->cellForRow({0, row}));
            return cell ? cell->mineImgView->image() : QImage();
        };
        // The answer replaces the stand-in and is kept under the whole id.
        QCOMPARE(portraitOf(0).size(), QSize(120, 120));
        QCOMPARE(platform::ImageCache::shared().imageFromDiskCache("P1001_7").size(),
                 QSize(120, 120));
        QCOMPARE(portraitOf(1).size(), cached.size());
        QCOMPARE(portraitOf(2), platform::imageNamed(QStringLiteral("icon_head")));
        QCOMPARE(portraitOf(3), platform::imageNamed(QStringLiteral("icon_head")));
        // Once cached, a row asks for nothing.
        phone.h.sim.log().clear();
        // With the log emptied first, a request seen after this redraw could come from nothing
        // else.
        screen->userTableView->reloadData();
        QCoreApplication::processEvents();
        QVERIFY(phone.h.sim.log().withPath(kPortraitPath).isEmpty());
    }

    // Portraits that cannot be had: each is asked for once while the screen
    // shows, however often the rows are drawn; the user hears of a failing
    // network once; a new showing asks again.
    void failingPortraits_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QStringList>("toasts");
        const sim::Fault none;
        // The limits are taken from the loader's defaults, so the two rows about the cap follow
        // when those change.
        const platform::ImageLoader::Limits cap;
        const QStringList once{text("error_network_error")};
        QTest::newRow("transport failure") << sim::Fault::dropped() << true << once;
        QTest::newRow("no network") << none << false << once;
        QTest::newRow("status 500") << sim::Fault::status(500) << true << QStringList();
        QTest::newRow("no picture")
            << sim::Fault::rawBody("<html>busy</html>") << true << QStringList();
        // The width is one pixel over the limit and the height is 2, so the side length alone is
        // the reason to refuse it.
        QTest::newRow("wider than the cap")
            << sim::Fault::rawBody(vuztest::pngBytes(cap.maxSide + 1, 2)) << true << QStringList();
        // A valid 4 by 4 picture followed by maxBytes zero bytes: the total is over the limit by
        // the size of the PNG, while its sides are well within theirs.
        QTest::newRow("more bytes than the cap")
            << sim::Fault::rawBody(vuztest::pngBytes(4, 4).append(QByteArray(cap.maxBytes, '\0')))
            << true << QStringList();
    }
    void failingPortraits() {
        QFETCH(sim::Fault, fault);
        QFETCH(bool, network);
        QFETCH(QStringList, toasts);
        signIn(Cloud);
        // Rows 0 and 2 share an id, so three rows stand for two portraits and at most two
        // requests.
        lists.set({{user("a", "P1001_7"), user("b", "P1001_8"), user("c", "P1001_7")}});
        phone.h.sim.faults().set(kPortraitPath, fault);
        // Without network the list's answer is already on its way.
        if (!network)
            phone.h.sim.faults().set(kCloudList, sim::Fault::held().once());
        QPointer<SettingAccountVC> screen = phone.push(new SettingAccountVC);
        QVERIFY(screen);
        if (!network) {
            // The list was asked for with the network up and its answer is held back, so the rows
            // appear after the network has gone. The portraits then fail on the phone and none of
            // them is sent.
            platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
            phone.h.sim.releaseHeld();
        }
        settle(screen);
        // A redraw asks the cells for their portraits anew; three of them must add neither a
        // request nor a toast.
        for (int redraw = 0; redraw < 3; ++redraw) {
            screen->userTableView->reloadData();
            settle(screen);
        }
        QCOMPARE(shownAccounts(screen), (QStringList{"a", "b", "c"}));
        const QString portraitIds[] = {"P1001_7", "P1001_8"};
        QCOMPARE(phone.h.sim.log().withPath(kPortraitPath).size(), network ? 2 : 0);
        QCOMPARE(phone.toasts.texts, toasts);
        for (int row = 0; row < 3; ++row) {
            auto* cell =
                qobject_cast<BindUserTableCell*>(screen->userTableView->cellForRow({0, row}));
            QVERIFY(cell);
            QCOMPARE(cell->mineImgView->image(), platform::imageNamed(QStringLiteral("icon_head")));
        }
        for (const QString& id : portraitIds)
            QVERIFY(platform::ImageCache::shared().imageFromDiskCache(id).isNull());

        // Shown again, the screen asks once more.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        phone.h.sim.faults().clear();
        phone.h.sim.log().clear();
        // Called directly to stand for a new showing of the same screen, which must forget the
        // failures. Both network cases now expect two requests, and both pictures end up in the
        // disk cache.
        screen->viewWillAppear(false);
        settle(screen);
        QCOMPARE(phone.h.sim.log().withPath(kPortraitPath).size(), 2);
        for (const QString& id : portraitIds)
            QVERIFY(!platform::ImageCache::shared().imageFromDiskCache(id).isNull());
    }

    // Button 1 confirms and 0 cancels. A null value in sent means that no request may go out,
    // which cancelling expects.
    void unbind_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("replaceList");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("sent"); // null: nothing sent
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("onScreen"); // the toast over the screen, else the key window
        QTest::addColumn<bool>("reload");   // the list asked for again 1.0 s later
        const QString none;
        const sim::Fault ok;
        const QString done = text("response_account_unbind_success");
        QTest::newRow("administrator unbinds an account")
            << int(Admin) << kFriend << 1 << false << ok << kFriend << done << false << true;
        // Success is announced over the screen for the cloud user but over the key window for the
        // administrator.
        QTest::newRow("cloud user unbinds another account")
            << int(Cloud) << kFriend << 1 << false << ok << kFriend << done << true << true;
        QTest::newRow("cancel sends nothing")
            << int(Cloud) << kFriend << 0 << false << ok << none << "" << false << false;
        // The alert was opened for the friend's row, so the request must still name the friend
        // although that row now shows another account.
        QTest::newRow("the list replaced while the alert is open")
            << int(Admin) << kFriend << 1 << true << ok << kFriend << done << false << true;
        // The same error code arrives in two ways, by Fault::code from the router and by
        // Fault::relayCode from the cloud. Either way its text is shown and the list is not asked
        // for again.
        QTest::newRow("administrator: 200 with a router error shows it")
            << int(Admin) << kFriend << 1 << false << sim::Fault::code("31006") << kFriend
            << platform::localized("31006", "ErrorCodes") << false << false;
        QTest::newRow("cloud user: a refusal shows its text")
            << int(Cloud) << kFriend << 1 << false << sim::Fault::relayCode("31006") << kFriend
            << platform::localized("31006", "ErrorCodes") << false << false;
    }
    void unbind() {
        QFETCH(int, who);
        QFETCH(QString, target);
        QFETCH(int, button);
        QFETCH(bool, replaceList);
        QFETCH(sim::Fault, fault);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        QFETCH(bool, onScreen);
        QFETCH(bool, reload);
        signIn(User(who));
        // The administrator unbinds through the router and the cloud user through the cloud; fault
        // and log check must use the same command.
        const QString command = who == Admin ? QStringLiteral("unbind") : kCloudUnbind;
        phone.h.sim.faults().set(command, fault);
        QPointer<SettingAccountVC> screen = open();
        QVERIFY(screen);
        // The row is looked up because the order depends on the user: the friend is in row 0 for
        // the administrator and in row 1 for the cloud user.
        const int row = int(shownAccounts(screen).indexOf(target));
        QVERIFY(row >= 0);
        platform::AlertView* alert = askToUnbind(screen, row);
        QVERIFY(alert);
        QCOMPARE(alert->title(), text("prompt_unbind_account"));
        QCOMPARE(alert->message(), text("prompt_unbind_account_text"));
        if (replaceList) {
            // Another answer empties the row the alert was opened for.
            lists.set({{user("zed")}});
            screen->updateUserList();
            settle(screen);
            QCOMPARE(shownAccounts(screen), QStringList{"zed"});
        }
        phone.toasts.texts.clear();
        // Has to be on before the button is pressed, so that the reload planned after the answer
        // waits for the clock this test moves.
        platform::Timing::setManualClock(true);
        alert->pressButton(button);
        settle(screen);

        const auto requests = phone.h.sim.log().withCommand(command);
        QCOMPARE(requests.size(), sent.isNull() ? 0 : 1);
        if (!sent.isNull())
            QCOMPARE(requests.first().json(), (QVariantMap{{"account", sent}}));
        QCOMPARE(phone.toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
        if (!toast.isEmpty())
            QCOMPARE(phone.toasts.hosts.last().data(),
                     onScreen ? screen->view() : static_cast<QWidget*>(Dialog::keyWindow()));
        const qint64 listTag =
            who == Admin ? RequestTag::kAdminBoundUsers : RequestTag::kCloudBoundUsers;
        // Brackets the delay of 1000 ms: at 999 the list must not have been asked for, and one
        // more millisecond sets off the single request, or none where no reload is expected.
        platform::Timing::advance(999);
        QCOMPARE(screen->api()->requestCountWithTag(listTag), 0);
        platform::Timing::advance(1);
        QCOMPARE(screen->api()->requestCountWithTag(listTag), reload ? 1 : 0);
        // Lets the reload's answer arrive while the screen is still there.
        settle(screen);
    }

    // Unbinding the own account also drops the bound router and moves on to the next router of the
    // account. The router list is held back to show the state between the two steps.
    void unbindOneself() {
        // The account has a second router, which the cloud relates once the
        // first one lets the account go.
        {
            // The lock covers this one change and is let go at the end of the block, before the
            // test drives the simulator again.
            std::lock_guard guard(phone.h.sim.stateLock());
            sim::SimCloudData::of(phone.h.sim.cloud())
                ->accountRouters.insert(cloudAccount(), {QStringLiteral("D0002")});
        }
        signIn(Cloud);
        // Makes the first router the bound one, so that both its removal and its replacement can
        // be seen.
        Env::sharedEnv().updateObject(phone.h.sim.router().mac,
                                      SettingsKeys::kRidIrurBindRouterMac);
        QPointer<SettingAccountVC> screen = open();
        QVERIFY(screen);
        QCOMPARE(shownAccounts(screen), (QStringList{cloudAccount(), kFriend}));
        phone.h.sim.faults().set(kRouterList, sim::Fault::held().once());
        // Row 0 is the own account, as the check above has shown; the cloud user always comes
        // first.
        askToUnbind(screen, 0)->pressButton(1);
        // The router list is asked for after the unbinding has been answered, so from here on the
        // changes on the screen are due.
        QTRY_COMPARE(phone.h.sim.log().withCommand(kRouterList).size(), 1);
        // The own row and the bound router go at once; the list is not asked again.
        QCOMPARE(shownAccounts(screen), QStringList{kFriend});
        QVERIFY(Env::sharedEnv().getValueForKey(SettingsKeys::kRidIrurBindRouterMac).isNull());
        phone.h.sim.releaseHeld();
        settle(screen);
        // After the release the second router is bound, its name is stored and the label shows it.
        QCOMPARE(apptest::Harness::stored(SettingsKeys::kRidIrurBindRouterMac), kCottageMac);
        QCOMPARE(apptest::Harness::stored(SettingsKeys::kRouterName),
                 QStringLiteral("Cottage router"));
        QCOMPARE(screen->aRouterNameLbl->text(), QStringLiteral("Cottage router"));
        // The single request is the one made on opening; unbinding another account would have
        // asked again after a second.
        QCOMPARE(phone.h.sim.log().withCommand(kCloudList).size(), 1);
    }

    // The button is hidden in one case: a cloud user with a bound router that is not discovered
    // nearby.
    void bindButton_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<bool>("atHome");
        QTest::addColumn<bool>("shown");
        QTest::newRow("administrator") << int(Admin) << true << true;
        QTest::newRow("cloud user at home") << int(Cloud) << true << true;
        QTest::newRow("cloud user away: remote mode") << int(Cloud) << false << false;
    }
    void bindButton() {
        QFETCH(int, who);
        QFETCH(bool, atHome);
        QFETCH(bool, shown);
        signIn(User(who));
        Env::sharedEnv().updateObject(phone.h.sim.router().mac,
                                      SettingsKeys::kRidIrurBindRouterMac);
        // With a MAC bound but no discovered router the app takes the user to be away. The entry
        // is removed after signing in and before the screen opens.
        if (!atHome)
            Env::sharedEnv().removeItemForKey(SettingsKeys::kDiscoveryRouter);
        auto* screen = open();
        QVERIFY(screen);
        QCOMPARE(!screen->bindUserBtn->isHidden(), shown);
        // The list works either way.
        QCOMPARE(shownAccounts(screen).size(), 2);
    }

    void leavingCancelsListAndUnbind() {
        signIn(Cloud);
        // The delay keeps the list's answer away until the screen has been left. For the same
        // reason the screen is pushed, as open would wait for the list.
        phone.h.sim.faults().set(kCloudList, sim::Fault::delay(300));
        QPointer<SettingAccountVC> screen = phone.push(new SettingAccountVC);
        accounttest::leaveWhileAsking(phone, screen, RequestTag::kCloudBoundUsers,
                                      [&] { screen->onSettingCloudAccountToBack(); });
    }

    // The row names also end up in the picture names, as in bound_users_en and
    // bound_users_unbind_zh.
    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        // Set before the screen is built, so that its texts are made in the row's language.
        Env::setIsEnglish(english);
        signIn(Cloud);
        lists.set({{user(cloudAccount(), "P1001_1"), user(kFriend), user("13800138000")}});
        Env::sharedEnv().updateObject(phone.h.sim.router().mac,
                                      SettingsKeys::kRidIrurBindRouterMac);
        Env::sharedEnv().updateObject(phone.h.sim.router().routerName, SettingsKeys::kRouterName);
        auto* screen = open();
        QVERIFY(screen);
        phone.shoot(QStringLiteral("bound_users_") + QTest::currentDataTag());
        // Row 1 is the account made of digits: the own account goes first, and digits sort before
        // the f of the friend's address.
        QVERIFY(askToUnbind(screen, 1));
        phone.shoot(QStringLiteral("bound_users_unbind_") + QTest::currentDataTag());
        // Cancels, so the open alert goes and nothing is unbound.
        platform::AlertView::visibleAlerts().last()->pressButton(0);
    }
};

VUZ_TEST_MAIN(TestBoundUsers)
#include "tst_BoundUsers.moc"

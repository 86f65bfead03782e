/*
 * Drives the WAN settings screen from outside, as a user and the router would. A test first calls
 * ready(), then gives the simulated router its settings with answerWith(), then opens the screen,
 * because opening is what sends the "network_info" request. From there it taps, types and saves,
 * and compares the requests in the simulator's log, the toasts caught by the event filter and the
 * state of the widgets. The _data methods hold the cases as rows, and the method of the same name
 * runs once per row. All tests share one harness, so whatever a test changes in it or in the
 * platform settings must be put back.
 */
#include "support/TestMain.h"

#include "SettingsTestKit.h"
#include "core/XolUtils.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/system/Timing.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "settings/SettingInternetVC.h"
#include "shell/Dialog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <optional>

using namespace settingstest;
using Field = SettingInternetRules::Field;

namespace {

// Every text toast as it shows, and whether it stood on the key window.
class WhereToasts : public QObject {
public:
    // A filter on the application object sees the events of all the widgets, so a toast is caught
    // whichever parent it is given. Listening starts with construction, so where the object is
    // created decides which toasts count.
    WhereToasts() { qApp->installEventFilter(this); }
    ~WhereToasts() override { qApp->removeEventFilter(this); }
    // Both lists grow together: entry i of each describes the same toast, in the order of showing.
    QStringList texts;
    QList<bool> onKeyWindow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the Show event is looked at, so text and parent are those of that moment; a later
        // change of the label is not recorded.
        auto* hud =
            event->type() == QEvent::Show ? qobject_cast<platform::ProgressHud*>(watched) : nullptr;
        // The mode keeps other overlays, such as a progress one without a text mode, out of the
        // list.
        if (hud && hud->mode() == platform::ProgressHud::Mode::Text) {
            texts.append(hud->labelText());
            onKeyWindow.append(hud->parentWidget() == Dialog::keyWindow());
        }
        // False lets the event go on to its widget; true would swallow the Show event.
        return false;
    }
};

// Tests compare toasts with the text looked up by key, so a changed wording does not break them.
QString keyText(const char* key) {
    return platform::localized(QLatin1String(key));
}

// The router's WAN settings of a row: a JSON object text.
QVariantMap network(const QByteArray& json) {
    // Text that is no JSON object gives an empty map here, without an error. Numbers stay numbers
    // and are not turned into strings, which the row with JSON numbers in loading_data needs.
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// PPPoE as the active type, with custom DNS on for PPPoE and off for the dynamic page. The
// lan_gateway matters too: the static row of saves_data is refused because its address falls in
// the same segment.
const QByteArray kPppoeOn =
    "{\"network_type\":\"0\",\"account\":\"user1\",\"password\":\"pw1\",\"is_defined_dns\":\"1\","
    "\"defined_dns\":\"8.8.8.8\",\"defined_dns_b\":\"8.8.4.4\",\"is_defined_dns_dhcp\":\"0\","
    "\"defined_dns_dhcp\":\"\",\"defined_dns_b_dhcp\":\"\",\"ip_address\":\"\",\"subnet_mask\":"
    "\"\","
    "\"default_gateway\":\"\",\"dns\":\"\",\"dns_b\":\"\",\"lan_gateway\":\"192.168.10.1\"}";

} // namespace

// The harness is started once for the whole class, and each test begins with ready(). A test that
// leaves the network off, a fault armed or the screen size changed relies on cleanup() to undo it.
class TestWanScreen : public QObject {
    Q_OBJECT
    SettingsHarness h;

    // The home page with the administrator signed in, launched once per
    // language; animations and delays end at once.
    bool ready(bool english = true) {
        // A false result is checked by the caller with QVERIFY, which ends that test there.
        if (!h.home(Session::Admin, english))
            return false;
        h.backToHome();
        h.normalState();
        platform::Timing::setScale(0);
        // Cleared only after the home page is up, so that the requests made on the way there are
        // not in the log a test reads.
        h.sim.log().clear();
        // The sign-in's own toast is not the test's.
        for (auto* hud : h.app->window()->findChildren<platform::ProgressHud*>())
            hud->setVisible(false);
        return true;
    }
    // Replaces the whole set of WAN settings, so a key left out of the test's JSON is missing from
    // the router's answer as well. Call it before open().
    void answerWith(const QVariantMap& settings) {
        h.setRouter([&](sim::SimRouterState& s) { s.network = settings; });
    }
    // The screen pushed, its "network_info" answered.
    SettingInternetVC* open() {
        auto* screen = new SettingInternetVC;
        KivRazAvIvUIOps::pushToViewController(screen);
        // A null result covers a screen that never came to the top as well as one whose request
        // did not end in time.
        if (!h.onScreen() || h.top() != screen)
            return nullptr;
        // The request is answered through the event loop, so the wait has to process events. It
        // ends when no request is in flight, or after 5 seconds so that a lost answer cannot hang
        // the run. If no request went out, as without a network, the loop is skipped.
        QDeadlineTimer deadline(5000);
        while (screen->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more round runs what the answer itself has queued.
        QCoreApplication::processEvents();
        return screen->api()->requestCount() == 0 ? screen : nullptr;
    }
    // Waits until the screen's request is answered or the screen has gone.
    bool settled(QPointer<SettingInternetVC> screen) {
        // A save that succeeds closes the screen, which may destroy it while events are processed
        // here. The QPointer then turns null and ends the loop, where a plain pointer would
        // dangle.
        QDeadlineTimer deadline(5000);
        while (screen && screen->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        // A screen that is gone counts as settled; only a request still open after the deadline
        // gives false.
        return !screen || screen->api()->requestCount() == 0;
    }
    static void tap(QWidget* w) {
        // The position is in the widget's own coordinates, so this is its centre.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        QCoreApplication::processEvents();
    }
    // Types over whatever the field holds once editing has begun (the
    // static page fills some fields in then).
    static void type(platform::TextField* field, const QString& text) {
        // Focus comes before selecting: text that the screen fills in when editing begins is then
        // selected too and gets replaced, not appended to.
        field->becomeFirstResponder();
        field->selectAll();
        // keyClicks with an empty text presses nothing, so clearing the field needs a Delete on
        // the selection.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        field->resignFirstResponder();
    }
    // The static page filled in as a save needs it.
    static void fillStatic(SettingInternetVC* screen) {
        type(screen->field(Field::StaticIp), "10.0.0.2");
        type(screen->field(Field::StaticMask), "255.0.0.0");
        type(screen->field(Field::StaticGateway), "10.0.0.1");
        type(screen->field(Field::StaticDns), "10.0.0.1");
    }
    static platform::Button* saveButton(SettingInternetVC* screen, int page) {
        // Pages count as in pageButtons(): 0 PPPoE, 1 dynamic, and whatever else is taken as
        // static.
        return page == 0   ? screen->pppoeSaveButton()
               : page == 1 ? screen->dynamicSaveButton()
                           : screen->staticSaveButton();
    }
    QVariantMap lastBody(const QString& command) {
        // The last request counts if the command was sent more than once. With none sent the map
        // is empty, so a comparison fails instead of last() being called on an empty list.
        const auto sent = h.sim.log().withCommand(command);
        return sent.isEmpty() ? QVariantMap() : sent.last().json();
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    // Runs after each row, also after one that failed and returned early, so the next row does not
    // inherit its faults, its missing network or its screen height. The width of 320 is also the
    // page width that the offsets in loading and paging count in.
    void cleanup() {
        h.sim.faults().clear();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        platform::setMainScreenSize(QSizeF(320, 568));
    }
    void cleanupTestCase() { h.finish(); }

    // The router's answer fills the three pages and picks the page of its type.
    void loading_data() {
        // Answers that begin with a brace become the router's settings; the others are sent as raw
        // bodies.
        QTest::addColumn<QByteArray>("answer"); // not an object: the body as it stands
        QTest::addColumn<int>("netType");
        // The type the screen holds after loading, which is not the same as the page: type 3 has
        // no page of its own.
        QTest::addColumn<int>("page");
        // One field from each page, enough to tell which page received which key.
        QTest::addColumn<QStringList>("texts"); // account, dynamic DNS 1, static IP
        QTest::addColumn<bool>("pppoeDns");
        QTest::addColumn<bool>("dynamicDns");
        // The DHCP keys are present but empty or "0", so the PPPoE DNS is not carried over to the
        // dynamic page.
        QTest::newRow("PPPoE, custom DNS")
            << kPppoeOn << 0 << 0 << QStringList{"user1", "", ""} << true << false;
        QTest::newRow("dynamic without the DHCP keys")
            << QByteArray(
                   "{\"network_type\":\"1\",\"is_defined_dns\":\"1\",\"defined_dns\":\"9.9.9.9\"}")
            << 1 << 1 << QStringList{"", "9.9.9.9", ""} << true << true;
        // The account 13800138000 does not fit in 32 bits (the limit is 4294967295) and must still
        // come out as its plain digits, without an exponent. The flags 1 and 0 count like "1" and
        // "0".
        QTest::newRow("static, numbers as JSON numbers")
            << QByteArray("{\"network_type\":2,\"account\":13800138000,\"ip_address\":\"10.0.0.2\","
                          "\"is_defined_dns\":1,\"is_defined_dns_dhcp\":0}")
            << 2 << 2 << QStringList{"13800138000", "", "10.0.0.2"} << true << false;
        // Type 3 is kept as 3 but shown on page 1, with the DNS read from the DHCP keys.
        QTest::newRow("fourth type on the dynamic page")
            << QByteArray("{\"network_type\":\"3\",\"is_defined_dns_dhcp\":\"1\","
                          "\"defined_dns_dhcp\":\"1.1.1.1\"}")
            << 3 << 1 << QStringList{"", "1.1.1.1", ""} << false << true;
        // An unknown type leaves the starting type 3 and the first page, yet the other keys are
        // still read, hence account "a5". The flag "true" is not "1" and leaves custom DNS off.
        QTest::newRow("type 5 keeps type and page")
            << QByteArray("{\"network_type\":\"5\",\"account\":\"a5\",\"is_defined_dns\":\"true\"}")
            << 3 << -1 << QStringList{"a5", "", ""} << false << false;
        // A body that is no JSON at all proves nothing and changes nothing; JSON
        // that is not an object reads as an answer without keys.
        QTest::newRow("no JSON") << QByteArray("<html>portal</html>") << 3 << -1
                                 << QStringList{"", "", ""} << false << false;
        // Without a network_type the type becomes 0 and page 0 is chosen, whereas the row above
        // keeps 3.
        QTest::newRow("JSON array")
            << QByteArray("[1,2]") << 0 << 0 << QStringList{"", "", ""} << false << false;
    }
    void loading() {
        QFETCH(QByteArray, answer);
        QFETCH(int, page);
        QFETCH(QStringList, texts);
        QFETCH(bool, pppoeDns);
        QFETCH(bool, dynamicDns);
        QVERIFY(ready());
        // network() would turn a raw body such as "[1,2]" into an empty map, and the case would be
        // lost. So these bodies replace the answer itself, once.
        if (!answer.startsWith('{'))
            h.sim.faults().set("network_info", sim::Fault::rawBody(answer).once());
        else
            answerWith(network(answer));
        SettingInternetVC* screen = open();
        QVERIFY(screen);
        QCOMPARE(h.count("network_info"), 1);
        // QTEST fetches the column by its name, which is why netType has no QFETCH above.
        QTEST(screen->getNetType(), "netType");
        QCOMPARE(screen->field(Field::PppoeAccount)->text(), texts[0]);
        QCOMPARE(screen->field(Field::DynamicDns)->text(), texts[1]);
        QCOMPARE(screen->field(Field::StaticIp)->text(), texts[2]);
        QCOMPARE(screen->pppoeCheckBox()->checked(), pppoeDns);
        QCOMPARE(screen->dynamicCheckBox()->checked(), dynamicDns);
        // isHidden() reads the area's own flag; isVisible() would also depend on the widgets
        // around it.
        QCOMPARE(screen->pppoeDnsArea()->isHidden(), !pppoeDns);
        QCOMPARE(screen->dynamicDnsArea()->isHidden(), !dynamicDns);
        // The DNS area pushes the Save button down when shown: by 265 - 157 = 108 on the PPPoE
        // page and by 240 - 127 = 113 on the dynamic page. The scroll margins grow with it, from
        // 10 to 128 and from 10 to 123.
        QCOMPARE(platform::frame(screen->pppoeSaveButton()).y(), pppoeDns ? 265.0 : 157.0);
        QCOMPARE(screen->daikuanMargin(), pppoeDns ? 128.0 : 10.0);
        QCOMPARE(platform::frame(screen->dynamicSaveButton()).y(), dynamicDns ? 240.0 : 127.0);
        QCOMPARE(screen->dongtaiMargin(), dynamicDns ? 123.0 : 10.0);
        // The overlay may not exist at all or may exist hidden; both mean that loading has ended.
        QVERIFY(!screen->progress()->progressView() ||
                !screen->progress()->progressView()->isVisible());
        // A row with page -1 expects no page to be chosen: the pager stays at 0 and the page
        // images are not looked at.
        if (page < 0) {
            QCOMPARE(screen->pager()->contentOffset().x(), 0.0);
            return;
        }
        // Pages lie side by side, 320 wide, so page 2 starts at 640.
        QCOMPARE(screen->pager()->contentOffset().x(), page * 320.0);
        QVERIFY(screen->pageImageNames().at(page).endsWith("_on.png"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(screen->pageLabels().at(i)->textColor(),
                     i == page ? SettingInternetVC::selectedLabelColor()
                               : SettingInternetVC::labelColor());
    }

    // What each save sends, or the toast that stops it.
    void saves_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("page");
        // Fields are numbered as in Field: 2 and 3 are the PPPoE DNS pair, 4 is the first dynamic
        // DNS, 6 to 9 are static address, mask, gateway and first DNS. "3=" empties field 3. Edits
        // run in the order given.
        QTest::addColumn<QStringList>("edits"); // field index = text, or "box" to toggle
        // A null string means that the save must go out; otherwise this is the key of the one
        // toast that stops it.
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("command");
        // Compact JSON with its keys in alphabetical order, because the body passes through a
        // QVariantMap, which sorts them. A new row must be written in that order.
        QTest::addColumn<QByteArray>("body");
        // The command is given even though nothing is sent, since the test checks that its count
        // is 0.
        QTest::newRow("PPPoE unchanged")
            << kPppoeOn << 0 << QStringList() << "prompt_internet_info_no_change"
            << "dial_config" << QByteArray();
        // With the box off, the DNS addresses are left out of the body and only the flag "0" tells
        // the router.
        QTest::newRow("PPPoE, custom DNS switched off")
            << kPppoeOn << 0 << QStringList{"box"} << QString() << "dial_config"
            << QByteArray("{\"account\":\"user1\",\"is_defined_dns\":\"0\",\"password\":\"pw1\"}");
        // An emptied second DNS is a change and is sent as an empty string. The addresses go out
        // as dns and dns_b, though they were read as defined_dns and defined_dns_b.
        QTest::newRow("PPPoE, DNS 2 emptied")
            << kPppoeOn << 0 << QStringList{"3="} << QString() << "dial_config"
            << QByteArray("{\"account\":\"user1\",\"dns\":\"8.8.8.8\",\"dns_b\":\"\","
                          "\"is_defined_dns\":\"1\",\"password\":\"pw1\"}");
        // 256 is one above the highest value of an address part.
        QTest::newRow("PPPoE, DNS 1 invalid")
            << kPppoeOn << 0 << QStringList{"2=8.8.8.256"} << "prompt_input_valid_dns"
            << "dial_config" << QByteArray();
        // The DNS typed while the box is off must not reach the router. There is no toast about an
        // unchanged setting, since the router is on PPPoE.
        QTest::newRow("dynamic from PPPoE, custom DNS off")
            << kPppoeOn << 1 << QStringList{"4=1.1.1.1"} << QString() << "dynamicip_config"
            << QByteArray("{\"is_defined_dns\":\"0\"}");
        // The box is tapped before the DNS is typed. The second DNS was never filled and goes out
        // empty.
        QTest::newRow("dynamic, custom DNS on")
            << kPppoeOn << 1 << QStringList{"box", "4=1.1.1.1"} << QString() << "dynamicip_config"
            << QByteArray("{\"dns\":\"1.1.1.1\",\"dns_b\":\"\",\"is_defined_dns\":\"1\"}");
        QTest::newRow("static in the LAN segment")
            << kPppoeOn << 2
            << QStringList{"6=192.168.10.20", "7=255.255.255.0", "8=192.168.10.1", "9=8.8.8.8"}
            << "prompt_internet_wan_lan_same"
            << "staticip_config" << QByteArray();
        // The second static DNS is optional and is sent as an empty string.
        QTest::newRow("static, DNS 2 empty")
            << kPppoeOn << 2
            << QStringList{"6=10.0.0.2", "7=255.0.255.0", "8=10.0.0.1", "9=8.8.8.8"} << QString()
            << "staticip_config"
            << QByteArray("{\"default_gateway\":\"10.0.0.1\",\"dns\":\"8.8.8.8\",\"dns_b\":\"\","
                          "\"ip_address\":\"10.0.0.2\",\"subnet_mask\":\"255.0.255.0\"}");
    }
    void saves() {
        QFETCH(QByteArray, answer);
        QFETCH(int, page);
        QFETCH(QStringList, edits);
        QFETCH(QString, toast);
        QFETCH(QString, command);
        QFETCH(QByteArray, body);
        QVERIFY(ready());
        answerWith(network(answer));
        // Guarded, because a save that goes through closes the screen before the checks below.
        QPointer<SettingInternetVC> screen = open();
        QVERIFY(screen);
        tap(screen->pageButtons().at(page));
        for (const QString& edit : edits) {
            if (edit == "box") {
                tap(page == 0 ? screen->pppoeCheckBox() : screen->dynamicCheckBox());
                continue;
            }
            const int index = edit.section('=', 0, 0).toInt();
            type(screen->fields().at(index), edit.section('=', 1));
        }
        // Created after the edits, so that a toast raised while a field was being edited is not
        // taken for the save's.
        WhereToasts toasts;
        tap(saveButton(screen, page));
        QVERIFY(settled(screen));
        // A stopped save shows exactly one toast, sends nothing and leaves the screen on top.
        if (!toast.isNull()) {
            QCOMPARE(toasts.texts, QStringList{keyText(toast.toLatin1())});
            QCOMPARE(h.count(command), 0);
            QCOMPARE(h.top(), screen.data());
            return;
        }
        QCOMPARE(h.count(command), 1);
        // The whole body is compared, so a surplus key fails as much as a missing one.
        QCOMPARE(QJsonDocument::fromVariant(lastBody(command)).toJson(QJsonDocument::Compact),
                 body);
    }

    // The save answers: success closes the screen with its toast, an error
    // code shows its text, a refusal without a code changes nothing.
    void saveAnswers_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("command");
        // 0 means that no HTTP status is forced and the simulator answers normally.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast"); // a key, or "#code" for the code's text
        // Read by QTEST in the last line of the test. It has no effect in the row without a toast,
        // which returns before that.
        QTest::addColumn<bool>("keyWindow");
        QTest::addColumn<bool>("closes");
        // Each save closes the screen: its toast stands on the key window.
        QTest::newRow("PPPoE saved") << 0 << "dial_config" << 0 << QString()
                                     << "response_internet_connect_set_success" << true << true;
        QTest::newRow("dynamic saved") << 1 << "dynamicip_config" << 0 << QString()
                                       << "response_dynamic_ip_set_success" << true << true;
        QTest::newRow("static saved") << 2 << "staticip_config" << 0 << QString()
                                      << "response_static_ip_set_success" << true << true;
        // A refusal with neither code nor text: no toast, and the screen stays open for another
        // try.
        QTest::newRow("static 500")
            << 2 << "staticip_config" << 500 << QString() << QString() << false << false;
        // An error code arrives in an otherwise normal answer. Its toast is on the key window, but
        // the screen stays.
        QTest::newRow("dynamic 31001") << 1 << "dynamicip_config" << 0 << "31001"
                                       << "#31001" << true << false;
        QTest::newRow("PPPoE 31221") << 0 << "dial_config" << 0 << "31221"
                                     << "#31221" << true << false;
        QTest::newRow("static 31001") << 2 << "staticip_config" << 0 << "31001"
                                      << "#31001" << true << false;
    }
    void saveAnswers() {
        QFETCH(int, page);
        QFETCH(QString, command);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        QVERIFY(ready());
        // Type 3 belongs to none of the three saves. With type 0, saving the unchanged account
        // would stop at the toast about no change, and no request would go out to be answered.
        answerWith(network("{\"network_type\":\"3\",\"account\":\"user1\",\"password\":\"pw1\"}"));
        QPointer<SettingInternetVC> screen = open();
        QVERIFY(screen);
        tap(screen->pageButtons().at(page));
        // The account comes from the router and the dynamic page needs no input while custom DNS
        // is off; only the static page starts without what a save requires.
        if (page == 2)
            fillStatic(screen);
        // Armed for this one command and one answer only, after the screen has loaded.
        if (status)
            h.sim.faults().set(command, sim::Fault::status(status).once());
        if (!code.isNull())
            h.sim.faults().set(command, sim::Fault::code(code).once());
        WhereToasts toasts;
        tap(saveButton(screen, page));
        QVERIFY(settled(screen));
        QCOMPARE(h.count(command), 1);
        // A destroyed screen and one taken off the navigation stack both count as closed.
        const bool stacked = screen && h.app->nav()->viewControllers().contains(screen.data());
        QCOMPARE(!stacked, closes);
        // The screen can be used here: this row expects it to stay, and that was checked just
        // above.
        if (toast.isNull()) {
            QVERIFY(toasts.texts.isEmpty());
            QVERIFY(!screen->progress()->progressView() ||
                    !screen->progress()->progressView()->isVisible());
            return;
        }
        // "#31001" becomes the text for code 31001; anything else is a localization key.
        const QString want = toast.startsWith('#') ? XolUtils::errorCodeText(toast.mid(1))
                                                   : keyText(toast.toLatin1());
        QVERIFY(!toasts.texts.isEmpty());
        QCOMPARE(toasts.texts.first(), want);
        QTEST(toasts.onKeyWindow.first(), "keyWindow");
    }

    // The network failing the loading or a save: no network (nothing goes),
    // or a transport failure. The network toast on the key window, the
    // overlay gone, the screen where it was with what it held.
    void networkFailures_data() {
        QTest::addColumn<int>("page"); // -1: the loading, else the save of that page
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("online");
        const char* const saves[] = {"dial_config", "dynamicip_config", "staticip_config"};
        // Two ways of failing for one loading and three saves make eight rows.
        for (const bool online : {false, true}) {
            const char* how = online ? "transport failure" : "no network";
            QTest::addRow("loading, %s", how) << -1 << "network_info" << online;
            for (int page = 0; page < 3; ++page)
                QTest::addRow("%s, %s", saves[page], how) << page << saves[page] << online;
        }
    }
    void networkFailures() {
        QFETCH(int, page);
        QFETCH(QString, command);
        QFETCH(bool, online);
        QVERIFY(ready());
        answerWith(network("{\"network_type\":\"3\",\"account\":\"user1\",\"password\":\"pw1\"}"));
        // Without a network the monitor reports none, so nothing is sent; otherwise the request
        // goes out and its connection is dropped once. A lambda, because it must act before
        // opening for the loading but only after opening for a save.
        auto offline = [&] {
            if (!online)
                platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
            else
                h.sim.faults().set(command, sim::Fault::dropped().once());
        };
        // Listening begins at emplace(), which constructs the object in place; a QObject cannot be
        // copied or moved into the optional.
        std::optional<WhereToasts> toasts;
        if (page < 0) {
            offline();
            toasts.emplace();
        }
        // open() succeeds in the failing cases too: a request that was dropped or never sent
        // leaves none in flight.
        QPointer<SettingInternetVC> screen = open();
        QVERIFY(screen);
        QList<QString> typed;
        if (page >= 0) {
            tap(screen->pageButtons().at(page));
            if (page == 2)
                fillStatic(screen);
            // The texts as they stand right before the failure, to be compared with those after
            // it.
            for (platform::TextField* field : screen->fields())
                typed << field->text();
            offline();
            toasts.emplace();
            tap(saveButton(screen, page));
            QVERIFY(settled(screen));
        }
        // Back online before the checks, and also for the second save at the end.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        // The dropped request did reach the simulator and is in its log; without a network there
        // is none.
        QCOMPARE(h.count(command), online ? 1 : 0);
        QCOMPARE(toasts->texts, QStringList{keyText("error_network_error")});
        QCOMPARE(toasts->onKeyWindow, QList<bool>{true});
        QCOMPARE(h.top(), screen.data());
        QVERIFY(!screen->progress()->progressView() ||
                !screen->progress()->progressView()->isVisible());
        if (page < 0) {
            // Still loading: nothing was read.
            QCOMPARE(screen->getNetType(), int(SettingInternetRules::kOther));
            QCOMPARE(screen->field(Field::PppoeAccount)->text(), QString());
            return;
        }
        QList<QString> kept;
        for (platform::TextField* field : screen->fields())
            kept << field->text();
        // A failed save must not cost the user anything already typed, on whichever page it is.
        QCOMPARE(kept, typed);
        // The same save goes once the network is back.
        tap(saveButton(screen, page));
        QVERIFY(settled(screen));
        // The dropped one counts as well: 1 + 1 = 2, against 0 + 1 = 1 when the first save was
        // never sent.
        QCOMPARE(h.count(command), online ? 2 : 1);
    }

    // Leaving while a save is in flight: its answer never reaches the screen.
    void leavingCancels() {
        QVERIFY(ready());
        answerWith(network(kPppoeOn));
        QPointer<SettingInternetVC> screen = open();
        QVERIFY(screen);
        // Switching custom DNS off makes a real change; an unchanged page would send nothing.
        tap(screen->pppoeCheckBox());
        // The simulator holds the answer back until releaseHeld(), so the request is sure to be in
        // flight when the screen is left.
        h.sim.faults().set("dial_config", sim::Fault::held().once());
        tap(screen->pppoeSaveButton());
        QCOMPARE(screen->api()->requestCount(), 1);
        WhereToasts toasts;
        tap(screen->titleBar()->leftButton());
        QVERIFY(h.top() != screen);
        // If leaving has already destroyed the screen, no request of it can be open either.
        QCOMPARE(screen ? screen->api()->requestCount() : 0, 0);
        // Released only after leaving: a screen still listening would now show its success toast.
        h.sim.releaseHeld();
        QDeadlineTimer deadline(2000);
        while (h.count("dial_config") == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // That nothing appears cannot be waited for as an event, so a late answer gets a further
        // 100 ms to show itself.
        QTest::qWait(100);
        QVERIFY(toasts.texts.isEmpty());
    }

    // The page buttons and swiping choose the page; the router's type stays.
    void paging() {
        QVERIFY(ready());
        answerWith(network(kPppoeOn));
        SettingInternetVC* screen = open();
        QVERIFY(screen);
        tap(screen->pageButtons().at(2));
        QCOMPARE(screen->pager()->contentOffset().x(), 640.0);
        QCOMPARE(screen->pageImageNames().at(2), QStringLiteral("static_ip_selected_on.png"));
        // The page changes between 199 and 200 and between 480 and 481. The points are not placed
        // alike: 480 is exactly one and a half pages, while the first change comes at 200, past
        // the half page of 160.
        const struct {
            double x;
            int page;
        } offsets[] = {{199, 0}, {200, 1}, {480, 1}, {481, 2}};
        for (const auto& o : offsets) {
            // Setting the offset directly stands for a swipe that has reached this place.
            screen->pager()->setContentOffset(QPointF(o.x, 0));
            for (int i = 0; i < 3; ++i)
                QCOMPARE(screen->pageImageNames().at(i).endsWith("_on.png"), i == o.page);
        }
        // Paging is only looking: the type remains the router's 0 until something is saved.
        QCOMPARE(screen->getNetType(), 0);
    }

    // The eye shows and hides the password; a hidden field keeps its text
    // when typing resumes.
    void password() {
        QVERIFY(ready());
        answerWith(network(kPppoeOn));
        SettingInternetVC* screen = open();
        QVERIFY(screen);
        platform::TextField* pwd = screen->field(Field::PppoePassword);
        QVERIFY(pwd->isSecureTextEntry());
        QCOMPARE(pwd->text(), QStringLiteral("pw1"));
        tap(screen->showPasswordButton());
        QVERIFY(!pwd->isSecureTextEntry());
        // cacheKey tells whether both are the same image, not merely alike, so this relies on
        // imageNamed handing out the same one for the same name.
        QCOMPARE(screen->showPasswordButton()->backgroundImage().cacheKey(),
                 platform::imageNamed("eye_on").cacheKey());
        tap(screen->showPasswordButton());
        QVERIFY(pwd->isSecureTextEntry());
        QCOMPARE(screen->showPasswordButton()->backgroundImage().cacheKey(),
                 platform::imageNamed("eye_off").cacheKey());
        // Editing is left and begun again on purpose: "pw1" grows to "pw123" and then to "pw1234".
        // A hidden field that cleared itself on the second start would end as "4".
        pwd->becomeFirstResponder();
        QTest::keyClicks(pwd, "23");
        pwd->resignFirstResponder();
        pwd->becomeFirstResponder();
        QTest::keyClicks(pwd, "4");
        QCOMPARE(pwd->text(), QStringLiteral("pw1234"));
    }

    // Static page help: the address from the gateway, then mask and gateway
    // from the address.
    void autoFill() {
        QVERIFY(ready());
        // Only the gateway is known, so the address and mask start empty and there is room to fill
        // them in.
        answerWith(network("{\"network_type\":\"2\",\"default_gateway\":\"192.168.10.1\"}"));
        SettingInternetVC* screen = open();
        QVERIFY(screen);
        platform::TextField* ip = screen->field(Field::StaticIp);
        platform::TextField* mask = screen->field(Field::StaticMask);
        platform::TextField* gateway = screen->field(Field::StaticGateway);
        ip->becomeFirstResponder();
        QCOMPARE(ip->text(), QStringLiteral("192.168.10."));
        QTest::keyClicks(ip, "20");
        // Emptied so that whatever stands in it later was put there by the screen.
        gateway->setText(QString());
        WhereToasts toasts;
        gateway->becomeFirstResponder();
        // The mask is still missing, so no gateway can be worked out and the user is asked for the
        // mask instead.
        QCOMPARE(toasts.texts, QStringList{keyText("prompt_input_valid_mask")});
        mask->becomeFirstResponder();
        QCOMPARE(mask->text(), QStringLiteral("255.255.255.0"));
        gateway->becomeFirstResponder();
        QCOMPARE(gateway->text(), QStringLiteral("192.168.10.1"));
        gateway->setText("1.2.3.4");
        mask->setText(QString());
        ip->setText("10.2.3.4");
        gateway->becomeFirstResponder();
        QCOMPARE(gateway->text(), QStringLiteral("1.2.3.4"));
    }

    // Where the pages go while a field is edited over an on-screen keyboard,
    // by screen height, and back; without a keyboard they stay under the
    // title bar.
    void moves_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("keyboard");
        // The top of the pager's frame while editing. Lower fields need more room: on a 480 screen
        // the account moves it to 10, but the second static DNS to -65.
        QTest::addColumn<double>("y"); // NaN: stays
        QTest::newRow("480 account") << 480.0 << int(Field::PppoeAccount) << true << 10.0;
        QTest::newRow("480 static mask") << 480.0 << int(Field::StaticMask) << true << 10.0;
        QTest::newRow("480 static DNS 2") << 480.0 << int(Field::StaticDns_b) << true << -65.0;
        QTest::newRow("568 account") << 568.0 << int(Field::PppoeAccount) << true << 30.0;
        QTest::newRow("568 static ip") << 568.0 << int(Field::StaticIp) << true << qQNaN();
        QTest::newRow("568 static gateway") << 568.0 << int(Field::StaticGateway) << true << 0.0;
        QTest::newRow("667 account") << 667.0 << int(Field::PppoeAccount) << true << qQNaN();
        QTest::newRow("480 static DNS 2, no keyboard")
            << 480.0 << int(Field::StaticDns_b) << false << qQNaN();
        QTest::newRow("568 account, no keyboard")
            << 568.0 << int(Field::PppoeAccount) << false << qQNaN();
    }
    void moves() {
        QFETCH(double, height);
        QFETCH(int, field);
        QFETCH(bool, keyboard);
        QFETCH(double, y);
        QVERIFY(ready());
        // Set before the screen is opened, and put back by cleanup().
        platform::setMainScreenSize(QSizeF(320, height));
        platform::Keyboard::instance().setOnScreenStandIn(keyboard);
        const auto standInOff =
            qScopeGuard([] { platform::Keyboard::instance().setOnScreenStandIn(false); });
        answerWith(network(kPppoeOn));
        SettingInternetVC* screen = open();
        QVERIFY(screen);
        // Read before a field is entered, while the pages are still in their resting place.
        const double origin = screen->getOriginY();
        platform::TextField* f = screen->fields().at(field);
        f->becomeFirstResponder();
        // For a row that stays, want equals origin, so the checks below hold without a move.
        const double want = qIsNaN(y) ? origin : y;
        QCOMPARE(platform::frame(screen->pager()).y(), want);
        QCOMPARE(screen->scrollMarginTop(), want);
        // Return puts the frame back and leaves the margin.
        QTest::keyClick(f, Qt::Key_Return);
        QCOMPARE(platform::frame(screen->pager()).y(), origin);
        QCOMPARE(screen->scrollMarginTop(), want);
        // Editing starts again so that touchesBegan() has something to end. Unlike Return, it puts
        // back both the frame and the margin.
        f->becomeFirstResponder();
        screen->touchesBegan();
        QVERIFY(!f->hasFocus());
        QCOMPARE(platform::frame(screen->pager()).y(), origin);
        QCOMPARE(screen->scrollMarginTop(), origin);
    }

    // The three pages, custom DNS on and off, in both languages.
    void screenshots_data() { addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        QVERIFY(ready(english));
        answerWith(network(kPppoeOn));
        SettingInternetVC* screen = open();
        QVERIFY(screen);
        h.shoot("wan_pppoe_dns_on_" + lang);
        // kPppoeOn starts with PPPoE DNS on and dynamic DNS off, so one tap on each box yields the
        // other picture.
        tap(screen->pppoeCheckBox());
        h.shoot("wan_pppoe_dns_off_" + lang);
        tap(screen->pageButtons().at(1));
        h.shoot("wan_dynamic_dns_off_" + lang);
        tap(screen->dynamicCheckBox());
        type(screen->field(Field::DynamicDns), "1.1.1.1");
        // Ends editing and returns the pages to their place, as moves checks, so that the picture
        // shows the screen at rest.
        screen->touchesBegan();
        h.shoot("wan_dynamic_dns_on_" + lang);
        tap(screen->pageButtons().at(2));
        type(screen->field(Field::StaticIp), "10.0.0.2");
        type(screen->field(Field::StaticMask), "255.0.0.0");
        screen->touchesBegan();
        h.shoot("wan_static_" + lang);
    }
};

// The .moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header.
VUZ_TEST_MAIN(TestWanScreen)
#include "tst_WanScreen.moc"

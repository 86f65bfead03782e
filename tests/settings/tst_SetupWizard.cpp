/*
 * Takes the first-time setup wizard from its WAN type detection through the dial-up and Wi-Fi
 * pages to the router's answer and the wait that follows. local() reaches the wizard through the
 * welcome screen and remote() presents it over a cloud user's home page; both clear the request
 * log on the way, so counts start with the wizard. The tests then type, click or call the wizard's
 * handlers and compare its state, the body sent and the toasts. Router state in the sim is touched
 * under stateLock(), and time in the waiting tests runs on a manual clock.
 */
#include "support/TestMain.h"

#include "core/SettingsKeys.h"

#include <QKeyEvent>

#include "home/HomeTestKit.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localized.h"
#include "settings/KivInitSettingVC.h"
#include "shell/KivInitSettingGuideVC.h"

#include <QCryptographicHash>

using hometest::Session;
using State = KivInitSettingVC::State;

// Lets State be a QTest data column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(KivInitSettingVC::State)

namespace {

// Lower-case hex of the text's UTF-8 bytes, the form paths() expects in a_password.
QString md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Adds to the end of what the field holds and replaces nothing, so typing "abc" and then "d"
// leaves "abcd"; a prefilled field has to be cleared first, as fillWifi() does. Giving up focus at
// the end closes the edit the way a user leaving the field would.
void type(platform::TextField* field, const QString& keys) {
    field->becomeFirstResponder();
    field->setCursorPosition(int(field->text().size()));
    // Key by key, also beyond Latin-1, as a keyboard would type them.
    for (const QChar c : keys) {
        // The character travels in the event's text, not in the key code, and one event is sent
        // per UTF-16 unit.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
    field->resignFirstResponder();
}

} // namespace

class WizardHarness : public hometest::HomeHarness {
public:
    // The router's setup waits for the wizard: on the local network the
    // welcome screen is the window's root, and its start presents the wizard.
    KivInitSettingVC* local(const QVariantMap& discovery = {}, bool english = true,
                            const std::function<void()>& beforeStart = {}) {
        // Closing the running app and resetting come first. The discovery answer has to be in
        // place before launch(), because it is what makes the app open on the welcome screen.
        finish();
        reset();
        guideSeen();
        QVariantMap fields = defaultDiscovery();
        fields.insert("has_config", "0");
        for (auto it = discovery.cbegin(); it != discovery.cend(); ++it) {
            // A valid value sets or replaces a discovery field, as {"has_wan", "0"} does; an
            // invalid QVariant takes the field out of the answer altogether.
            if (it.value().isValid())
                fields.insert(it.key(), it.value());
            else
                fields.remove(it.key());
        }
        setDiscoveryAnswer(fields);
        launch();
        if (!settled())
            return nullptr;
        // The language is switched before the wizard is built, so its texts are made in the chosen
        // one.
        Env::setIsEnglish(english);
        auto* welcome = qobject_cast<KivInitSettingGuideVC*>(root());
        if (!welcome)
            return nullptr;
        sim.log().clear();
        // Runs at the last moment before the start button, so that a fault set here meets the
        // detection but not the launch. Set after local() has returned, it would come too late, as
        // the detection is answered by then.
        if (beforeStart)
            beforeStart();
        welcome->onWelcomStartBtnClick();
        return shown(qobject_cast<KivInitSettingVC*>(welcome->presentedViewController()));
    }

    // A cloud user away from the router, which reports itself not configured
    // (status code 7); the wizard over the home page.
    KivInitSettingVC* remote(bool english = true) {
        KivMainViewController* home = restart(Session::Cloud, english);
        if (!home)
            return nullptr;
        Env& env = Env::sharedEnv();
        // Stored values put the app into the wanted state: a discovered router, a configuration
        // flag of 0 and the name that the wizard will prefill. updateMainPageInfo() has to follow,
        // since it works the status code out of them; anything but remote mode with code 7 ends in
        // null.
        normalState();
        env.updateObject(QStringLiteral("02:00:00:00:00:99"), SettingsKeys::kDiscoveryRouter);
        env.updateObject(QStringLiteral("0"), SettingsKeys::kConfigError);
        env.updateObject(QStringLiteral("Stored name"), SettingsKeys::kRouterName);
        home->updateMainPageInfo();
        if (!env.isRemoteMode() || home->getRouterStatusCode() != 7)
            return nullptr;
        {
            // The sim's router is made to agree with the app, so that both sides start out as not
            // configured. The inner block lets go of the lock before the wizard is presented and
            // begins to send.
            std::lock_guard guard(sim.stateLock());
            sim.router().hasConfig = false;
        }
        sim.log().clear();
        auto* wizard = new KivInitSettingVC;
        top()->presentViewController(wizard, false);
        return shown(wizard);
    }

    // On screen, with the detection (if any) answered.
    KivInitSettingVC* shown(KivInitSettingVC* wizard) {
        // Runs the event loop in slices of up to 20 ms until the wizard is on screen and has no
        // request open, or 5 s are over. A null wizard ends the loop at once and comes back as
        // null, so callers can pass an unchecked cast.
        QDeadlineTimer deadline(5000);
        while (wizard && !deadline.hasExpired() &&
               (!wizard->isOnScreen() || wizard->api()->requestCount() > 0))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return wizard && wizard->isOnScreen() ? wizard : nullptr;
    }
    bool idle(KivInitSettingVC* wizard) {
        // Measured with Qt's own deadline timer, so it keeps working while platform::Timing stands
        // on the manual clock. False means a request was still open after 5 s.
        QDeadlineTimer deadline(5000);
        while (wizard->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return wizard->api()->requestCount() == 0;
    }
    // The body of the last setting the router received.
    QVariantMap setting() {
        const QList<sim::ReceivedRequest> sent = sim.log().withCommand("router_init_config");
        if (sent.isEmpty())
            return QVariantMap();
        const QVariantMap body = sent.last().json();
        // A relayed command carries its keys in the relay's message.
        return body.contains("message") ? body.value("message").toMap() : body;
    }
    void fillWifi(KivInitSettingVC* wizard, const QString& name, const QString& password) {
        // The name field comes prefilled and type() only appends, so it is emptied first; the
        // password is typed straight in and counts on its field being empty.
        wizard->wifiNameField()->setText(QString());
        type(wizard->wifiNameField(), name);
        type(wizard->wifiPasswordField(), password);
    }
    void setRouterConfig(int unconfiguredAnswers) {
        std::lock_guard guard(sim.stateLock());
        // How many status answers still report the router as not configured: 0 for none, 3 for the
        // next three, -1 for all of them.
        sim.router().unconfiguredStatusAnswers = unconfiguredAnswers;
    }
    // A window grab with the wizard's own view (presented screens sit on top).
    void shootWizard(KivInitSettingVC* wizard, const QString& name) {
        QCoreApplication::processEvents();
        platform::Screenshot::save(wizard->view(), vuztest::screenshotDir() + "/" + name + ".png");
    }
};

// The first-time setup wizard against the simulated router.
class TestSetupWizard : public QObject {
    Q_OBJECT
    WizardHarness h;

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        h.sim.faults().clear();
        platform::Timing::setManualClock(false);
        // The sim outlives a single test, so the router fields that tests change go back to plain
        // values: a DHCP line, no unconfigured answers left, configured. Tests that call
        // guideView_2_No_DialClick() without setting a type count on this DHCP value.
        std::lock_guard guard(h.sim.stateLock());
        sim::SimRouter& r = h.sim.router();
        r.netType = QStringLiteral("dhcp");
        r.unconfiguredStatusAnswers = 0;
        r.hasConfig = true;
    }
    void cleanupTestCase() { h.finish(); }

    // What the WAN type detection finds decides where the wizard stands.
    void detection_data() {
        QTest::addColumn<QString>("netType");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("titleKey");
        QTest::newRow("dhcp") << "dhcp"
                              << "" << State::DhcpGuide << "init_setting_network_check";
        QTest::newRow("disconnect")
            << "disconnect"
            << "" << State::DisconnectedGuide << "init_setting_internet_set";
        QTest::newRow("other") << "pppoe"
                               << "" << State::PppoePage << "init_setting_internet_set";
        // A type that is missing, an error code and no answer all lead to the dial-up page, just
        // like a type the wizard has no guide for.
        QTest::newRow("missing") << QString() << "" << State::PppoePage
                                 << "init_setting_internet_set";
        QTest::newRow("error code") << "dhcp"
                                    << "31001" << State::PppoePage << "init_setting_internet_set";
        QTest::newRow("no answer") << "dhcp"
                                   << "drop" << State::PppoePage << "init_setting_internet_set";
    }
    void detection() {
        QFETCH(QString, netType);
        QFETCH(QString, fault);
        QFETCH(State, state);
        QFETCH(QString, titleKey);
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().netType = netType;
        }
        KivInitSettingVC* wizard = h.local({}, true, [&] {
            if (fault == "drop")
                h.sim.faults().set("nettype_detect", sim::Fault::dropped());
            else if (!fault.isEmpty())
                h.sim.faults().set("nettype_detect", sim::Fault::code(fault));
        });
        QVERIFY(wizard);
        QCOMPARE(wizard->state(), state);
        QCOMPARE(wizard->title(), platform::localized(titleKey));
        QCOMPARE(wizard->dhcpGuide()->isVisible(), state == State::DhcpGuide);
        QCOMPARE(wizard->disconnectedGuide()->isVisible(), state == State::DisconnectedGuide);
        // The internet page stays up in each of these outcomes; a guide comes in addition to it,
        // not in its place.
        QVERIFY(wizard->internetPage()->isVisible());
        QVERIFY(!wizard->wifiPage()->isVisible());
        // Sent to the discovery address with its command header only.
        const QList<sim::ReceivedRequest> sent = h.sim.log().withCommand("nettype_detect");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].service, sim::Service::Discovery);
        QVERIFY(!sent[0].hasHeader("access_token"));
        // No answer to the detection is told to the user.
        QVERIFY(!h.toasts().contains(XolUtils::errorCodeText("31001")));
        QVERIFY(!h.toasts().contains(platform::localized("error_network_error")));
    }

    // The disconnected guide's retry asks again and the answer replaces it.
    void disconnectedRetry() {
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().netType = "disconnect";
        }
        KivInitSettingVC* wizard = h.local();
        QVERIFY(wizard);
        {
            // The router's answer changes between the two detections, so only a new request can
            // bring the DHCP guide.
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().netType = "dhcp";
        }
        wizard->guideView_1_retryClick();
        QCOMPARE(wizard->state(), State::Detecting);
        QVERIFY(h.idle(wizard));
        QCOMPARE(wizard->state(), State::DhcpGuide);
        QVERIFY(!wizard->disconnectedGuide()->isVisible());
        QCOMPARE(h.count("nettype_detect"), 2);
    }

    // Each road through the pages gives one exact setting body.
    void paths_data() {
        QTest::addColumn<QString>("netType");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QVariantMap>("dialUp");
        // network_type 1 goes alone, while 0 comes with the dial-up account and password.
        const QVariantMap dynamic{{"network_type", "1"}};
        const QVariantMap dial{{"network_type", "0"}, {"account", "acc 1"}, {"i_password", "pw"}};
        QTest::newRow("dhcp, no dial") << "dhcp" << QStringList{"guideNoDial"} << dynamic;
        QTest::newRow("dhcp, dial") << "dhcp" << QStringList{"guideDial", "pppoeNext"} << dial;
        QTest::newRow("disconnected, by hand")
            << "disconnect" << QStringList{"manual", "pppoeNext"} << dial;
        QTest::newRow("pppoe, no dial") << "pppoe" << QStringList{"pppoeNoDial"} << dynamic;
        // An account typed before going back must not survive the later choice of no dial-up: the
        // body is the dynamic one.
        QTest::newRow("pppoe, back, no dial")
            << "pppoe" << QStringList{"pppoeNext", "back", "pppoeNoDial"} << dynamic;
        QTest::newRow("no WAN port") << "" << QStringList() << dynamic;
    }
    void paths() {
        QFETCH(QString, netType);
        QFETCH(QStringList, steps);
        QFETCH(QVariantMap, dialUp);
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().netType = netType;
        }
        KivInitSettingVC* wizard =
            h.local(netType.isEmpty() ? QVariantMap{{"has_wan", "0"}} : QVariantMap());
        QVERIFY(wizard);
        QCOMPARE(wizard->hasWan(), !netType.isEmpty());
        QCOMPARE(wizard->wifiNextButton()->isVisible(), netType.isEmpty());
        for (const QString& step : steps) {
            if (step == "guideNoDial") {
                wizard->guideView_2_No_DialClick();
            } else if (step == "guideDial") {
                wizard->guideView_2_DialClick();
                QCOMPARE(wizard->title(), platform::localized("init_setting_network_check"));
            } else if (step == "manual") {
                wizard->guideView_1_manualClick();
            } else if (step == "pppoeNext") {
                type(wizard->accountField(), "acc 1");
                type(wizard->dialPasswordField(), "pw");
                wizard->onInterNetViewNextClick();
            } else if (step == "pppoeNoDial") {
                wizard->onInternetViewNoDialBtnPress();
                // Choosing no dial-up clears the account, while going back, below, keeps it.
                QCOMPARE(wizard->accountField()->text(), QString());
            } else if (step == "back") {
                wizard->onWiFiViewForWardBtnClick();
                QCOMPARE(wizard->state(), State::PppoePage);
                QCOMPARE(wizard->accountField()->text(), QStringLiteral("acc 1"));
            }
        }
        QCOMPARE(wizard->state(), State::WifiPage);
        // The state changes at once but the pages swap over time, so their visibility is waited
        // for.
        QTRY_VERIFY(wizard->wifiPage()->isVisible() && !wizard->internetPage()->isVisible());
        // The prefilled name is the discovered router's.
        QCOMPARE(wizard->wifiNameField()->text(), QStringLiteral("Demo router"));
        h.fillWifi(wizard, "Home", "secret88");
        if (netType.isEmpty())
            QTest::mouseClick(wizard->wifiNextButton(), Qt::LeftButton);
        else
            wizard->onWiFiSettingViewNextBtnClick();
        QVERIFY(h.idle(wizard));
        QVariantMap expected = dialUp;
        // The single Wi-Fi name and password fill the rest of the body: Home becomes name24g and
        // router_name, Home_5G the second band, secret88 serves both bands, and its MD5 is
        // a_password. The maps are compared whole, so an extra key, such as a leftover account,
        // fails the test as well.
        expected.insert({{"name24g", "Home"},
                         {"name5g", "Home_5G"},
                         {"password24g", "secret88"},
                         {"password5g", "secret88"},
                         {"router_name", "Home"},
                         {"a_password", md5("secret88")}});
        QCOMPARE(h.setting(), expected);
        const sim::ReceivedRequest sent = h.sim.log().withCommand("router_init_config").last();
        QCOMPARE(sent.service, sim::Service::RouterLocal);
        QCOMPARE(sent.header("access_token"), QString(""));
        QCOMPARE(wizard->state(), State::Waiting);
    }

    // The pages' checks: the first failure's toast, nothing sent.
    void pageChecks_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("dialPassword");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("toastKey");
        // The dial password is missing here too, but the account is checked first and its toast is
        // the one expected.
        QTest::newRow("no account") << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "prompt_input_valid_account";
        QTest::newRow("no dial password") << "acc"
                                          << ""
                                          << ""
                                          << ""
                                          << "prompt_input_valid_password";
        // "-" leaves the name field as prefilled, with the "Demo.router" that pageChecks() puts
        // into the discovery answer.
        QTest::newRow("prefilled name with a full stop") << "acc"
                                                         << "pw"
                                                         << "-"
                                                         << "secret88"
                                                         << "wifi_name_characters";
        // One A and 28 b make 29 units, one over the limit of 28. The password rows sit just
        // outside their range in the same way: 7 against a least of 8, 33 against a most of 32.
        QTest::newRow("29 units") << "acc"
                                  << "pw"
                                  << "A" + QString(28, u'b') << "secret88"
                                  << "wifi_name_more_than_28";
        QTest::newRow("empty password") << "acc"
                                        << "pw"
                                        << "Home"
                                        << ""
                                        << "wifi_pass_no_empty";
        QTest::newRow("7 units") << "acc"
                                 << "pw"
                                 << "Home"
                                 << "1234567"
                                 << "wifi_pass_less_than_8";
        QTest::newRow("33 units") << "acc"
                                  << "pw"
                                  << "Home" << QString(33, u'a') << "wifi_pass_more_than_32";
        // secret88 plus one character is 9 units, well within 8 to 32, so here and in the next row
        // only the character itself can be refused.
        QTest::newRow("quote") << "acc"
                               << "pw"
                               << "Home"
                               << "secret88\u201D"
                               << "wifi_pass_comma_quote_limit";
        QTest::newRow("U+4E01") << "acc"
                                << "pw"
                                << "Home" << QString("secret88") + QChar(0x4E01)
                                << "wifi_pass_have_chinese";
    }
    void pageChecks() {
        QFETCH(QString, account);
        QFETCH(QString, dialPassword);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, toastKey);
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().netType = "pppoe";
        }
        KivInitSettingVC* wizard = h.local({{"router_name", "Demo.router"}});
        QVERIFY(wizard);
        type(wizard->accountField(), account);
        type(wizard->dialPasswordField(), dialPassword);
        wizard->onInterNetViewNextClick();
        // The state tells which page stopped the input: the dial-up checks keep the wizard on
        // PppoePage, and only input that passes them reaches the Wi-Fi checks.
        if (wizard->state() == State::WifiPage) {
            if (name != "-")
                h.fillWifi(wizard, name, password);
            else
                type(wizard->wifiPasswordField(), password);
            wizard->onWiFiSettingViewNextBtnClick();
            QCOMPARE(wizard->state(), State::WifiPage);
        } else {
            QCOMPARE(wizard->state(), State::PppoePage);
        }
        QCOMPARE(h.lastToast(), platform::localized(toastKey));
        QCOMPARE(h.count("router_init_config"), 0);
    }

    // A hidden password is edited in place; a shown one as usual.
    void hiddenPasswordEditing() {
        KivInitSettingVC* wizard = h.local({{"has_wan", "0"}});
        QVERIFY(wizard);
        platform::TextField* field = wizard->wifiPasswordField();
        QVERIFY(field->isSecureTextEntry());
        // Two edits with the focus given up in between: the second has to add to the hidden text,
        // not start it over.
        type(field, "abc");
        type(field, "d");
        QCOMPARE(field->text(), QStringLiteral("abcd"));
        wizard->wiFiPwdShowButtonClick();
        QVERIFY(!field->isSecureTextEntry());
        field->becomeFirstResponder();
        field->setCursorPosition(1);
        QTest::keyClicks(field, "x");
        QCOMPARE(field->text(), QStringLiteral("axbcd"));
        wizard->wiFiPwdShowButtonClick();
        type(field, "e");
        QCOMPARE(field->text(), QStringLiteral("axbcde"));
    }

    // The setting's answers: success waits, anything else fails with retry
    // and skip; only an error code has a toast, and none logs the user out.
    void settingAnswers_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("toast");
        QTest::newRow("success") << "" << State::Waiting << "";
        QTest::newRow("error code") << "31221" << State::Failed << "31221";
        QTest::newRow("500 without code") << "500" << State::Failed << "";
        QTest::newRow("not json") << "raw" << State::Failed << "";
        QTest::newRow("no answer") << "drop" << State::Failed << "";
    }
    void settingAnswers() {
        QFETCH(QString, fault);
        QFETCH(State, state);
        QFETCH(QString, toast);
        KivInitSettingVC* wizard = h.local({{"has_wan", "0"}});
        QVERIFY(wizard);
        // Set to a known value so that the last check can show that no answer touches the flag,
        // not even success: it changes when the wait ends, as localWait() shows.
        Env::sharedEnv().updateObject(QStringLiteral("0"), SettingsKeys::kConfigError);
        if (fault == "500")
            h.sim.faults().set("router_init_config", sim::Fault::status(500));
        else if (fault == "raw")
            h.sim.faults().set("router_init_config", sim::Fault::rawBody("<html>ok</html>"));
        else if (fault == "drop")
            h.sim.faults().set("router_init_config", sim::Fault::dropped());
        else if (!fault.isEmpty())
            h.sim.faults().set("router_init_config", sim::Fault::code(fault));
        h.fillWifi(wizard, "Home", "secret88");
        wizard->onWiFiSettingViewNextBtnClick();
        QCOMPARE(wizard->state(), State::Setting);
        QVERIFY(wizard->isRotating());
        QVERIFY(h.idle(wizard));
        QCOMPARE(wizard->state(), state);
        // After a success the wizard keeps its big picture, its rotation and the text that setup
        // is going on; a failure stops the rotation, swaps picture and text, and brings up retry
        // and skip.
        const bool failed = state == State::Failed;
        QCOMPARE(wizard->retryButton()->isVisible(), failed);
        QCOMPARE(wizard->skipButton()->isVisible(), failed);
        QCOMPARE(wizard->failurePicture()->isVisible(), failed);
        QCOMPARE(wizard->bigPicture()->isVisible(), !failed);
        QCOMPARE(wizard->isRotating(), !failed);
        QCOMPARE(wizard->statusText(), platform::localized(failed ? "init_setting_router_fail_tips"
                                                                  : "init_setting_is_on_setting"));
        QCOMPARE(h.lastToast(), toast.isEmpty() ? QString() : XolUtils::errorCodeText(toast));
        QCOMPARE(WizardHarness::stored(SettingsKeys::kCurrentLoginAccount), QString());
        QCOMPARE(WizardHarness::stored(SettingsKeys::kConfigError), QStringLiteral("0"));
    }

    // Failed, retry sends the same body again; skip relaunches and leaves
    // the stored configuration flag alone.
    void retryAndSkip() {
        KivInitSettingVC* wizard = h.local({{"has_wan", "0"}});
        QVERIFY(wizard);
        Env::sharedEnv().updateObject(QStringLiteral("0"), SettingsKeys::kConfigError);
        // once() spends the fault on the first request, so the retry gets a normal answer.
        h.sim.faults().set("router_init_config", sim::Fault::status(500).once());
        h.fillWifi(wizard, "Home", "secret88");
        wizard->onWiFiSettingViewNextBtnClick();
        QVERIFY(h.idle(wizard));
        QCOMPARE(wizard->state(), State::Failed);
        const QVariantMap first = h.setting();
        // The manual clock keeps the 21 s wait from running on while the state is compared.
        platform::Timing::setManualClock(true);
        QTest::mouseClick(wizard->retryButton(), Qt::LeftButton);
        QCOMPARE(wizard->state(), State::Setting);
        QVERIFY(!wizard->retryButton()->isVisible());
        QVERIFY(h.idle(wizard));
        QCOMPARE(wizard->state(), State::Waiting);
        QCOMPARE(h.count("router_init_config"), 2);
        // Nothing is typed again, so the retry has to send what was kept from the first attempt.
        QCOMPARE(h.setting(), first);

        // Skip from a failure: a fresh launch, the flag as it was.
        wizard = h.local({{"has_wan", "0"}});
        QVERIFY(wizard);
        Env::sharedEnv().updateObject(QStringLiteral("0"), SettingsKeys::kConfigError);
        h.sim.faults().set("router_init_config", sim::Fault::code("31001"));
        h.fillWifi(wizard, "Home", "secret88");
        wizard->onWiFiSettingViewNextBtnClick();
        QVERIFY(h.idle(wizard));
        // A relaunch builds a new window; the old pointer is kept just to be compared, not to be
        // used.
        platform::Window* window = h.app->window();
        QTest::mouseClick(wizard->skipButton(), Qt::LeftButton);
        QVERIFY(h.app->window() != window);
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
        QCOMPARE(WizardHarness::stored(SettingsKeys::kConfigError), QStringLiteral("0"));
    }

    // No network: nothing goes out and the failed state offers the way on.
    void noNetwork() {
        KivInitSettingVC* wizard = h.local({{"has_wan", "0"}});
        QVERIFY(wizard);
        // Offline only for the length of the press, since the handler looks at the network when it
        // is called. The type goes back before the first check because a failing check leaves the
        // test at once.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        h.fillWifi(wizard, "Home", "secret88");
        wizard->onWiFiSettingViewNextBtnClick();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        QCOMPARE(wizard->state(), State::Failed);
        QVERIFY(wizard->retryButton()->isVisible() && wizard->skipButton()->isVisible());
        QCOMPARE(h.count("router_init_config"), 0);
        // The retry uses the name and password entered while offline, and this time the one
        // request goes out.
        wizard->againSettingBtnClick();
        QVERIFY(h.idle(wizard));
        QCOMPARE(h.count("router_init_config"), 1);
    }

    // Local network: one delayed end 21 s after the answer, no toast.
    void localWait() {
        KivInitSettingVC* wizard = h.local({{"has_wan", "0"}});
        QVERIFY(wizard);
        Env::sharedEnv().updateObject(QStringLiteral("0"), SettingsKeys::kConfigError);
        // Has to come before the press, so that the wait, which begins with the router's answer,
        // is timed on the manual clock from its start.
        platform::Timing::setManualClock(true);
        h.fillWifi(wizard, "Home", "secret88");
        wizard->onWiFiSettingViewNextBtnClick();
        QVERIFY(h.idle(wizard));
        platform::Window* window = h.app->window();
        // 20999 ms leaves the wizard waiting and one more makes the full 21 s, at which the app
        // relaunches.
        platform::Timing::advance(20999);
        QCOMPARE(h.app->window(), window);
        QCOMPARE(wizard->state(), State::Waiting);
        platform::Timing::advance(1);
        QVERIFY(h.app->window() != window);
        // The normal end empties the flag, where skip leaves it at 0.
        QCOMPARE(WizardHarness::stored(SettingsKeys::kConfigError), QString(""));
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
        QCOMPARE(h.count("router_status"), 0);
    }

    // Remote: a check every 6 s, a fresh status after each, the end at the
    // check after the first that finds the router configured, or at the
    // eleventh; a router that never confirms gets its own text.
    void remoteWait_data() {
        QTest::addColumn<int>("unconfiguredAnswers");
        QTest::addColumn<bool>("seenConfigured");
        QTest::addColumn<int>("endMs");
        QTest::addColumn<int>("statusRequests");
        QTest::addColumn<QString>("toastKey");
        // Already configured at the 6 s check, which asks once more; the 12 s check ends the wait.
        QTest::newRow("configured at the first check")
            << 0 << true << 12000 << 1 << "init_setting_router_success_tips";
        // Worked through: the checks at 6, 12 and 18 s draw the three unconfigured answers, the
        // one at 24 s draws the first configured answer, the one at 30 s finds it and asks a fifth
        // time, and the one at 36 s ends the wait.
        QTest::newRow("after three answers")
            << 3 << false << 36000 << 5 << "init_setting_router_success_tips";
        // The eleventh check, at 66 s, gives up after ten requests.
        QTest::newRow("never") << -1 << false << 66000 << 10
                               << "init_setting_router_not_confirmed_tips";
    }
    void remoteWait() {
        QFETCH(int, unconfiguredAnswers);
        QFETCH(bool, seenConfigured);
        QFETCH(int, endMs);
        QFETCH(int, statusRequests);
        QFETCH(QString, toastKey);
        KivInitSettingVC* wizard = h.remote();
        QVERIFY(wizard);
        QCOMPARE(wizard->wifiNameField()->text(), QStringLiteral("Stored name"));
        h.setRouterConfig(unconfiguredAnswers);
        wizard->guideView_2_No_DialClick();
        h.fillWifi(wizard, "Home", "secret88");
        platform::Timing::setManualClock(true);
        wizard->onWiFiSettingViewNextBtnClick();
        QVERIFY(h.idle(wizard));
        QCOMPARE(wizard->state(), State::Waiting);
        QCOMPARE(h.setting().value("name24g").toString(), QStringLiteral("Home"));
        KivMainViewController* home = h.page();
        if (seenConfigured) {
            // The page's own poll has already seen the router configured.
            Env::sharedEnv().updateObject(QStringLiteral("1"), SettingsKeys::kConfigError);
            home->updateMainPageInfo();
        }
        platform::Window* window = h.app->window();
        int elapsed = 0;
        int asked = 0;
        // A new window means the wait has ended in a relaunch. The limit of 70 s lies past the
        // longest expected end of 66 s, so a wait that never ends shows up as a wrong time and not
        // as a hang.
        while (h.app->window() == window && elapsed < 70000) {
            // The last check asks nothing; the new main frame asks for itself.
            asked = h.count("router_status");
            platform::Timing::advance(6000);
            elapsed += 6000;
            // The status answer, then the page's own recomputation.
            QVERIFY(h.answered());
            home->updateMainPageInfo();
        }
        QCOMPARE(elapsed, endMs);
        QCOMPARE(asked, statusRequests);
        QCOMPARE(h.lastToast(), platform::localized(toastKey));
    }

    // An error code the app would otherwise act on (a session that ended)
    // only fails the setting: the cloud user stays signed in.
    void remoteErrorKeepsTheSession() {
        KivInitSettingVC* wizard = h.remote();
        QVERIFY(wizard);
        h.sim.faults().set("router_init_config", sim::Fault::code("31221"));
        wizard->guideView_2_No_DialClick();
        h.fillWifi(wizard, "Home", "secret88");
        wizard->onWiFiSettingViewNextBtnClick();
        QVERIFY(h.idle(wizard));
        QCOMPARE(wizard->state(), State::Failed);
        QCOMPARE(h.lastToast(), XolUtils::errorCodeText("31221"));
        // Both the live token and the stored account have to survive; settingAnswers() sees the
        // same code where nobody is signed in.
        QVERIFY(!Env::sharedEnv().token().isEmpty());
        QCOMPARE(WizardHarness::stored(SettingsKeys::kCurrentLoginAccount),
                 WizardHarness::cloudAccount());
    }

    void screenshots_data() { hometest::addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        const QList<QPair<QString, QString>> pages{{"pppoe", "wizard_pppoe_"},
                                                   {"dhcp", "wizard_dhcp_guide_"},
                                                   {"disconnect", "wizard_cable_guide_"}};
        for (const auto& [netType, name] : pages) {
            {
                std::lock_guard guard(h.sim.stateLock());
                h.sim.router().netType = netType;
            }
            KivInitSettingVC* wizard = h.local({}, english);
            QVERIFY(wizard);
            h.shootWizard(wizard, name + lang);
        }
        KivInitSettingVC* wizard = h.local({{"has_wan", "0"}}, english);
        QVERIFY(wizard);
        h.shootWizard(wizard, "wizard_wifi_" + lang);
        platform::Timing::setManualClock(true);
        // The answer is held back so that the picture is taken in the Setting state. releaseHeld()
        // has to come before idle(), which would otherwise run its full 5 s with the request still
        // open.
        h.sim.faults().set("router_init_config", sim::Fault::held().once());
        h.fillWifi(wizard, "Home", "secret88");
        wizard->onWiFiSettingViewNextBtnClick();
        QTRY_VERIFY(!wizard->wifiPage()->isVisible());
        h.shootWizard(wizard, "wizard_setting_" + lang);
        h.sim.releaseHeld();
        QVERIFY(h.idle(wizard));

        wizard = h.local({{"has_wan", "0"}}, english);
        QVERIFY(wizard);
        h.sim.faults().set("router_init_config", sim::Fault::status(500));
        h.fillWifi(wizard, "Home", "secret88");
        wizard->onWiFiSettingViewNextBtnClick();
        QVERIFY(h.idle(wizard));
        // The Wi-Fi page needs time to leave after the state has changed; the picture waits for
        // it.
        QTRY_VERIFY(!wizard->wifiPage()->isVisible());
        h.shootWizard(wizard, "wizard_failed_" + lang);
    }
};

VUZ_TEST_MAIN(TestSetupWizard)
#include "tst_SetupWizard.moc"

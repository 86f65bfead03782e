/*
 * Drives the router information page against a simulated router and compares its labels, table,
 * stored settings and toasts with what the simulator was told to answer. Opening the page already
 * sends one router_base_info request, so a scripted answer or a fault has to be in place before
 * open() is called. The single harness h serves every case: init() prepares it before each data
 * row and cleanup() follows each one. Cases then act through real mouse clicks or the page's api,
 * wait for the traffic to settle, and count the requests the simulator received.
 */
#include "RouterToolsTestKit.h"
#include "core/SettingsKeys.h"

#include "api/VuzAvuruzApi.h"
#include "home/KivRouterNameRule.h"
#include "home/KivRouterStatusViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TitleBar.h"

// QTest::addColumn and QFETCH carry their values through Qt's meta-type system, which these
// declarations open to the simulator's types. They must stand outside any namespace and before the
// first use.
Q_DECLARE_METATYPE(sim::Fault)
Q_DECLARE_METATYPE(sim::SimAnswer)

using hometest::RouterToolsHarness;
using hometest::ScriptedCommand;
using hometest::text;
using Page = KivRouterStatusViewController;
using Rows = QMap<int, QString>;
// The macro takes one argument, and the comma in QMap<int, QString> would split it in two; the
// alias avoids that.
Q_DECLARE_METATYPE(Rows)

// The router information page: the twelve rows an answer gives, what it
// stores, renaming with its rules, and what reaches the user when the router
// refuses or cannot be reached.
class TestRouterInfo : public QObject {
    Q_OBJECT

    RouterToolsHarness h;

    static Env& env() { return Env::sharedEnv(); }

    // Numbers come partly as text ("30720") and partly as integers (20480), so both forms are read
    // in one answer. "name" and "has_disk" have no row of their own. Each call returns a new map,
    // which a case may change freely.
    static QVariantMap fullAnswer() {
        return {{"name", "Home"},
                {"model", "ZT1"},
                {"version", "1.0.0"},
                {"store", "30720"},
                {"free", 20480},
                {"run_time", "1505"},
                {"connect_terminal", 3},
                {"total_upload", "1024"},
                {"total_download", "8192"},
                {"network_status", 1},
                {"lan_ip", "192.168.10.1"},
                {"wan_ip", "fe80::a1b"},
                {"has_disk", "1"}};
    }
    // The rows that fullAnswer() must give, with the list index as the row number. 30720 / 1024
    // gives 30.0GB; 1505 minutes are 1440 + 60 + 5, so 1 d 1 h 05 min; the WAN address turns to
    // upper case. The last row is not in the answer: it is the bound router's MAC.
    QStringList fullRows() {
        return {"ZT1",          "1.0.0",          "30.0GB",
                "20.0GB",       "1 d 1 h 05 min", "3",
                "1.0GB",        "8.0GB",          text("status_list_connect_normal"),
                "192.168.10.1", "FE80::A1B",      h.sim.router().mac};
    }

    // The scripted answer object lives only until open() returns, so it serves the request made
    // while opening. A case that needs another scripted answer later must create its own object
    // and keep it alive.
    Page* openWith(const QVariantMap& answer, const QVariantMap& stored = {}, bool english = true) {
        ScriptedCommand info(h.sim, "router_base_info", sim::SimAnswer::ok(answer));
        return open(stored, english);
    }
    // Goes through the main page's own button handler, as a user would. An invalid QVariant in
    // stored leaves that setting unset. Callers check the returned page for null before they use
    // it.
    Page* open(const QVariantMap& stored = {}, bool english = true) {
        return h.open<Page>(&KivMainViewController::onMainPageRouterStatusBntPress, stored,
                            english);
    }
    static void pressBack(Page* page) {
        QTest::mouseClick(page->view()->findChild<platform::TitleBar*>()->leftButton(),
                          Qt::LeftButton);
    }

    // The value texts the table shows in the rows on screen.
    static void compareShownRows(Page* page, const QStringList& rows) {
        // Works on the cells really on screen, while statusValues() covers the page's list. A
        // failed check leaves only this helper: the case is marked as failed, but its caller runs
        // on.
        const auto visible = page->statusTable->indexPathsForVisibleRows();
        // Without a lower bound an empty table would pass, because the loop below would compare
        // nothing.
        QVERIFY(visible.size() >= 10);
        for (const platform::IndexPath& ip : visible) {
            platform::TableViewCell* cell = page->statusTable->cellForRow(ip);
            // Tag 103 marks the value label in a cell; storesAndShows() reads the colour marker by
            // 101 and the row's name by 102.
            auto* value = qobject_cast<platform::Label*>(platform::viewWithTag(cell, 103));
            QVERIFY(value);
            QCOMPARE(value->text(), rows.at(ip.row));
        }
    }

private slots:
    // When this fails, Qt Test runs none of the cases, so the simulator's own error text goes into
    // the message.
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void init() { h.routerFine(); }
    // Qt Test calls this after each data row, also when a failed check made the case return early,
    // so clearing up belongs here and not at the end of a case.
    void cleanup() { h.cleanUp(); }
    void cleanupTestCase() { h.finish(); }

    // One answer, twelve values in row order: a missing field is an empty
    // text in its own row.
    void infoRows_data() {
        QTest::addColumn<QVariantMap>("changes"); // an invalid value removes the field
        QTest::addColumn<bool>("boundMac");
        QTest::addColumn<Rows>("rows"); // rows that differ from the full answer's
        const QVariant gone;
        QTest::newRow("full answer") << QVariantMap{} << true << Rows{};
        QTest::newRow("ZT3 shows its sales name")
            << QVariantMap{{"model", "ZT3"}} << true << Rows{{0, "Z3"}};
        QTest::newRow("no model: the rest still shows")
            << QVariantMap{{"model", gone}} << true << Rows{{0, ""}};
        QTest::newRow("fields missing in the middle and at the end")
            << QVariantMap{{"version", gone}, {"connect_terminal", gone}, {"wan_ip", gone}} << true
            << Rows{{1, ""}, {5, ""}, {10, ""}};
        // Row 11 is filled from the stored setting, not from the answer, so a full answer still
        // leaves it empty.
        QTest::newRow("no bound router stored") << QVariantMap{} << false << Rows{{11, ""}};
        QTest::newRow("online as the text \"1\"")
            << QVariantMap{{"network_status", "1"}} << true << Rows{};
        const QString down = text("status_list_connect_break");
        // Only the value 1, as a number or as text, counts as online; 2, 0 and a missing field all
        // give the offline text.
        QTest::newRow("offline: 2")
            << QVariantMap{{"network_status", 2}} << true << Rows{{8, down}};
        QTest::newRow("offline: 0")
            << QVariantMap{{"network_status", "0"}} << true << Rows{{8, down}};
        QTest::newRow("offline: missing")
            << QVariantMap{{"network_status", gone}} << true << Rows{{8, down}};
        // Sizes count in megabytes. A missing size reads as zero, not as an empty text. 99.5 stays
        // below 1024 and shows two decimals; 1048576 is 1024 * 1024 and so becomes 1.00TB.
        QTest::newRow("sizes: zero, missing, small, large")
            << QVariantMap{{"store", 0},
                           {"free", gone},
                           {"total_upload", "99.5"},
                           {"total_download", 1048576}}
            << true << Rows{{2, "0MB"}, {3, "0MB"}, {6, "99.50MB"}, {7, "1.00TB"}};
        QTest::newRow("run time 59")
            << QVariantMap{{"run_time", 59}} << true << Rows{{4, "0 d 0 h 59 min"}};
        // 1510 = 1440 + 60 + 10 minutes. Only the minutes are padded to two digits, as the 05 of
        // the full answer shows.
        QTest::newRow("run time 1510")
            << QVariantMap{{"run_time", "1510"}} << true << Rows{{4, "1 d 1 h 10 min"}};
        // Like a size, a missing run time counts as zero, whereas a missing version or address
        // leaves its row empty.
        QTest::newRow("run time missing")
            << QVariantMap{{"run_time", gone}} << true << Rows{{4, "0 d 0 h 00 min"}};
    }
    void infoRows() {
        QFETCH(QVariantMap, changes);
        QFETCH(bool, boundMac);
        QFETCH(Rows, rows);
        QVariantMap answer = fullAnswer();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            if (it.value().isValid())
                answer.insert(it.key(), it.value());
            else
                answer.remove(it.key());
        }
        QVariantMap stored;
        if (!boundMac)
            stored.insert(SettingsKeys::kRidIrurBindRouterMac, QVariant());
        Page* page = openWith(answer, stored);
        QVERIFY(page);
        QStringList expected = fullRows();
        // Lays the row's differences over the full answer's texts. The keys index the list
        // directly, so they must stay within 0 to 11.
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            expected[it.key()] = it.value();
        QCOMPARE(page->statusValues(), expected);
        compareShownRows(page, expected);
        // The table keeps its twelve rows however many fields the answer lacks.
        QCOMPARE(page->statusTable->numberOfRows(0), 12);
        QCOMPARE(h.count("router_base_info"), 1);
        QVERIFY(h.toasts.texts.isEmpty());
    }

    // What the page stores from an answer, and how its rows look.
    void storesAndShows() {
        QVariantMap answer = fullAnswer();
        answer.insert("model", "zt3");
        answer.insert("has_5g", "0");
        Page* page = openWith(answer);
        QVERIFY(page);
        QCOMPARE(h.stored(SettingsKeys::kRouterName), QStringLiteral("Home"));
        QCOMPARE(page->routerNaneLbl->text(), QStringLiteral("Home"));
        QCOMPARE(h.stored(SettingsKeys::kModel), QStringLiteral("ZT3"));
        QVERIFY(!env().getBoolForKey(SettingsKeys::kHas5g));
        QVERIFY(env().getBoolForKey(SettingsKeys::kHasDiskOrUsb));
        // The sales name replaces only the exact spelling "ZT3". This lower-case answer is shown
        // as it came, although the stored model is turned to upper case.
        QCOMPARE(page->statusValues().first(), QStringLiteral("zt3"));

        QCOMPARE(page->statusNames().first(), text("status_list_model"));
        QCOMPARE(page->statusNames().last(), text("status_list_wan_mac"));
        const QColor markers[] = {{51, 173, 105}, {252, 214, 92}, {92, 194, 241}};
        // One row more than there are colours, so that row 3 proves the cycle starts again: 3 % 3
        // = 0.
        for (int row = 0; row < 4; ++row) {
            platform::TableViewCell* cell = page->statusTable->cellForRow({0, row});
            QCOMPARE(page->statusTable->rectForRow({0, row}).height(), 40.0);
            auto* marker = qobject_cast<platform::View*>(platform::viewWithTag(cell, 101));
            QVERIFY(marker);
            QCOMPARE(marker->backgroundColor(), markers[row % 3]);
            auto* name = qobject_cast<platform::Label*>(platform::viewWithTag(cell, 102));
            QCOMPARE(name->text(), page->statusNames().at(row));
        }
    }

    // Without a stored name the page shows the fixed one; an answer without a
    // name keeps the stored one.
    void nameWithoutAnswer() {
        QVariantMap answer = fullAnswer();
        answer.remove("name");
        Page* page = openWith(answer, {{SettingsKeys::kRouterName, QVariant()}});
        QVERIFY(page);
        QCOMPARE(page->routerNaneLbl->text(), QStringLiteral("Dravonel_Router"));
        // The fixed name is for display only; it must not be written to the settings as if the
        // router had reported it.
        QVERIFY(!env().getValueForKey(SettingsKeys::kRouterName).isValid());
    }

    // An answer that says nothing readable about the router changes nothing:
    // rows, name, model and abilities stay.
    void unreadableAnswer_data() {
        QTest::addColumn<sim::SimAnswer>("answer");
        QTest::newRow("a portal's page")
            << sim::SimAnswer::bytes("<html>Sign in to the hotspot</html>", "text/html");
        // This and the next row are valid JSON, but neither is an object, so there are no fields
        // to read.
        QTest::newRow("a JSON list") << sim::SimAnswer::bytes("[1, 2]", "application/json");
        QTest::newRow("a JSON text") << sim::SimAnswer::bytes("\"model\"", "application/json");
    }
    void unreadableAnswer() {
        QFETCH(sim::SimAnswer, answer);
        ScriptedCommand info(h.sim, "router_base_info", answer);
        Page* page = open({{SettingsKeys::kRouterName, "Kept"},
                           {SettingsKeys::kModel, "ZT1"},
                           {SettingsKeys::kHas5g, false}});
        QVERIFY(page);
        // Proves the request went out, so that the unchanged values below are the result of the
        // answer and not of a page that never asked.
        QCOMPARE(h.count("router_base_info"), 1);
        // The list is empty, not twelve empty texts: no earlier answer had filled it.
        QVERIFY(page->statusValues().isEmpty());
        QCOMPARE(h.stored(SettingsKeys::kRouterName), QStringLiteral("Kept"));
        QCOMPARE(h.stored(SettingsKeys::kModel), QStringLiteral("ZT1"));
        QVERIFY(!env().getBoolForKey(SettingsKeys::kHas5g));
        QCOMPARE(page->routerNaneLbl->text(), QStringLiteral("Kept"));
    }

    // A later answer replaces every row: a field it lacks empties its row.
    void laterAnswerReplacesRows() {
        Page* page = openWith(fullAnswer());
        QVERIFY(page);
        QVariantMap shorter = fullAnswer();
        shorter.remove("version");
        shorter.remove("lan_ip");
        // Created after the page has opened, so the first request got the full answer. The rename
        // below succeeds and makes the page ask again, which brings this shorter one.
        ScriptedCommand info(h.sim, "router_base_info", sim::SimAnswer::ok(shorter));
        QTest::mouseClick(page->editNameBtn, Qt::LeftButton);
        page->inputField->setText("Attic");
        QTest::mouseClick(page->saveNameBtn, Qt::LeftButton);
        QVERIFY(h.settled(page));
        QCOMPARE(h.count("router_base_info"), 2);
        QStringList expected = fullRows();
        expected[1] = "";
        expected[9] = "";
        QCOMPARE(page->statusValues(), expected);
        compareShownRows(page, expected);
    }

    // The name rules in order; the first broken one names the toast.
    void routerName_data() {
        // The second column holds the key of the message, not its translated text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("broken");                         // empty: passes
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        QTest::newRow("empty") << ""
                               << "router_name_is_null";
        QTest::newRow("32 units") << QString(32, 'a') << "";
        QTest::newRow("33 units") << QString(33, 'a') << "router_name_more_than_32";
        // Length counts UTF-16 units, not visible characters: 30 + 2 = 32 just passes, and 31 + 2
        // = 33 in the next row is too long.
        QTest::newRow("30 units and a surrogate pair") << QString(30, 'a') + smile << "";
        QTest::newRow("31 units and a surrogate pair")
            << QString(31, 'a') + smile << "router_name_more_than_32";
        QTest::newRow("surrogate pair first") << smile + "abc"
                                              << "router_name_start_with_letter_number";
        QTest::newRow("space first") << " abc"
                                     << "router_name_start_with_letter_number";
        // Breaks the rules for both ends; the one for the first character is checked earlier and
        // wins.
        QTest::newRow("space first and last") << " abc "
                                              << "router_name_start_with_letter_number";
        QTest::newRow("accented letter first")
            << QString::fromUtf8("\xC3\xA9t\xC3\xA9") << "router_name_start_with_letter_number";
        QTest::newRow("space last") << "abc "
                                    << "router_name_suffix_no_empty";
        // Only the plain space is refused at the end. A tab and the full-width space U+3000 pass.
        QTest::newRow("tab last") << "abc\t"
                                  << "";
        QTest::newRow("full-width space last") << QString("abc") + QChar(0x3000) << "";
        QTest::newRow("spaces between words") << "My Router 2"
                                              << "";
        QTest::newRow("comma") << "a,b"
                               << "router_name_comma_and_quote_limit";
        QTest::newRow("apostrophe") << "Tom's"
                                    << "router_name_comma_and_quote_limit";
        QTest::newRow("curly quote")
            << QString("a") + QChar(0x201D) << "router_name_comma_and_quote_limit";
        // Breaks two rules as well: the comma is reported before the Chinese character.
        QTest::newRow("full-width comma before CJK")
            << QString("a") + QChar(0xFF0C) + QChar(0x4E00) << "router_name_comma_and_quote_limit";
        // The refused range is U+4E00 to U+9FFF with both ends included; the next two rows are its
        // neighbours on either side, which pass.
        QTest::newRow("U+4E00") << QString("a") + QChar(0x4E00) << "router_name_have_chinese";
        QTest::newRow("U+9FFF") << QString("a") + QChar(0x9FFF) << "router_name_have_chinese";
        QTest::newRow("U+4DFF passes") << QString("a") + QChar(0x4DFF) << "";
        QTest::newRow("U+A000 passes") << QString("a") + QChar(0xA000) << "";
    }
    void routerName() {
        QFETCH(QString, name);
        QFETCH(QString, broken);
        QCOMPARE(KivRouterNameRule::check(name), broken.isEmpty() ? QString() : broken);
    }

    // Saving a name: a broken one stays in the field with its toast; a good
    // one goes to the router, and the page shows it once the router reports it.
    void rename_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("renamed");
        const sim::Fault none;
        QTest::newRow("broken name")
            << "Attic " << none << text("router_name_suffix_no_empty") << false << false;
        QTest::newRow("renamed") << "Attic 2" << none << text("router_name_modify_success") << true
                                 << true;
        QTest::newRow("refused") << "Attic 2" << sim::Fault::code("31005")
                                 << platform::localized("31005", "ErrorCodes") << true << false;
        QTest::newRow("connection dropped")
            << "Attic 2" << sim::Fault::dropped() << text("error_network_error") << true << false;
        // An error status without a code gives the page nothing to translate: no toast appears and
        // the old name stays.
        QTest::newRow("HTTP 500 without a code")
            << "Attic 2" << sim::Fault::without({"error_code"}).once() << "" << true << false;
    }
    void rename() {
        QFETCH(QString, name);
        QFETCH(sim::Fault, fault);
        QFETCH(QString, toast);
        QFETCH(bool, sent);
        QFETCH(bool, renamed);
        // The row's fault is recognised by the field it leaves out; the status is added here, on
        // the fetched copy.
        if (fault.withoutFields.contains("error_code"))
            fault.httpStatus = 500;
        {
            // The block releases the lock before the page opens. Held any longer, it would block
            // whatever part of the simulator takes the same lock to answer.
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().name = "Demo";
        }
        // No scripted answer here: the simulator reports its own state, so a successful rename can
        // show up in its next answer.
        Page* page = open();
        QVERIFY(page);
        QCOMPARE(page->routerNaneLbl->text(), QStringLiteral("Demo"));
        QVERIFY(!page->isEditingName());
        QTest::mouseClick(page->editNameBtn, Qt::LeftButton);
        QVERIFY(page->isEditingName());
        QVERIFY(page->routerNaneLbl->isHidden());
        QCOMPARE(page->inputField->text(), QStringLiteral("Demo"));
        // The field gets the focus first, so that the check after the click can tell that saving
        // took it away.
        page->inputField->setFocus();
        page->inputField->setText(name);
        h.sim.faults().set("update_router_name", fault);
        QTest::mouseClick(page->saveNameBtn, Qt::LeftButton);
        QVERIFY(!page->inputField->hasFocus());
        // Checked before any answer is awaited: editing ends once the request is sent, not when it
        // succeeds. A broken name sends nothing and keeps the field open.
        QCOMPARE(page->isEditingName(), !sent);
        QVERIFY(h.settled(page));

        const auto requests = h.sim.log().withCommand("update_router_name");
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(requests.first().json(), (QVariantMap{{"router_name", name}}));
        QCOMPARE(h.toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
        // Only a successful rename asks for the base information again, and that second answer
        // carries the new name to the label.
        QCOMPARE(h.count("router_base_info"), renamed ? 2 : 1);
        const QString shown = renamed ? name : QStringLiteral("Demo");
        QCOMPARE(page->routerNaneLbl->text(), shown);
        QCOMPARE(h.stored(SettingsKeys::kRouterName), shown);
        QVERIFY(!accounttest::overlayShows(page->popView()));
        // The next status answer of the router carries the new name too.
        if (renamed) {
            // The main page has its own label, routerNameLbl, which is brought up to date by its
            // own status request.
            QVERIFY(h.refresh(h.page()));
            QCOMPARE(h.page()->routerNameLbl->text(), name);
        }
    }

    // The base information cannot be had: the user hears of it.
    void baseInfoFails() {
        // Must be set before open(), since opening the page sends the request that is to fail.
        h.sim.faults().set("router_base_info", sim::Fault::dropped());
        Page* page = open();
        QVERIFY(page);
        QCOMPARE(h.toasts.texts, QStringList{text("error_network_error")});
        QVERIFY(!accounttest::overlayShows(page->popView()));
        QVERIFY(page->statusValues().isEmpty());
    }

    // Leaving with a request on its way cancels it: nothing reaches the user later.
    void leavingWithRequestPending_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("base information") << "router_base_info";
        QTest::newRow("rename") << "update_router_name";
    }
    void leavingWithRequestPending() {
        QFETCH(QString, command);
        Page* page = open();
        QVERIFY(page);
        // A code that does raise a toast when it arrives, as the "refused" row of rename() shows.
        // The delay leaves time to go back before the answer.
        sim::Fault late = sim::Fault::code("31005");
        late.delayMs = 300;
        h.sim.faults().set(command, late);
        if (command == "router_base_info") {
            QVERIFY(page->api()->getRouterBaseInfo());
        } else {
            QTest::mouseClick(page->editNameBtn, Qt::LeftButton);
            page->inputField->setText("Attic");
            QTest::mouseClick(page->saveNameBtn, Qt::LeftButton);
        }
        QCOMPARE(page->api()->requestCount(), 1);
        // Waits until the simulator has received the request, so that leaving meets one truly on
        // its way. Opening the page already logged one router_base_info, hence 2 for that command
        // and 1 for the rename.
        QTRY_COMPARE(h.sim.log().withCommand(command).size(),
                     command == "router_base_info" ? 2 : 1);
        QPointer<Page> gone = page;
        pressBack(page);
        // Only the main page is left on the stack.
        QCOMPARE(h.depth(), 1);
        QVERIFY(h.quiet());
        QVERIFY(h.toasts.texts.isEmpty());
    }

    // The page in both languages, for people to look at.
    void screenshots_data() { hometest::addLanguageRows(); }
    // The pictures are not compared with anything. The second shows the name field open; nothing
    // is saved, so no rename is sent.
    void screenshots() {
        QFETCH(bool, english);
        Page* page = openWith(fullAnswer(), {}, english);
        QVERIFY(page);
        const QString lang = english ? "en" : "zh";
        h.shootCalm("router_info_" + lang);
        QTest::mouseClick(page->editNameBtn, Qt::LeftButton);
        h.shootCalm("router_info_rename_" + lang);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included after it;
// without that include the program does not link.
VUZ_TEST_MAIN(TestRouterInfo)
#include "tst_RouterInfo.moc"

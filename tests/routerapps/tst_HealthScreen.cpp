/*
 * Drives the health screen with clicks, swipes and timer ticks, then compares what its widgets
 * show with the commands the simulated router received. One harness serves all tests: openHealth()
 * takes a function that sets the router's state for the screen about to open, and idle() is waited
 * for before results are compared. Faults delay, refuse or drop an answer, which lets a test look
 * at the screen while a request is pending or after it failed. Most of them are used up by one
 * request, so the next goes through normally.
 */
#include "HealthTestKit.h"

#include "core/XolUtils.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"

using healthtest::HealthHarness;
using healthtest::item;

// Lets a fault be a data column; the macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(sim::Fault)

namespace {
// Looks the text up in the language set at the time of the call. Data functions may use it too,
// since they run after initTestCase() has started the harness.
QString text(const char* key) {
    return platform::localized(QLatin1String(key));
}
} // namespace

// The Wi-Fi health screen against the simulated router: the mode page, the
// master switch, the sleep page's layouts and its rows.
class TestHealthScreen : public QObject {
    Q_OBJECT

    HealthHarness h;

private slots:
    // The router is started once for the whole class, so a test sets the state it depends on when
    // it opens the screen. A failed start shows the simulator's own error.
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void cleanupTestCase() { h.finish(); }

    // What a health answer shows on the mode page.
    void modeFromAnswer_data() {
        // The mark is the position of the marked button, not the intensity: intensity 0 marks
        // button 1, intensity 1 marks button 0. With -1 no button is marked.
        QTest::addColumn<QString>("intensity"); // null: left out of the answer
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("icon");
        QTest::newRow("standard") << "0" << 1 << "standard_mode" << false;
        QTest::newRow("health") << "1" << 0 << "health_mode" << true;
        QTest::newRow("through-wall") << "2" << 2 << "through_wall_mode" << true;
        QTest::newRow("unknown 5") << "5" << -1 << "" << false;
        QTest::newRow("missing") << QString() << -1 << "" << false;
    }
    void modeFromAnswer() {
        QFETCH(QString, intensity);
        QFETCH(int, mark);
        QFETCH(QString, name);
        QFETCH(bool, icon);
        // The function captures by reference, as it also sets a fault. For the missing mode the
        // field is cut out of the answer, which differs from sending it empty.
        auto* screen = h.openHealth([&](sim::SimRouterState& s) {
            s.intensity = intensity;
            if (intensity.isNull())
                h.sim.faults().set("get_health_mode", sim::Fault::without({"intensity"}));
        });
        QVERIFY(screen);
        QCOMPARE(h.marked(), mark);
        // modeIndex holds the router's intensity, while marked() counts buttons: health is
        // modeIndex 1 and button 0. Without a valid mode both are -1.
        QCOMPARE(screen->modeIndex, mark < 0 ? -1 : intensity.toInt());
        QCOMPARE(screen->modeNameLbl->text(), name.isEmpty() ? QString() : text(qPrintable(name)));
        QCOMPARE(!screen->circleIcon->isHidden(), icon);
        // The mode buttons stay disabled until the router has reported a mode that exists.
        for (auto& choice : screen->modeBtns)
            QCOMPARE(choice->isEnabled(), mark >= 0);
        // The mode view and the master switch show from the first answer on.
        QVERIFY(!screen->heanthModeView->isHidden());
        QVERIFY(!screen->sleepEnableSwitch->isHidden());
        // A later answer without a valid mode keeps the one shown.
        if (mark >= 0) {
            // 5 is a value without a mode. Read over a valid one it must neither clear the mark
            // nor change modeIndex.
            h.setRouter([](sim::SimRouterState& s) { s.intensity = "5"; });
            QVERIFY(h.reread());
            QCOMPARE(h.marked(), mark);
            QCOMPARE(screen->modeIndex, intensity.toInt());
        }
        // Without a mode the picture stays empty, whatever the timer does.
        for (int tick = 0; tick < 12 && mark < 0; ++tick) {
            // Called directly twelve times, longer than the longest wave cycle of ten ticks, so a
            // ring that appears at any step would be caught.
            screen->timerFire();
            for (auto& ring : screen->circleBottoms)
                QVERIFY(ring->isHidden());
        }
    }

    // The rings of each wave tick, counted through the timing helper.
    void waveTicks_data() {
        // The lists run a little past one cycle to show the return to zero. For health they are 0,
        // 1, 2, then 2 held through the ninth tick, 0 on the tenth and 1 again.
        QTest::addColumn<QString>("intensity");
        QTest::addColumn<QList<int>>("shown"); // rings showing after each tick
        QTest::newRow("health") << "1" << QList<int>{0, 1, 2, 2, 2, 2, 2, 2, 2, 0, 1};
        QTest::newRow("standard") << "0" << QList<int>{0, 1, 2, 3, 3, 3, 3, 3, 0, 1};
        QTest::newRow("through-wall") << "2" << QList<int>{0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 0, 1};
    }
    void waveTicks() {
        QFETCH(QString, intensity);
        QFETCH(QList<int>, shown);
        // Switched before the screen opens, so that the wave does not run on real time before the
        // first tick is counted.
        platform::Timing::setManualClock(true);
        auto* screen = h.openHealth([&](sim::SimRouterState& s) { s.intensity = intensity; });
        QVERIFY(screen);
        for (int expected : shown) {
            // One step of 150 is one tick of the wave, and the first tick shows step 0, which has
            // no rings.
            platform::Timing::advance(150);
            int rings = 0;
            for (int i = 0; i < screen->circleBottoms.size(); ++i)
                if (!screen->circleBottoms[i]->isHidden()) {
                    // The index of a showing ring must equal the number counted so far. With ring
                    // 0 hidden and ring 1 showing, 1 would be compared with 0 and fail.
                    QCOMPARE(i, rings); // from the inside out
                    ++rings;
                }
            QCOMPARE(rings, expected);
        }
        // The clock is shared, so the tests that follow need it running by itself again.
        platform::Timing::setManualClock(false);
    }

    // Asking for another mode: the alert, what each button sends, when the mark moves.
    void modeChange() {
        // The steps build on each other: the mode accepted halfway, health on button 0, is the one
        // that the refused and lost attempts must leave in place.
        auto* screen = h.openHealth([](sim::SimRouterState& s) { s.intensity = "2"; });
        QVERIFY(screen);
        QCOMPARE(h.marked(), 2);
        // The mode already shown asks nothing.
        QTest::mouseClick(screen->modeBtns[2], Qt::LeftButton);
        QVERIFY(!h.alert());
        // Cancel sends nothing.
        QTest::mouseClick(screen->modeBtns[0], Qt::LeftButton);
        QVERIFY(h.alert());
        QCOMPARE(h.alert()->tag(), 1010);
        QCOMPARE(h.alert()->message(), text("prompt_switch_wifi_mode_confirm"));
        h.alert()->pressButton(0);
        // Waiting first gives a request sent by mistake the time to reach the log; counting at
        // once could miss it.
        QVERIFY(h.idle());
        QCOMPARE(h.sim.log().withCommand("health_mode_set").size(), 0);
        QCOMPARE(h.marked(), 2);
        // Confirm sends the mode as text; the mark waits for the router.
        h.sim.faults().set("health_mode_set", sim::Fault::delay(300).once());
        QTest::mouseClick(screen->modeBtns[0], Qt::LeftButton);
        h.alert()->pressButton(1);
        // The delayed answer leaves time to see the state in between: overlay up, old mark still
        // in place.
        QVERIFY(h.overlayUp());
        QCOMPARE(h.marked(), 2);
        QVERIFY(h.idle());
        // One request with a single field: button 0 stands for intensity "1", and the state of the
        // sleep switch is not sent along.
        QCOMPARE(h.bodies("health_mode_set"), (QList<QVariantMap>{{{"intensity", "1"}}}));
        QCOMPARE(h.marked(), 0);
        QCOMPARE(screen->modeNameLbl->text(), text("health_mode"));
        QVERIFY(!h.overlayUp());
        // Refused or lost: the old mark stays and the reason shows.
        const QString refused = XolUtils::errorCodeText("31005");
        // Used up by this request, so the drop set further down meets a fresh one.
        h.sim.faults().set("health_mode_set", sim::Fault::code("31005").once());
        QTest::mouseClick(screen->modeBtns[1], Qt::LeftButton);
        h.alert()->pressButton(1);
        QVERIFY(h.idle());
        QCOMPARE(h.marked(), 0);
        QCOMPARE(h.lastToast(), refused);
        QVERIFY(!h.overlayUp());
        h.sim.faults().set("health_mode_set", sim::Fault::dropped().once());
        // Asking again for button 1 opens the alert again, because after the refusal the screen
        // still counts button 0 as the current mode.
        QTest::mouseClick(screen->modeBtns[1], Qt::LeftButton);
        h.alert()->pressButton(1);
        QVERIFY(h.idle());
        QCOMPARE(h.marked(), 0);
        QCOMPARE(h.lastToast(), text("error_network_error"));
        QVERIFY(!h.overlayUp());
        // A switch change answered meanwhile does not move the mark.
        QTest::mouseClick(screen->sleepEnableSwitch, Qt::LeftButton);
        // The switch uses the same command as the mode. Its success must not be taken as success
        // of the last mode asked for, button 1, which was refused and then lost.
        QVERIFY(h.idle());
        QCOMPARE(h.marked(), 0);
    }

    // The switch changes the page before the router has agreed; what happens when it does not
    // agree is covered by unacceptedSwitchChanges().
    void masterSwitch() {
        auto* screen = h.openHealth([](sim::SimRouterState& s) {
            s.intensity = "1";
            s.sleepItems = {item("1", "23", "00", "07", "00", "1,3,5")};
        });
        QVERIFY(screen);
        QVERIFY(screen->sleepEnableSwitch->isOn());
        QVERIFY(!screen->sleepTable->isHidden());
        // Off: the list and the bars go at once, before the router answers.
        h.sim.faults().set("health_mode_set", sim::Fault::delay(300).once());
        QTest::mouseClick(screen->sleepEnableSwitch, Qt::LeftButton);
        // The answer is still held back by the delay and no event has been waited for, so these
        // four checks see what the click itself did.
        QVERIFY(screen->sleepTable->isHidden());
        QVERIFY(screen->sleepActionBar->isHidden());
        QVERIFY(screen->sleepAddBar->isHidden());
        QVERIFY(screen->cancelBtn->isHidden());
        QVERIFY(h.idle());
        // The mode is left out of the request, and the mark below shows that the answer does not
        // disturb it either.
        QCOMPARE(h.bodies("health_mode_set"), (QList<QVariantMap>{{{"enable_sleep", "0"}}}));
        QCOMPARE(h.marked(), 0);
        // On again.
        QTest::mouseClick(screen->sleepEnableSwitch, Qt::LeftButton);
        // The list is back before the router answers, so it comes from the periods the screen
        // still holds.
        QVERIFY(!screen->sleepTable->isHidden());
        QVERIFY(!screen->sleepActionBar->isHidden());
        QVERIFY(h.idle());
        QCOMPARE(h.bodies("health_mode_set").last(), (QVariantMap{{"enable_sleep", "1"}}));
    }

    // A change of the master switch or of a period's switch that the router
    // refuses, that fails, or that cannot go for want of network: the message,
    // then the switch (and the page with it) as the router has it; a change
    // the router takes after that still goes.
    void unacceptedSwitchChanges_data() {
        QTest::addColumn<bool>("master");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("toast");
        // Two switches times three ways to fail give six rows, each named after its switch.
        for (const bool master : {true, false}) {
            const char* which = master ? "master switch" : "period's switch";
            QTest::addRow("%s, refused", which)
                << master << sim::Fault::code("31005") << true << XolUtils::errorCodeText("31005");
            QTest::addRow("%s, dropped", which)
                << master << sim::Fault::dropped() << true << text("error_network_error");
            // The fault is a plain default here, since nothing is to reach the router; the missing
            // network alone causes the failure.
            QTest::addRow("%s, no network", which)
                << master << sim::Fault() << false << text("error_network_error");
        }
    }
    void unacceptedSwitchChanges() {
        QFETCH(bool, master);
        QFETCH(sim::Fault, fault);
        QFETCH(bool, network);
        QFETCH(QString, toast);
        auto* screen = h.openHealth([](sim::SimRouterState& s) {
            s.sleepItems = {item("7", "23", "00", "07", "00", "1,3,5")};
        });
        QVERIFY(screen);
        const QString command = master ? "health_mode_set" : "modify_sleep_item";
        // The control is looked up at every flip, because the row may have been built anew since
        // the last one.
        auto flip = [&] {
            QWidget* control = master ? static_cast<QWidget*>(screen->sleepEnableSwitch.data())
                                      : h.row(0)->enableSwc.data();
            QTest::mouseClick(control, Qt::LeftButton);
        };
        // What the router still has: sleep on, the period on, the list and its action bar showing.
        // A check that fails in here leaves just the lambda, but the test is still counted as
        // failed.
        auto routerState = [&] {
            QVERIFY(screen->sleepEnableSwitch->isOn());
            QVERIFY(!screen->sleepTable->isHidden());
            QVERIFY(!screen->sleepActionBar->isHidden());
            QVERIFY(h.row(0)->enableSwc->isOn());
            QVERIFY(!h.overlayUp());
        };
        // Opening the screen has read the schedule once; without this the check for no further
        // read would count it.
        h.sim.log().clear();
        h.sim.faults().set(command, fault.once());
        platform::NetworkMonitor::instance().setType(network ? platform::NetworkMonitor::WiFi
                                                             : platform::NetworkMonitor::None);
        flip();
        QVERIFY(h.idle());
        // The monitor is shared by the whole process, so the network is put back before a check
        // can end the test.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        QCOMPARE(h.lastToast(), toast);
        // Without network the change is stopped before sending, so the router's log stays empty.
        QCOMPARE(h.sim.log().withCommand(command).size(), network ? 1 : 0);
        routerState();
        // The switch goes back from what the screen knows, without reading the schedule again.
        QCOMPARE(h.sim.log().withCommand("get_health_mode").size(), 0);

        // The fault is spent and the network is back, so the same tap goes through. The switch was
        // returned to on, hence the "0" in both requests.
        flip();
        QVERIFY(h.idle());
        if (master) {
            QCOMPARE(h.bodies(command).last(), (QVariantMap{{"enable_sleep", "0"}}));
            QVERIFY(!screen->sleepEnableSwitch->isOn());
            QVERIFY(screen->sleepTable->isHidden());
        } else {
            QCOMPARE(h.bodies(command).last(), (QVariantMap{{"id", "7"}, {"enable", "0"}}));
            QVERIFY(!h.row(0)->enableSwc->isOn());
        }
    }

    // The four layouts of the sleep page, reached as a user reaches them.
    void sleepLayouts_data() {
        // The expected text has a fixed place for each part, and a dot where the part is hidden.
        // Delete mode is reached by a tap, not set in the router.
        QTest::addColumn<QString>("enableSleep");
        QTest::addColumn<int>("periods");
        QTest::addColumn<bool>("deleteMode");
        QTest::addColumn<QString>("shown"); // table, action bar, add bar, cancel
        QTest::newRow("on, two periods") << "1" << 2 << false << "TA..";
        QTest::newRow("on, none") << "1" << 0 << false << "T.D.";
        QTest::newRow("on, delete mode") << "1" << 2 << true << "T..C";
        QTest::newRow("off") << "0" << 2 << false << "....";
    }
    void sleepLayouts() {
        QFETCH(QString, enableSleep);
        QFETCH(int, periods);
        QFETCH(bool, deleteMode);
        QFETCH(QString, shown);
        // Two periods become 20:00-06:30 and 21:00-06:30 with the ids 1 and 2.
        auto* screen = h.openHealth([&](sim::SimRouterState& s) {
            s.enableSleep = enableSleep;
            for (int i = 0; i < periods; ++i)
                s.sleepItems << item(QString::number(i + 1), "2" + QString::number(i), "00", "06",
                                     "30", "1,2");
        });
        QVERIFY(screen);
        // The second button of the bar starts delete mode. It is found by its position among the
        // bar's children, so a button added before it would be tapped instead.
        if (deleteMode)
            QTest::mouseClick(screen->sleepActionBar->findChildren<platform::Button*>().at(1),
                              Qt::LeftButton);
        QCOMPARE(screen->isDeleteMode, deleteMode);
        const QString got = QString(!screen->sleepTable->isHidden() ? "T" : ".") +
                            (!screen->sleepActionBar->isHidden() ? "A" : ".") +
                            (!screen->sleepAddBar->isHidden() ? "D" : ".") +
                            (!screen->cancelBtn->isHidden() ? "C" : ".");
        QCOMPARE(got, shown);
        // With sleep off the table is hidden but keeps its rows, so two are counted there too.
        QCOMPARE(screen->sleepTable->numberOfRows(0), periods);
        // Rows are looked at while sleep is on. The delete button and the switch take turns: one
        // of them is hidden in either mode.
        for (int i = 0; i < periods && enableSleep == "1"; ++i) {
            QCOMPARE(platform::frame(h.row(i)).height(), 88.0);
            QCOMPARE(h.row(i)->deleteBtn->isHidden(), !deleteMode);
            QCOMPARE(h.row(i)->enableSwc->isHidden(), deleteMode);
        }
        if (deleteMode) {
            // Done leaves delete mode; showing the screen again ends it too.
            QTest::mouseClick(screen->cancelBtn, Qt::LeftButton);
            QVERIFY(!screen->isDeleteMode);
            QVERIFY(!screen->sleepActionBar->isHidden());
            QVERIFY(h.row(0)->deleteBtn->isHidden());
        }
    }

    // The rows' texts as the router's entries give them.
    void rowTexts() {
        // The six periods cover an ordinary one, one starting at the clock's own time, one
        // switched off, one under way, one without an end minute and one at hour 24.
        auto* screen = h.openHealth([](sim::SimRouterState& s) {
            s.sleepItems = {item("1", "22", "30", "06", "00", "1,3,5"),
                            item("2", "20", "00", "21", "00", "6,0"),
                            item("3", "23", "00", "07", "00", "0,1,2,3,4,5,6", "0"),
                            item("4", "19", "30", "22", "00", "-1"),
                            item("5", "22", "30", "06", QString(), "2"),
                            item("6", "24", "00", "06", "00", "1")};
        });
        QVERIFY(screen);
        const QString repeat = text("health_sleep_repeat");
        struct Row {
            QString span, title, names, countdown;
            bool on;
        };
        const QString mon = text("health_sleep_monday"), wed = text("health_sleep_wednesday"),
                      fri = text("health_sleep_friday"), sun = text("health_sleep_sunday"),
                      sat = text("health_sleep_saturday"), tue = text("health_sleep_tuesday");
        // Counted from Monday 20:00: 22:30 the same day is 2 hours 30 minutes away; Saturday 20:00
        // is 5 days away, with the zero hours and minutes left out; Tuesday 22:30 is 1 day 2
        // hours, where the 30 minutes are dropped beside days; hour 24 on Monday is 4 hours away.
        // A period under way says so instead, and one switched off has no countdown.
        auto countdown = [](const QString& parts) {
            return text("health_sleep_plan_count_down") + parts + text("health_sleep_later");
        };
        // The router's clock reads Monday 20:00.
        const QList<Row> rows{
            {"22:30-06:00", repeat, mon + "," + wed + "," + fri,
             countdown("2" + text("health_sleep_hour") + "30" + text("health_sleep_minute")), true},
            {"20:00-21:00", repeat, sun + "," + sat, countdown("5" + text("health_sleep_day")),
             true},
            {"23:00-07:00", repeat, text("health_sleep_everyday"), "", false},
            {"19:30-22:00", text("health_sleep_single"), "", text("health_sleep_doing"), true},
            {"", repeat, tue,
             countdown("1" + text("health_sleep_day") + "2" + text("health_sleep_hour")), true},
            {"24:00-06:00", repeat, mon, countdown("4" + text("health_sleep_hour")), true},
        };
        QCOMPARE(screen->sleepTable->numberOfRows(0), int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            // Brought into view first, since rows of 88 need not all fit on the page and a row out
            // of view may have no cell to read.
            screen->sleepTable->scrollToRow({0, i}, platform::TableView::ScrollPosition::None,
                                            false);
            HealthServiceSleepTableCell* cell = h.row(i);
            QVERIFY(cell);
            QCOMPARE(cell->timeLbl->text(), rows[i].span);
            QCOMPARE(cell->repeatTitleLbl->text(), rows[i].title);
            QCOMPARE(cell->repeatLbl->text(), rows[i].names);
            QCOMPARE(cell->countdownLbl->text(), rows[i].countdown);
            QCOMPARE(cell->enableSwc->isOn(), rows[i].on);
        }
        // No item: empty texts, switch off, nothing sent by its controls.
        screen->sleepTable->scrollToRow({0, 0}, platform::TableView::ScrollPosition::None, false);
        HealthServiceSleepTableCell* cell = h.row(0);
        QVERIFY(cell);
        // A cell must accept having no item and clear what the previous one had left in it.
        cell->setData(nullptr);
        QCOMPARE(cell->timeLbl->text(), QString(""));
        QCOMPARE(cell->repeatTitleLbl->text(), QString(""));
        QVERIFY(!cell->enableSwc->isOn());
        h.sim.log().clear();
        QTest::mouseClick(cell->enableSwc, Qt::LeftButton);
        // Given time to send, so that an empty log means the tap was ignored and not merely slow.
        QVERIFY(h.idle());
        QCOMPARE(h.sim.log().withCommand("modify_sleep_item").size(), 0);
    }

    // A row's switch and delete button: sent at once, the overlay held until
    // the schedule has been read again.
    void rowActions() {
        // A change of a period is followed by a fresh read of the schedule, and the row then shows
        // what was read. The master switch, by contrast, sends its change without such a read.
        auto* screen = h.openHealth([](sim::SimRouterState& s) {
            s.sleepItems = {item("7", "23", "00", "07", "00", "1,3,5")};
        });
        QVERIFY(screen);
        h.sim.log().clear();
        // Set after opening, so the delay falls on the read that follows the change and not on the
        // first one.
        h.sim.faults().set("get_health_mode", sim::Fault::delay(400).once());
        QTest::mouseClick(h.row(0)->enableSwc, Qt::LeftButton);
        QVERIFY(h.overlayUp());
        QDeadlineTimer deadline(5000);
        // Runs the event loop until the read has reached the router, for at most five seconds.
        // Waiting with idle() would go past the moment to be seen, when the change is done and the
        // read still pending.
        while (h.sim.log().withCommand("get_health_mode").isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCOMPARE(h.bodies("modify_sleep_item"),
                 (QList<QVariantMap>{{{"id", "7"}, {"enable", "0"}}}));
        QVERIFY(h.overlayUp()); // the read is still on its way
        QVERIFY(h.idle());
        QVERIFY(!h.overlayUp());
        // Off as the router now has it, after the second read.
        QVERIFY(!h.row(0)->enableSwc->isOn());
        QTest::mouseClick(h.row(0)->enableSwc, Qt::LeftButton);
        QVERIFY(h.idle());
        QCOMPARE(h.bodies("modify_sleep_item").last(), (QVariantMap{{"id", "7"}, {"enable", "1"}}));

        // Deleting the last period in delete mode: one tap, then the empty
        // list ends delete mode and offers the add bar.
        QTest::mouseClick(screen->sleepActionBar->findChildren<platform::Button*>().at(1),
                          Qt::LeftButton);
        QVERIFY(screen->isDeleteMode);
        // No alert is answered in between: one tap on the row's button is enough to delete.
        QTest::mouseClick(h.row(0)->deleteBtn, Qt::LeftButton);
        QVERIFY(h.idle());
        QCOMPARE(h.bodies("delete_sleep_item"), (QList<QVariantMap>{{{"id", "7"}}}));
        // With no periods left there is nothing more to delete, so the screen leaves delete mode
        // without a tap on cancel.
        QVERIFY(!screen->isDeleteMode);
        QCOMPARE(screen->sleepTable->numberOfRows(0), 0);
        QVERIFY(!screen->sleepAddBar->isHidden());
        QVERIFY(screen->cancelBtn->isHidden());
    }

    // Tabs, swipes and paging by hand, and what they read.
    void pages() {
        // The request counts below add up from the one place where the log is cleared: 0 after the
        // own tab, 1 after the other, 2 after the swipe, and still 2 after the drag.
        auto* screen = h.openHealth();
        QVERIFY(screen);
        QCOMPARE(screen->containerScrollView->contentOffset(), QPointF(0, 0));
        // Two pages of 320 side by side, sleep at offset 0 and Wi-Fi at 320.
        QCOMPARE(screen->containerScrollView->contentSize().width(), 2 * 320.0);
        // False means that the sleep page is current, and its label has the highlight colour.
        QVERIFY(!screen->isCurrWifiNotSleep);
        QCOMPARE(screen->sleepLbl->textColor(), platform::rgb(0, 160, 233));
        QCOMPARE(screen->sleepLblHeight, 22.0);
        // The tab of the page shown reads nothing.
        h.sim.log().clear();
        QTest::mouseClick(screen->sleepTabBtn, Qt::LeftButton);
        QVERIFY(h.idle());
        QCOMPARE(h.sim.log().withCommand("get_health_mode").size(), 0);
        // The other tab moves there and reads again.
        QTest::mouseClick(screen->wifiTabBtn, Qt::LeftButton);
        QVERIFY(h.idle());
        QVERIFY(screen->isCurrWifiNotSleep);
        QCOMPARE(screen->wifiLbl->textColor(), platform::rgb(0, 160, 233));
        QCOMPARE(screen->sleepLbl->textColor(), platform::rgb(161, 212, 241));
        QCOMPARE(h.sim.log().withCommand("get_health_mode").size(), 1);
        // Flag and colours have changed already; the scrolling is still waited for, since it may
        // take time to come to rest.
        QTRY_COMPARE(screen->containerScrollView->contentOffset(), QPointF(320, 0));
        // A swipe towards the page shown scrolls nowhere but reads again.
        screen->handleSwipeGestureToWifi();
        QVERIFY(h.idle());
        QCOMPARE(h.sim.log().withCommand("get_health_mode").size(), 2);
        QCOMPARE(screen->containerScrollView->contentOffset(), QPointF(320, 0));
        // Paging by hand highlights the tab where it rests and reads nothing.
        widgettestDrag(screen->containerScrollView, QPoint(40, 200), QPoint(300, 200));
        // The drag covers 260 of the 320 pixels to the right, far enough to rest on the first
        // page.
        QTRY_COMPARE(screen->containerScrollView->contentOffset(), QPointF(0, 0));
        QTRY_VERIFY(!screen->isCurrWifiNotSleep);
        // Waited for even though no read is expected, so that one sent by mistake would be in the
        // log before the count.
        QVERIFY(h.idle());
        QCOMPARE(h.sim.log().withCommand("get_health_mode").size(), 2);
    }

    // A read that fails shows the reason and changes nothing; back leaves.
    void readFailsAndBack() {
        auto* screen = h.openHealth([](sim::SimRouterState& s) { s.intensity = "2"; });
        QVERIFY(screen);
        h.sim.faults().set("get_health_mode", sim::Fault::dropped().once());
        // The overlay goes and the mark stays for both kinds of failure: a lost answer here, and
        // an error code from the router below.
        QVERIFY(h.reread());
        QCOMPARE(h.lastToast(), text("error_network_error"));
        QVERIFY(!h.overlayUp());
        QCOMPARE(h.marked(), 2);
        h.sim.faults().set("get_health_mode", sim::Fault::code("31005").once());
        QVERIFY(h.reread());
        QCOMPARE(h.lastToast(), XolUtils::errorCodeText("31005"));
        QCOMPARE(h.marked(), 2);
        // Compared as a difference, so the check holds however many screens lie below: back takes
        // away exactly one.
        const int depth = h.depth();
        QTest::mouseClick(screen->view()->findChild<platform::TitleBar*>()->leftButton(),
                          Qt::LeftButton);
        QCOMPARE(h.depth(), depth - 1);
    }

private:
    // Ten moves with a short wait before each make a drag that the scroll view can follow; a
    // single jump might not count as paging. From 40 to 300 a move is 26 pixels, and the tenth
    // lands exactly on the end point, where the button is released.
    static void widgettestDrag(QWidget* view, QPoint from, QPoint to) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(view, from + (to - from) * i / 10, 16);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to, 16);
    }
};

VUZ_TEST_MAIN(TestHealthScreen)
#include "tst_HealthScreen.moc"

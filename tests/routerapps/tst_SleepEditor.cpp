/*
 * Drives the sleep period editor with button clicks, direct wheel callbacks and one real drag,
 * then compares titles, wheel rows, toasts and the request bodies the simulated router logged. One
 * harness serves the whole run: a test first calls openHealth() with the schedule it needs, then
 * open(), and works on the editor that returns. choose() and save() play the user's part, and
 * h.idle() comes before the request log is read. The wheels repeat their values a hundred times,
 * so hour h rests at row 1200 + h and minute m at row 3000 + m.
 */
#include "HealthTestKit.h"

#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TitleBar.h"

using healthtest::HealthHarness;
using healthtest::item;
using Wheel = HealthServiceEditSleepViewController::Wheel;

namespace {
// Expected texts go through the same lookup by key as the app's strings, so the comparisons don't
// depend on one language's wording.
QString text(const char* key) {
    return platform::localized(QLatin1String(key));
}
} // namespace

// The sleep period editor opened from the health screen, against the
// simulated router: its wheels, the next-day mark, the weekdays and saving.
class TestSleepEditor : public QObject {
    Q_OBJECT

    HealthHarness h;

    // The editor on a new period (row -1) or on a listed one.
    HealthServiceEditSleepViewController* open(int row) {
        // The health screen offers adding in one of two bars. While sleepAddBar is hidden, the
        // first button of the action bar is the one that adds.
        if (row < 0) {
            auto* add = h.health->sleepAddBar->isHidden()
                            ? h.health->sleepActionBar->findChildren<platform::Button*>().at(0)
                            : h.health->sleepAddBar->findChild<platform::Button*>();
            QTest::mouseClick(add, Qt::LeftButton);
        } else {
            QTest::mouseClick(h.row(row)->detailBtn, Qt::LeftButton);
        }
        // Events have to run for the editor to arrive. After five seconds the wait ends without
        // failing, so the result can be null or an editor not yet on screen, and the caller's own
        // checks must catch that.
        QDeadlineTimer deadline(5000);
        while (!(h.editor() && h.editor()->isOnScreen()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return h.editor();
    }
    // Calls the selection callback directly without turning the wheel, so a test can report a row
    // in any copy of the values, such as 29 for hour 5.
    static void choose(HealthServiceEditSleepViewController* e, Wheel wheel, int row) {
        // As the wheel reports a row coming to rest.
        e->didSelectRow(e->pickers[wheel], row, 0);
    }
    // The order is start hour, start minute, end hour, end minute, so 23:05 to 07:59 reads 23, 05,
    // 07, 59.
    static QStringList titles(HealthServiceEditSleepViewController* e) {
        QStringList list;
        for (auto& button : e->timeBtns)
            list << button->title();
        return list;
    }
    // Returns right after the click. Whatever the router's answer brings about needs h.idle() or a
    // QTRY check afterwards.
    static void save(HealthServiceEditSleepViewController* e) {
        QTest::mouseClick(e->view()->findChild<platform::TitleBar*>()->rightButton(),
                          Qt::LeftButton);
    }

private slots:
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void cleanupTestCase() { h.finish(); }

    // The wheels: each value's middle copy, whatever copy was reported.
    void wheels() {
        QVERIFY(h.openHealth([](sim::SimRouterState& s) {
            s.sleepItems = {item("1", "23", "05", "07", "59", "1,3,5")};
        }));
        auto* e = open(0);
        QVERIFY(e);
        QCOMPARE(e->pickers[Wheel::StartHour]->numberOfRows(0), 2400);
        QCOMPARE(e->pickers[Wheel::StartMinute]->numberOfRows(0), 6000);
        QCOMPARE(titles(e), (QStringList{"23", "05", "07", "59"}));
        // 2400 rows hold 100 copies of 24 hours, and the middle copy starts at 50 * 24 = 1200, so
        // hour 23 is row 1223. For minutes it starts at 50 * 60 = 3000.
        QCOMPARE(e->pickers[Wheel::StartHour]->selectedRow(0), 1223);
        QCOMPARE(e->pickers[Wheel::StartMinute]->selectedRow(0), 3005);
        QCOMPARE(e->pickers[Wheel::EndMinute]->selectedRow(0), 3059);
        // The end, 07:59, is earlier than the start, 23:05, so it falls on the next day.
        QVERIFY(!e->tomorrowLbl->isHidden());
        struct Case {
            Wheel wheel;
            int reported, row;
            QString title;
        };
        // The value is the reported row modulo the wheel's length: 29 % 24 = 5 gives row 1205, and
        // 2399 % 24 = 23 gives row 1223. The cases add up on one editor and leave it at 05:05 to
        // 23:59, which the checks below start from.
        for (const Case& c :
             {Case{Wheel::StartHour, 1205, 1205, "05"}, Case{Wheel::StartHour, 29, 1205, "05"},
              Case{Wheel::EndMinute, 59, 3059, "59"}, Case{Wheel::EndHour, 2399, 1223, "23"}}) {
            choose(e, c.wheel, c.reported);
            QCOMPARE(e->pickers[c.wheel]->selectedRow(0), c.row);
            QCOMPARE(e->timeBtns[c.wheel]->title(), c.title);
        }
        // 05:05 to 23:59 ends the same day.
        QVERIFY(e->tomorrowLbl->isHidden());
        choose(e, Wheel::EndHour, 1205);
        choose(e, Wheel::EndMinute, 3005);
        QVERIFY(e->tomorrowLbl->isHidden()); // equal times
        // One minute before the start is enough: 05:05 to 05:04 runs into the next day, while
        // equal times above do not.
        choose(e, Wheel::EndMinute, 3004);
        QVERIFY(!e->tomorrowLbl->isHidden());

        // A real drag on a wheel comes to rest two rows on.
        QWidget* column = e->pickers[Wheel::StartHour]->findChildren<QWidget*>().first();
        const QPoint mid(column->width() / 2, column->height() / 2);
        QTest::mousePress(column, Qt::LeftButton, {}, mid);
        // Eight moves of a quarter row each add up to two row heights. Dragging upwards brings
        // later values, so hour 05 at row 1205 becomes 07 at row 1207. The 300 ms wait before the
        // release lets go of a pointer that has stopped moving.
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(
                column, mid - QPoint(0, int(i * 2 * platform::PickerView::kRowHeight / 8)), 60);
        QTest::mouseRelease(column, Qt::LeftButton, {},
                            mid - QPoint(0, int(2 * platform::PickerView::kRowHeight)), 300);
        // The wheel settles while events run, so the title is polled; once it has changed, the row
        // can be compared directly.
        QTRY_COMPARE(e->timeBtns[Wheel::StartHour]->title(), QString("07"));
        QCOMPARE(e->pickers[Wheel::StartHour]->selectedRow(0), 1207);
    }

    // Values the router sent outside the wheels show but move nothing.
    void oddValues() {
        QVERIFY(h.openHealth([](sim::SimRouterState& s) {
            s.sleepItems = {item("1", "24", "00", "06", "-5", "-1"),
                            item("2", "22", "30", "06", QString(), "1")};
        }));
        auto* e = open(0);
        QCOMPARE(titles(e), (QStringList{"24", "00", "06", "-5"}));
        // Row 0 shows that the wheel was not moved. Had 24 been wrapped to hour 0, it would rest
        // at row 1200. The start minute, 00, is in range and does go to its middle copy, while -5
        // leaves its wheel at row 0.
        QCOMPARE(e->pickers[Wheel::StartHour]->selectedRow(0), 0);
        QCOMPARE(e->pickers[Wheel::StartMinute]->selectedRow(0), 3000);
        QCOMPARE(e->pickers[Wheel::EndMinute]->selectedRow(0), 0);
        // The first editor has to be gone before open(1) clicks a row on the health screen beneath
        // it.
        e->onViewBackPress();
        QVERIFY(h.idle());
        // A period without its end minute: all four titles empty.
        e = open(1);
        QCOMPARE(titles(e), (QStringList{"", "", "", ""}));
        QVERIFY(e->tomorrowLbl->isHidden());
    }

    // Weekday buttons write the period's days at once, with their summary.
    void weekdays_data() {
        QTest::addColumn<QString>("from");
        // Days are listed in the order they are clicked, while the expected code is in ascending
        // order: clicking 5, 1, 3 must give "1,3,5".
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("summary");
        const QString sun = text("health_sleep_sunday"), sat = text("health_sleep_saturday");
        // A period without weekdays is written as "-1", not as an empty string.
        QTest::newRow("none from -1") << "-1" << QList<int>{} << "-1" << text("None");
        QTest::newRow("Mon Wed Fri")
            << "-1" << QList<int>{5, 1, 3} << "1,3,5"
            << text("health_sleep_monday") + "," + text("health_sleep_wednesday") + "," +
                   text("health_sleep_friday");
        QTest::newRow("Sat and Sun") << "-1" << QList<int>{6, 0} << "0,6" << sun + "," + sat;
        // The clicks add the four days missing from 1,3,5. A full week is summed up in one phrase
        // instead of seven names.
        QTest::newRow("all seven") << "1,3,5" << QList<int>{0, 2, 4, 6} << "0,1,2,3,4,5,6"
                                   << text("health_sleep_everyday");
        // Starts from days in descending order, and a second click on a selected day takes it out.
        // Removing the last one has to bring back "-1".
        QTest::newRow("all off again") << "6,0" << QList<int>{0, 6} << "-1" << text("None");
    }
    void weekdays() {
        QFETCH(QString, from);
        QFETCH(QList<int>, presses);
        QFETCH(QString, code);
        QFETCH(QString, summary);
        QVERIFY(h.openHealth([&](sim::SimRouterState& s) {
            s.sleepItems = {item("1", "23", "00", "07", "00", from)};
        }));
        auto* e = open(0);
        // "-1" is ruled out first because it contains the digit 1, which would otherwise count as
        // day 1 being selected. Days are single digits, so a plain substring search is enough for
        // the rest.
        for (int day = 0; day < 7; ++day)
            QCOMPARE(e->dayBtns[day]->isSelected(),
                     from != "-1" && from.contains(QString::number(day)));
        for (int day : presses)
            QTest::mouseClick(e->dayBtns[day], Qt::LeftButton);
        // Nothing has been saved here: the clicks alone have changed the entity.
        QCOMPARE(e->mEntity()->repeat_day(), code);
        QCOMPARE(e->repeatLbl->text(), summary);
    }

    // Save: the checks that send nothing, then add and modify as the router gets them.
    void saving() {
        QVERIFY(h.openHealth([](sim::SimRouterState& s) {
            s.sleepItems = {item("4", "23", "00", "07", "00", "1,3,5")};
        }));
        // An unchanged period is one the schedule already has.
        auto* e = open(0);
        save(e);
        QCOMPARE(h.lastToast(), text("health_sleep_plan_time_same"));
        // Equal times.
        choose(e, Wheel::EndHour, 1223);
        // The end is now 23:00, the same as the start, and the length check answers instead of the
        // duplicate check.
        save(e);
        QCOMPARE(h.lastToast(), text("health_sleep_plan_time_length"));
        QVERIFY(h.idle());
        // Covers both saves above: neither toast came with a request.
        QCOMPARE(h.sim.log().withCommand("modify_sleep_item").size(), 0);
        // Other weekdays make it new: the whole period goes by its id.
        choose(e, Wheel::EndHour, 1207);
        QTest::mouseClick(e->dayBtns[6], Qt::LeftButton);
        save(e);
        QVERIFY(h.idle());
        // Comparing the whole list also proves that exactly one request went out. The unchanged
        // fields are sent along with the new repeat_day.
        QCOMPARE(h.bodies("modify_sleep_item"), (QList<QVariantMap>{{{"id", "4"},
                                                                     {"enable", "1"},
                                                                     {"start_h", "23"},
                                                                     {"start_m", "00"},
                                                                     {"end_h", "07"},
                                                                     {"end_m", "00"},
                                                                     {"repeat_day", "1,3,5,6"}}}));
        // Accepted: the editor left, the health screen read the schedule again.
        QTRY_COMPARE(h.top(), static_cast<platform::ViewController*>(h.health.data()));
        // Four weekdays are joined by three commas, so the row shows the saved days and not the
        // earlier three.
        QCOMPARE(h.row(0)->repeatLbl->text().count(','), 3);

        // A new overnight period.
        e = open(-1);
        // An empty id marks the period as new, so saving sends add_sleep_item, whose body below
        // carries no id.
        QVERIFY(e->mEntity()->itemId().isEmpty());
        choose(e, Wheel::StartHour, 1222);
        choose(e, Wheel::StartMinute, 3030);
        choose(e, Wheel::EndHour, 1206);
        choose(e, Wheel::EndMinute, 3015);
        QVERIFY(!e->tomorrowLbl->isHidden());
        QTest::mouseClick(e->dayBtns[0], Qt::LeftButton);
        // A refused period keeps the editor with the user's choices.
        h.sim.faults().set("add_sleep_item", sim::Fault::code("31005").once());
        // The fault is armed for one request, so this save is refused and a later one is free to
        // meet another outcome.
        save(e);
        QVERIFY(h.idle());
        // Comparing the pointer shows that it is the same editor, still holding 22:30 to 06:15,
        // and not a fresh one.
        QCOMPARE(h.editor(), e);
        QCOMPARE(h.lastToast(), XolUtils::errorCodeText("31005"));
        h.sim.faults().set("add_sleep_item", sim::Fault::dropped().once());
        save(e);
        QVERIFY(h.idle());
        QCOMPARE(h.editor(), e);
        QCOMPARE(h.lastToast(), text("error_network_error"));
        // After a dropped request the progress overlay must not stay up. It may be absent
        // altogether or present but not showing.
        QVERIFY(!e->popView->progressView() || !e->popView->progressView()->isShowing());
        save(e);
        QVERIFY(h.idle());
        // The last body belongs to the third save, whatever the log holds of the two failed
        // attempts. It carries the values chosen before them, without any being entered again.
        QCOMPARE(h.bodies("add_sleep_item").last(), (QVariantMap{{"enable", "1"},
                                                                 {"start_h", "22"},
                                                                 {"start_m", "30"},
                                                                 {"end_h", "06"},
                                                                 {"end_m", "15"},
                                                                 {"repeat_day", "0"}}));
        QTRY_COMPARE(h.top(), static_cast<platform::ViewController*>(h.health.data()));
        // The added period is expected at the end of the list. It is scrolled into view without
        // animation before its label is read.
        const int last = h.health->sleepTable->numberOfRows(0) - 1;
        h.health->sleepTable->scrollToRow({0, last}, platform::TableView::ScrollPosition::None,
                                          false);
        QCOMPARE(h.row(last)->timeLbl->text(), QString("22:30-06:15"));
    }

    // Back leaves without sending anything.
    void backWithoutSaving() {
        QVERIFY(h.openHealth());
        auto* e = open(-1);
        // Changes a value first, so leaving has something to discard.
        choose(e, Wheel::StartHour, 1203);
        // Taken while the editor is on top, so going back must lower it by exactly one.
        const int depth = h.depth();
        QTest::mouseClick(e->view()->findChild<platform::TitleBar*>()->leftButton(),
                          Qt::LeftButton);
        QVERIFY(h.idle());
        QCOMPARE(h.depth(), depth - 1);
        QCOMPARE(h.sim.log().withCommand("add_sleep_item").size(), 0);
    }

    // The fade on the screen: a turning wheel shows, then fades back over ten ticks.
    void fadeTicks() {
        // Switched on before the screens open, so their ticks advance by advance() alone. The
        // deadline in open() still runs on real time.
        platform::Timing::setManualClock(true);
        QVERIFY(h.openHealth());
        auto* e = open(-1);
        // Settled after opening: the wheels nearly transparent, the buttons shown.
        platform::Timing::advance(400);
        // 400 ms is twenty ticks of 20 ms, more than the ten a fade takes. 0.03 is the lowest
        // alpha a wheel fades to, not zero.
        for (int w = 0; w < 4; ++w) {
            QCOMPARE(platform::alpha(e->wheelViews[w]), 0.03);
            QVERIFY(platform::alpha(e->timeBtns[w]) > 0.95);
        }
        // Asking for a row's title is what the editor takes as a sign of turning, so this call
        // starts the fade without moving the wheel.
        e->titleForRow(e->pickers[Wheel::EndMinute], 3001, 0);
        QCoreApplication::processEvents();
        QCOMPARE(platform::alpha(e->wheelViews[Wheel::EndMinute]), 1.0);
        platform::Timing::advance(20);
        // One tick takes 0.1 from the wheel and leaves the button at the remainder, 1 - 0.9 = 0.1.
        // The tolerance absorbs floating-point error.
        QVERIFY(qAbs(platform::alpha(e->wheelViews[Wheel::EndMinute]) - 0.9) < 1e-6);
        QVERIFY(qAbs(platform::alpha(e->timeBtns[Wheel::EndMinute]) - 0.1) < 1e-6);
        // Nine more ticks make ten. Steps of 0.1 would end at 0, but the wheel stops at its lower
        // limit of 0.03.
        platform::Timing::advance(9 * 20);
        QCOMPARE(platform::alpha(e->wheelViews[Wheel::EndMinute]), 0.03);
        platform::Timing::setManualClock(false);
    }
};

VUZ_TEST_MAIN(TestSleepEditor)
#include "tst_SleepEditor.moc"

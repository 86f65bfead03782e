/*
 * Drives the feedback screen through real clicks, swipes, key presses and pull gestures against a
 * simulated cloud service, then checks both what the widgets show and what the service received. A
 * test first calls ready() to reach the home page with a scripted history, then open() to push the
 * screen. Service faults are set before the action whose request they should hit, and idle() or
 * historyShown() waits for the answers. The simulator, its faults, the main screen size and the
 * network state outlive a single test, so they are put back in cleanup() or within the test that
 * changed them.
 */
#include "support/TestMain.h"

#include "SettingsTestKit.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TitleBar.h"
#include "settings/FeedBackTableCell.h"
#include "settings/FeedbackProblemTableCell.h"
#include "settings/FeedbackRules.h"
#include "settings/SettingUserFaceBackVC.h"
#include "shell/Dialog.h"
#include "shell/WidgetTestKit.h"
#include "support/ToastRecorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

using namespace settingstest;
using platform::RefreshControl;

namespace {

// Used both to plant faults and to search the request log, so it has to match the path the screen
// requests exactly.
const QString kSubmitPath = QStringLiteral("/fcloud/zivirazazOradidu/submitFeedback.do");
const QString kHistoryPath = QStringLiteral("/fcloud/zivirazazOradidu/queryFeedback.do");

// languages() compares the result with what the screen sent in either language, so the lookup has
// to follow the language in force at the time of the call.
QString text(const char* key) {
    return platform::localized(QLatin1String(key));
}

} // namespace

// Qt Test runs the private slots as tests and takes their rows from the slot of the same name
// ending in _data; the methods above them are plain helpers. One harness serves the whole run,
// which is why the tests start with ready() instead of relying on what the last one left.
class TestFeedbackScreen : public QObject {
    Q_OBJECT
    SettingsHarness h;

    // The home page of the cloud user, whose history holds that many reports.
    bool ready(bool english = true, int reports = 23) {
        // The cloud account is needed below as the key of the reports, so the session has to be up
        // before the history is scripted.
        if (!h.homeReady(Session::Cloud, english))
            return false;
        h.script([&](sim::SimCloudData& d) {
            d.feedback.insert(sim::SimCloudData::feedbackOwnerOfAccount(h.cloudAccount()),
                              sim::SimCloudData::demoFeedback(reports));
        });
        return true;
    }
    // Gives null when another screen ended up on top or this one is not showing, so callers verify
    // the pointer before use. The count travels as text, which lets a test pass something that is
    // no number.
    SettingUserFaceBackVC* open(const QString& count = QString()) {
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingUserFaceBackVC(count));
        auto* screen = qobject_cast<SettingUserFaceBackVC*>(h.top());
        return screen && h.onScreen() ? screen : nullptr;
    }
    // Every request of the screen has its answer.
    bool idle(SettingUserFaceBackVC* screen, int timeoutMs = 5000) {
        // Polls instead of waiting for a signal: events are handled for up to 20 ms, then the
        // count of open requests is read. The count is also 0 when nothing was sent, so call this
        // after the action that sends.
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (screen->api()->requestCount() == 0)
                return true;
        }
        return false;
    }
    // The positions the history queries asked for, in order.
    QList<int> positions() {
        // Yields one entry per query received, failed ones included. A badly formed query becomes
        // -1, which no expected list contains, so it fails the comparison instead of being
        // skipped.
        QList<int> list;
        for (const sim::ReceivedRequest& r : h.sim.log().withPath(kHistoryPath)) {
            // A body that is no JSON object gives an empty object here, whose missing "pos" ends
            // up as -1. QJsonValue treats whole numbers as doubles, so isDouble() accepts 11 and
            // refuses "11".
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            // Numbers, not texts.
            if (!body.value("pos").isDouble() ||
                body.value("cnt") != QJsonValue(FeedbackRules::kPageSize))
                list << -1;
            else
                list << body.value("pos").toInt();
        }
        return list;
    }
    // With nothing sent the map is empty, so looking up a field gives an empty text and the
    // caller's comparison fails instead of reading past an empty list.
    QVariantMap lastSubmission() {
        const auto sent = h.sim.log().withPath(kSubmitPath);
        return sent.isEmpty() ? QVariantMap() : sent.last().json();
    }
    // The badge consists of an image and a label. Its negation therefore already holds when just
    // one of the two is hidden.
    static bool badgeShown(SettingUserFaceBackVC* screen) {
        return !screen->newImg()->isHidden() && !screen->newLbl()->isHidden();
    }
    // The pass through the event loop lets work posted by the click run before the caller looks at
    // the result.
    static void tapHeader(SettingUserFaceBackVC* screen, int section) {
        QTest::mouseClick(screen->header(section)->touchArea(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The box lives in row 0 of the open category. Null means that no category is open (section
    // -1) or that the table has no such cell; ask again after a tap, since the open section may
    // have changed.
    static FeedBackTableCell* issueCell(SettingUserFaceBackVC* screen) {
        const int section = int(screen->currentSection());
        return section < 0 ? nullptr
                           : qobject_cast<FeedBackTableCell*>(
                                 screen->issueTableView()->cellForRow({section, 0}));
    }
    // Opens the category and types into its box, which takes the keyboard.
    bool typeInto(SettingUserFaceBackVC* screen, int section, const QString& typed) {
        // The tap toggles, so the category must be closed beforehand. If it were open, this would
        // close it, issueCell() would find nothing and the result would be false.
        tapHeader(screen, section);
        FeedBackTableCell* cell = issueCell(screen);
        if (!cell)
            return false;
        // Qt gives keyboard focus only within the active window, so setFocus() alone would not be
        // enough.
        h.app->window()->activateWindow();
        cell->textInputView()->setFocus();
        if (!QTest::qWaitFor([&] { return cell->textInputView()->hasFocus(); }))
            return false;
        // Commits the whole text in one event, as an input method does, so line breaks and Chinese
        // text need no key codes.
        QInputMethodEvent event;
        event.setCommitString(typed);
        QCoreApplication::sendEvent(cell->textInputView(), &event);
        // The box must hold the text unchanged, outer blanks and line break included;
        // submissionAnswers() expects the trimming in what is sent, not here.
        return cell->textInputView()->text() == typed;
    }
    // A swipe across the pager towards the other page, left to rest.
    void swipe(SettingUserFaceBackVC* screen, bool towardsHistory) {
        // Positions are taken in the pager and mapped to the window, which receives the drag.
        // Towards the history the pointer goes from x 280 to x 40 of the pager, that is leftwards;
        // the other way it is reversed.
        QWidget* root = h.app->window();
        const QPoint mid = screen->nibScrollView()->mapTo(root, QPoint(160, 200));
        const QPoint from = mid + QPoint(towardsHistory ? 120 : -120, 0);
        const QPoint to = mid + QPoint(towardsHistory ? -120 : 120, 0);
        widgettest::dragOn(root, from, to, 6, 10, 0);
    }
    // 320 is one page width, so the pager has to rest exactly on the second page. The offset alone
    // would not do: on a second tap of the history tab it is 320 already, and then idle() is what
    // waits for the new answer.
    bool historyShown(SettingUserFaceBackVC* screen) {
        return QTest::qWaitFor([&] {
            return screen->nibScrollView()->contentOffset().x() == 320 && idle(screen, 100);
        });
    }

private slots:
    // When this fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(h.start()); }
    // Runs after each data row too, and also after a failed one. Faults set without once() would
    // otherwise hit the next row, and requests still held would stay unanswered.
    void cleanup() {
        h.sim.faults().clear();
        h.sim.releaseAllHeld();
        // categoriesAndTyping() changes the height. The width of 320 is what historyShown() counts
        // on.
        platform::setMainScreenSize(QSizeF(320, 568));
    }
    void cleanupTestCase() { h.finish(); }

    // The screen opens on the submission page, every category closed, with the
    // menu's unread count on the history tab when it is above 0.
    void opening() {
        QVERIFY(ready());
        // Besides a real count and zero, the cases cover a missing text and one that is no number;
        // neither may show a badge.
        const QList<std::pair<QString, bool>> counts{
            {"3", true}, {QString(), false}, {"0", false}, {"many", false}};
        for (const auto& [count, shown] : counts) {
            SettingUserFaceBackVC* screen = open(count);
            QVERIFY(screen);
            QCOMPARE(screen->currentPage(), 0);
            QCOMPARE(screen->nibScrollView()->contentOffset(), QPointF(0, 0));
            QCOMPARE(screen->currentSection(), -1);
            for (int s = 0; s < FeedbackRules::kCategoryCount; ++s) {
                QVERIFY(!screen->header(s)->open());
                QCOMPARE(screen->issueTableView()->numberOfRows(s), 0);
            }
            QCOMPARE(badgeShown(screen), shown);
            if (shown)
                QCOMPARE(screen->newLbl()->text(), count);
            // Nothing is fetched until the history is wanted.
            QCOMPARE(h.countPath(kHistoryPath), 0);
            // Going back leaves just the home page on the stack, so the next count opens its
            // screen from the same start. The old pointer is not used again.
            QTest::mouseClick(screen->titleBar()->leftButton(), Qt::LeftButton);
            QCOMPARE(h.depth(), 1);
        }
    }

    // The tabs move the pager and keep the badge; a swipe that comes to rest
    // stores the page and hides the badge. The history tab refreshes from
    // position 1 every time.
    void tabsAndSwipes() {
        QVERIFY(ready());
        SettingUserFaceBackVC* screen = open("3");
        QVERIFY(screen);
        QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        QVERIFY(historyShown(screen));
        // This is the page stored by the last swipe, not the one in view: here it is 0 with the
        // pager at 320, and at the end of the test it is 1 with the pager at 0.
        QCOMPARE(screen->currentPage(), 0);
        QVERIFY(badgeShown(screen));
        // The whole list is compared, so this relies on the log holding no history query from an
        // earlier test.
        QCOMPARE(positions(), QList<int>{1});
        QCOMPARE(screen->historyTableView()->numberOfRows(0), 10);
        QVERIFY(!screen->refreshHeader()->isRefreshing());
        QVERIFY(!screen->refreshHeader()->subtitle().isEmpty());
        // The pager has nowhere to go this time, yet the tap must still send a query.
        QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        QVERIFY(historyShown(screen));
        QCOMPARE(positions(), QList<int>({1, 1}));

        swipe(screen, false);
        QTRY_COMPARE(screen->nibScrollView()->contentOffset().x(), 0.0);
        // The stored page was 0 before this swipe and stays 0, so hiding the badge must not depend
        // on the page number changing.
        QTRY_VERIFY(!badgeShown(screen));
        QCOMPARE(screen->currentPage(), 0);
        swipe(screen, true);
        // historyShown() would also be true at offset 320 before a query is out, so the stored
        // page is awaited first.
        QTRY_COMPARE(screen->currentPage(), 1);
        QVERIFY(historyShown(screen));
        QCOMPARE(positions(), QList<int>({1, 1, 1}));
        QVERIFY(!badgeShown(screen));
        // Tapping the submission tab moves the pager only.
        QTest::mouseClick(screen->issueButton(), Qt::LeftButton);
        QTRY_COMPARE(screen->nibScrollView()->contentOffset().x(), 0.0);
        QCOMPARE(screen->currentPage(), 1);
    }

    // Ten at a time from positions 1, 11 and 21; with every report held,
    // pulling up says so and sends nothing.
    void paging_data() {
        QTest::addColumn<int>("reports");
        // The first entry is the query sent by tapping the history tab; the others come from
        // pulling up.
        QTest::addColumn<QList<int>>("asked");
        // The pages hold reports 1 to 10, 11 to 20 and 21 to 23, so the last one is short.
        QTest::newRow("23 reports") << 23 << QList<int>{1, 11, 21};
        // A total that exactly fills the first page: a query from position 11 would bring nothing
        // and must not be sent.
        QTest::newRow("10 reports") << 10 << QList<int>{1};
        QTest::newRow("no reports") << 0 << QList<int>{1};
    }
    void paging() {
        QFETCH(int, reports);
        QFETCH(QList<int>, asked);
        QVERIFY(ready(true, reports));
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        QVERIFY(historyShown(screen));
        RefreshControl* footer = screen->refreshFooter();
        // Starts at 1 because the tab sent the first query. With 23 reports it pulls twice, taking
        // the list from 10 to 20 to 23 rows; with a single expected position it does not run.
        for (int i = 1; i < asked.size(); ++i) {
            footer->beginRefreshing();
            // Each pull is answered before the next, since the next position depends on the rows
            // already held.
            QVERIFY(idle(screen));
            QVERIFY(!footer->isRefreshing());
            QVERIFY(!screen->history().isLoadMore);
        }
        QCOMPARE(positions(), asked);
        QCOMPARE(screen->historyTableView()->numberOfRows(0), reports);
        // One pull more than there are pages. There is no wait after it: with no request to
        // answer, the indicator has to be off by the time the call returns.
        footer->beginRefreshing();
        QVERIFY(!footer->isRefreshing());
        QCOMPARE(footer->title(RefreshControl::State::Idle), text("feedback_no_have"));
        QCOMPARE(positions(), asked);
        // The rows are the service's reports in its order, answered or not.
        if (reports > 1) {
            // Relies on the scripted history having an unanswered report first and an answered one
            // second, which is why this part needs at least two reports.
            auto* first = qobject_cast<FeedbackProblemTableCell*>(
                screen->historyTableView()->cellForRow({0, 0}));
            auto* second = qobject_cast<FeedbackProblemTableCell*>(
                screen->historyTableView()->cellForRow({0, 1}));
            QVERIFY(first && second);
            QCOMPARE(first->issueDafuLbl()->text(), QStringLiteral("Not answered yet"));
            QVERIFY(second->issueDafuLbl()->text().startsWith("Thanks for report"));
            // The table has to reserve the height the cell really has, or rows would overlap or
            // leave gaps.
            QCOMPARE(screen->historyTableView()->rectForRow({0, 0}).height(),
                     platform::frame(first).height());
        }
    }

    // A refresh answer without a total leaves the known total: with nothing
    // known, pulling up asks for nothing.
    void totalMissing() {
        QVERIFY(ready());
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        // once() spoils just the first answer, and only by leaving out the total; the reports in
        // it are still there.
        h.sim.faults().set(kHistoryPath, sim::Fault::without({"total"}).once());
        QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        QVERIFY(historyShown(screen));
        // The ten rows are taken in although the total stays 0, so row count and total disagree
        // from here on.
        QCOMPARE(screen->history().problemTotal, 0);
        QCOMPARE(screen->historyTableView()->numberOfRows(0), 10);
        screen->refreshFooter()->beginRefreshing();
        QCOMPARE(positions(), QList<int>{1});
    }

    // A load-more that fails ends its indicator; the refresh after it replaces
    // the list and ends the header's.
    void failedLoadMoreThenRefresh_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("HTTP 500") << false;
        QTest::newRow("dropped connection") << true;
    }
    void failedLoadMoreThenRefresh() {
        QFETCH(bool, dropped);
        QVERIFY(ready());
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        QVERIFY(historyShown(screen));
        // Made after the first load, so the comparison below is about the failed load-more.
        vuztest::ToastRecorder toasts;
        // once() matters: the refresh further down goes to the same path and has to get a normal
        // answer.
        h.sim.faults().set(kHistoryPath,
                           (dropped ? sim::Fault::dropped() : sim::Fault::status(500)).once());
        screen->refreshFooter()->beginRefreshing();
        // The flag is set while the pull is being handled, before any answer can arrive.
        QVERIFY(screen->history().isLoadMore);
        QVERIFY(idle(screen));
        QVERIFY(!screen->refreshFooter()->isRefreshing());
        // If a failure left this set, the answer to the next refresh could be taken for a further
        // page.
        QVERIFY(!screen->history().isLoadMore);
        QCOMPARE(screen->historyTableView()->numberOfRows(0), 10);
        // A dropped connection tells the user about the network, while HTTP 500 on a load-more
        // passes without a toast.
        QCOMPARE(toasts.texts, dropped ? QStringList{text("error_network_error")} : QStringList());
        screen->refreshHeader()->beginRefreshing();
        QVERIFY(idle(screen));
        QVERIFY(!screen->refreshHeader()->isRefreshing());
        // Ten rows, not twenty: the refreshed page took the place of the old list instead of being
        // added to it.
        QCOMPARE(screen->historyTableView()->numberOfRows(0), 10);
        QCOMPARE(positions(), QList<int>({1, 11, 1}));
    }

    // A refresh and a load-more out together, whichever answers first: each
    // answer is read as its own query's, so the list holds every report once,
    // in the service's order.
    void refreshAndLoadMoreTogether_data() {
        QTest::addColumn<bool>("refreshFirst"); // the query sent first is held back
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<int>("rows");
        // Traced: the list has 10 rows, the load-more takes it to 20, then the late refresh puts
        // the first page in their place, leaving 10.
        QTest::newRow("the load-more answers first, the refresh replaces")
            << true << QList<int>{1, 1, 11} << 10;
        // Traced: the refresh swaps the 10 rows for the same 10, then the late load-more from
        // position 11 adds its 10, making 20.
        QTest::newRow("the refresh answers first, the load-more adds")
            << false << QList<int>{1, 11, 1} << 20;
    }
    void refreshAndLoadMoreTogether() {
        QFETCH(bool, refreshFirst);
        QFETCH(QList<int>, asked);
        QFETCH(int, rows);
        QVERIFY(ready());
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        QVERIFY(historyShown(screen));
        // Set after the first load and for one request, so it catches the next query and lets the
        // one after it through.
        h.sim.faults().set(kHistoryPath, sim::Fault::held().once());
        RefreshControl* first = refreshFirst ? screen->refreshHeader() : screen->refreshFooter();
        RefreshControl* second = refreshFirst ? screen->refreshFooter() : screen->refreshHeader();
        // The first query reaches the service (and is held there) before the
        // second goes.
        first->beginRefreshing();
        // Two queries in the log are the tab's and this one, so the hold is now used up and cannot
        // catch the second.
        QTRY_COMPARE(positions().size(), 2);
        second->beginRefreshing();
        // Two queries are out, and the held one cannot finish. A count of 1 therefore means the
        // second has been answered and handled.
        QTRY_COMPARE(screen->api()->requestCount(), 1);
        h.sim.releaseHeld();
        QVERIFY(idle(screen));
        QCOMPARE(positions(), asked);
        QCOMPARE(screen->historyTableView()->numberOfRows(0), rows);
        // The service lists the newest first: index 0 is report 23 and index 10 is report 13. A
        // report that is doubled, lost or out of place breaks the match between index and number.
        const QList<KivFeedBackIssueResp>& held = screen->history().problemArray;
        for (int i = 0; i < held.size(); ++i)
            QVERIFY2(held[i].issueMiaoShu.startsWith(QStringLiteral("Report %1:").arg(23 - i)),
                     qPrintable(held[i].issueMiaoShu));
        QVERIFY(!screen->refreshHeader()->isRefreshing());
        QVERIFY(!screen->refreshFooter()->isRefreshing());
        QVERIFY(!screen->history().isLoadMore);
    }

    // A 200 answer that is no JSON empties a refreshed list; without network
    // the header stops at once with the network toast.
    void unreadableAndOffline() {
        QVERIFY(ready());
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        QVERIFY(historyShown(screen));
        h.sim.faults().set(kHistoryPath, sim::Fault::rawBody("<html>busy</html>").once());
        screen->refreshHeader()->beginRefreshing();
        QVERIFY(idle(screen));
        QCOMPARE(screen->historyTableView()->numberOfRows(0), 0);
        QVERIFY(!screen->refreshHeader()->isRefreshing());

        vuztest::ToastRecorder toasts;
        // The monitor is one object for the whole process, so this takes effect for everything
        // that runs until it is set back.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        screen->refreshHeader()->beginRefreshing();
        // Put back before the checks, because a failing QVERIFY leaves the function at once and
        // later tests would then run offline.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        QVERIFY(!screen->refreshHeader()->isRefreshing());
        QCOMPARE(toasts.texts, QStringList{text("error_network_error")});
        // The two entries are the tab's query and the unreadable one; the offline pull added none.
        QCOMPARE(positions(), QList<int>({1, 1}));
    }

    // What each answer to a submission tells the user; code 31221 does not
    // sign the user out here.
    void submissionAnswers_data() {
        // A key for the branches in the test body, not the literal answer. "0" matches none of
        // them, so the service replies undisturbed.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("code 0") << "0" << text("response_submit_problem_success");
        // An answer without an error code counts as success.
        QTest::newRow("no code") << "none" << text("response_submit_problem_success");
        QTest::newRow("31221") << "31221" << XolUtils::errorCodeText("31221");
        QTest::newRow("HTTP 500") << "500" << text("error_network_error");
        QTest::newRow("not JSON") << "html" << text("error_network_error");
        QTest::newRow("dropped connection") << "drop" << text("error_network_error");
    }
    void submissionAnswers() {
        QFETCH(QString, answer);
        QFETCH(QString, toast);
        QVERIFY(ready());
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        // Kept to show afterwards that the session survived the answer.
        const QString token = Env::sharedEnv().token();
        if (answer == "none")
            h.sim.faults().set(kSubmitPath, sim::Fault::without({"error_code"}));
        else if (answer == "31221")
            h.sim.faults().set(kSubmitPath, sim::Fault::code("31221"));
        else if (answer == "500")
            h.sim.faults().set(kSubmitPath, sim::Fault::status(500));
        else if (answer == "html")
            h.sim.faults().set(kSubmitPath, sim::Fault::rawBody("<html>busy</html>"));
        else if (answer == "drop")
            h.sim.faults().set(kSubmitPath, sim::Fault::dropped());
        // The blanks in front and the line break at the end are there to be trimmed; the text
        // received below has neither.
        QVERIFY(typeInto(screen, 1, "  The 5 GHz network drops\n"));
        vuztest::ToastRecorder toasts;
        QTest::mouseClick(issueCell(screen)->submitBtn(), Qt::LeftButton);
        // The end of editing closed the category after the text went out.
        QCOMPARE(screen->currentSection(), -1);
        QVERIFY(!screen->header(1)->open());
        QCOMPARE(screen->issueTableView()->numberOfRows(1), 0);
        QVERIFY(idle(screen));
        QCOMPARE(toasts.texts, QStringList{toast});
        // The overlay may never have been created, so null is as good as one that is not showing.
        QVERIFY(!screen->popView()->progressView() ||
                !screen->popView()->progressView()->isShowing());
        QCOMPARE(lastSubmission().value("problem").toString(),
                 QStringLiteral("The 5 GHz network drops"));
        QCOMPARE(Env::sharedEnv().token(), token);
        // A move to the login screen would come only after this delay, so checking sooner could
        // miss it. The extra 100 ms leaves it time to happen.
        QTest::qWait(XolUtils::kPopToLogInDelayMs + 100);
        QCOMPARE(h.top(), screen);
    }

    // An empty box is refused in place: a toast, nothing sent, the keyboard stays.
    void emptySubmission() {
        QVERIFY(ready());
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        // Typing first gives the box the focus and some content, so the refusal is tested on a box
        // that was emptied by hand.
        QVERIFY(typeInto(screen, 0, "x"));
        FeedBackTableCell* cell = issueCell(screen);
        QTest::keyClick(cell->textInputView(), Qt::Key_Backspace);
        vuztest::ToastRecorder toasts;
        QTest::mouseClick(cell->submitBtn(), Qt::LeftButton);
        QCOMPARE(toasts.texts, QStringList{text("feedback_problem_is_no_null")});
        // Contrast with an accepted submission, where editing ends and the category closes.
        QVERIFY(cell->textInputView()->hasFocus());
        QCOMPARE(screen->currentSection(), 0);
        QCOMPARE(h.countPath(kSubmitPath), 0);
    }

    // Leaving cancels what is pending: no toast or overlay follows.
    void leavingWithRequestPending_data() {
        QTest::addColumn<bool>("submission");
        QTest::newRow("submission") << true;
        QTest::newRow("history") << false;
    }
    void leavingWithRequestPending() {
        QFETCH(bool, submission);
        QVERIFY(ready());
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        // Without once() the hold lasts until it is released, so the request is sure to be pending
        // when the screen is left.
        h.sim.faults().set(submission ? kSubmitPath : kHistoryPath, sim::Fault::held());
        if (submission) {
            QVERIFY(typeInto(screen, 2, "Disk missing"));
            QTest::mouseClick(issueCell(screen)->submitBtn(), Qt::LeftButton);
            QVERIFY(screen->popView()->progressView()->isShowing());
        } else {
            QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        }
        // The request must have reached the service before leaving; otherwise there would be no
        // held answer to release later.
        QTRY_COMPARE(h.countPath(submission ? kSubmitPath : kHistoryPath), 1);
        vuztest::ToastRecorder toasts;
        QTest::mouseClick(screen->titleBar()->leftButton(), Qt::LeftButton);
        QCOMPARE(h.depth(), 1);
        // The answer is let go only after the screen has gone, and the wait below gives it time to
        // cause a toast or overlay.
        h.sim.releaseAllHeld();
        QTest::qWait(300);
        QVERIFY(toasts.texts.isEmpty());
        // Searches the whole window, since an overlay need not belong to the screen that was left.
        for (auto* hud : h.app->window()->findChildren<platform::ProgressHud*>())
            QVERIFY(!hud->isVisible());
    }

    // Opening a category closes the others; tapping the open one closes it.
    // Typing over an on-screen keyboard shrinks the table by the screen's
    // height; without one the table stays whole. The end of typing closes
    // the category.
    void categoriesAndTyping_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<double>("typing"); // 0: the whole page
        // The heights are not the screen height less a fixed amount: 480 - 115 is 365, 568 - 205
        // is 363 and 667 - 310 is 357. Each size therefore needs its own expected value.
        QTest::newRow("480") << 480.0 << true << 115.0;
        QTest::newRow("568") << 568.0 << true << 205.0;
        QTest::newRow("667") << 667.0 << true << 310.0;
        QTest::newRow("568, no keyboard") << 568.0 << false << 0.0;
    }
    void categoriesAndTyping() {
        QFETCH(double, height);
        QFETCH(bool, keyboard);
        QFETCH(double, typing);
        QVERIFY(ready());
        // Set before open(), so that the screen is built for this size.
        platform::setMainScreenSize(QSizeF(320, height));
        platform::Keyboard::instance().setOnScreenStandIn(keyboard);
        // cleanup() does not reset the keyboard, and a failing QVERIFY returns early, so the guard
        // switches it off on every way out.
        const auto standInOff =
            qScopeGuard([] { platform::Keyboard::instance().setOnScreenStandIn(false); });
        SettingUserFaceBackVC* screen = open();
        QVERIFY(screen);
        // Taken before any typing, as the height the table must return to.
        const double full = platform::frame(screen->nibScrollView()).height();
        tapHeader(screen, 3);
        QVERIFY(screen->header(3)->open());
        tapHeader(screen, 5);
        QVERIFY(!screen->header(3)->open());
        QVERIFY(screen->header(5)->open());
        QCOMPARE(screen->currentSection(), 5);
        QCOMPARE(screen->issueTableView()->numberOfRows(5), 1);
        QCOMPARE(screen->issueTableView()->rectForRow({5, 0}).height(), 140.0);
        tapHeader(screen, 5);
        QVERIFY(!screen->header(5)->open());
        QCOMPARE(screen->issueTableView()->numberOfRows(5), 0);

        // Category 5 was closed just above, so this tap opens category 4 from a state with none
        // open.
        QVERIFY(typeInto(screen, 4, "Printer vanished"));
        QCOMPARE(platform::frame(screen->issueTableView()).height(), typing > 0 ? typing : full);
        // Ends the editing without the submit button. The checks that follow do not wait, so the
        // height and the category have to change during this call; nothing may be sent.
        issueCell(screen)->textInputView()->clearFocus();
        QCOMPARE(platform::frame(screen->issueTableView()).height(), full);
        QCOMPARE(screen->currentSection(), -1);
        QVERIFY(!screen->header(4)->open());
        QCOMPARE(h.countPath(kSubmitPath), 0);
    }

    // The category goes out as the title the user reads, in the phone's
    // language; the pages as the user sees them.
    void languages_data() { addLanguageRows(); }
    void languages() {
        QFETCH(bool, english);
        // Keeps the pictures of the two languages apart by name.
        const QString lang = english ? "en" : "zh";
        QVERIFY(ready(english, 4));
        SettingUserFaceBackVC* screen = open("2");
        QVERIFY(screen);
        const QString problem = english ? "The USB disk does not show up after a restart."
                                        : "重启后 USB 磁盘不见了，文件也打不开。";
        // The open category under its header, with text in its box.
        tapHeader(screen, 2);
        // The text is sent straight to the box without giving it the focus, so the first picture
        // shows a filled box before typing mode starts.
        QInputMethodEvent event;
        event.setCommitString(problem);
        QCoreApplication::sendEvent(issueCell(screen)->textInputView(), &event);
        h.shoot("feedback_submit_" + lang);
        // Typing with no keyboard on screen: the page stays whole.
        h.app->window()->activateWindow();
        issueCell(screen)->textInputView()->setFocus();
        QTRY_VERIFY(issueCell(screen)->textInputView()->hasFocus());
        h.shoot("feedback_typing_" + lang);
        QTest::mouseClick(issueCell(screen)->submitBtn(), Qt::LeftButton);
        QVERIFY(idle(screen));
        // The title itself goes out, not an index, so the expected value changes with the
        // language.
        QCOMPARE(lastSubmission().value("problemClass").toString(),
                 text("feedback_problem_list_file"));
        QCOMPARE(screen->cellNameArr().at(2), text("feedback_problem_list_file"));

        QTest::mouseClick(screen->historyButton(), Qt::LeftButton);
        QVERIFY(historyShown(screen));
        // Four scripted reports plus the one just submitted, which the service now lists as well.
        QCOMPARE(screen->historyTableView()->numberOfRows(0), 5);
        // The submission's toast is not the page's.
        for (auto* hud : h.app->window()->findChildren<platform::ProgressHud*>())
            hud->setVisible(false);
        h.shoot("feedback_history_" + lang);
    }
};

// The class with Q_OBJECT is declared in this source file rather than a header, so its moc output
// has to be included below, after the class.
VUZ_TEST_MAIN(TestFeedbackScreen)
#include "tst_FeedbackScreen.moc"

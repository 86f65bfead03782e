/*
 * Checks the decisions behind the feedback screens one by one, with no router or cloud running.
 * Rules are called as plain functions, and views are built bare and driven by key, mouse and
 * input-method events or by emitting their signals. Recorders take the place of the views'
 * delegates and keep what they are told. Service answers are written as JSON text and handed
 * straight to the paging model and the submission rules. The language is one setting for the whole
 * process, so tests that change it return to English at their end.
 */
#include "support/TestMain.h"

#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/XolUtils.h"
#include "platform/network/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "settings/FeedBackTableCell.h"
#include "settings/FeedFackHeadView.h"
#include "settings/FeedbackHistory.h"
#include "settings/FeedbackProblemTableCell.h"
#include "settings/FeedbackRules.h"

#include <QInputMethodEvent>
#include <QScopeGuard>
#include <algorithm>

using Rules = FeedbackRules;
using Ends = FeedbackHistory::Ends;
using Query = FeedbackHistory::Query;

// Lets the table of submission answers carry the expected outcome as a column of its own type.
Q_DECLARE_METATYPE(FeedbackRules::Submitted)

namespace {

// What the cell told its callback, in order.
class Recorder : public FeedBackTableCellDelegate {
public:
    // One list takes all three callbacks, so a test can compare their order as well as their
    // number. The "submit:" prefix keeps a submission of empty text visible.
    QStringList calls;
    void onFeedBackCellSubmitedIssue(const QString& text) override { calls << "submit:" + text; }
    void onFeedBackCellTextViewBeginEditing() override { calls << "begin"; }
    void onFeedBackCellTextViewDidEndEditing() override { calls << "end"; }
};

// Stores the section number of the reporting header, so one comparison shows both how many reports
// came and for which section.
class HeaderRecorder : public FeedFackHeadViewDelegate {
public:
    QList<qint64> sections;
    void selectedWith(FeedFackHeadView* header) override { sections << header->section(); }
};

// A history answer of reports from..to (1-based), with the total.
QByteArray page(int from, int to, const QString& total) {
    QStringList items;
    for (int i = from; i <= to; ++i)
        items << QStringLiteral(R"({"problemClass":"Files","problem":"report %1","feedback":"",)"
                                R"("submit_time":"2026-12-01 10:00:00"})")
                     .arg(i);
    // The total goes in without quotes of its own, so the caller picks its JSON type: 23 becomes a
    // number, a text with quotes inside becomes a string. A null string leaves the field out.
    const QString totalField =
        total.isNull() ? QString() : QStringLiteral("\"total\":%1,").arg(total);
    return QStringLiteral("{%1\"list\":[%2]}").arg(totalField, items.join(',')).toUtf8();
}

// Where the next load-more starts; -1 when nothing more is asked for.
int next(const FeedbackHistory& h) {
    return h.loadMorePosition().value_or(-1);
}

// value() gives a default item for an index past the end, so a list that is too short fails the
// comparison and does not crash the test.
QString problemAt(const FeedbackHistory& h, int index) {
    return h.problemArray.value(index).issueMiaoShu;
}

// Puts text in the cell's box (as code does, telling nobody) with the caret at caret.
void prime(FeedBackTableCell& cell, const QString& text, int caret) {
    cell.textInputView()->setText(text);
    QTextCursor c = cell.textInputView()->textCursor();
    c.setPosition(caret);
    // textCursor() hands out a copy, so the moved caret takes effect only when it is set back.
    cell.textInputView()->setTextCursor(c);
}

// Delivers the text in a single event, as an input method does, so the cell sees one edit however
// long the text is. Key clicks would offer it character by character.
void commit(QWidget* view, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(view, &event);
}

} // namespace

class TestFeedbackDecisions : public QObject {
    Q_OBJECT
private slots:
    // Texts are looked up in the current language, so it is fixed before the first test reads one.
    void initTestCase() { Env::setIsEnglish(true); }

    void trimming_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("blanks and line feed") << "  The disk is gone\n"
                                              << "The disk is gone";
        // Single and double quotes are trimmed in any mixture, together with the blanks, tabs and
        // line ends of the other rows.
        QTest::newRow("quotes at the ends") << "'\"It stops\"'"
                                            << "It stops";
        QTest::newRow("inside stays") << "\tline one\r\nline 'two' end\t"
                                      << "line one\r\nline 'two' end";
        QTest::newRow("only trimmed characters") << " '\"\n\r\t"
                                                 << "";
        // The ideographic space and the no-break space are outside the trimmed set.
        // QString::trimmed() would remove both, so it cannot stand in for this rule.
        QTest::newRow("other blanks stay")
            << QString::fromUtf8("\u3000x\u00a0") << QString::fromUtf8("\u3000x\u00a0");
    }
    void trimming() {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(Rules::trimmed(text), trimmed);
    }

    // Each edit offered to the box as the user makes it.
    void cellEdits_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed"); // "\b": delete everything selected
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("placeholder");
        const QString a249(249, 'a');
        const QString a250(250, 'a');
        const QString smile = QString::fromUtf8("\U0001F600");
        QTest::newRow("keystroke at 249") << a249 << 249 << "b" << a249 + "b"
                                          << "250/250" << false;
        // This row and the next start with the same 250 units and the same key and differ only in
        // the caret. At 250 the key is refused, at 10 it is accepted, so the caret's place decides
        // and not the length of the text.
        QTest::newRow("keystroke at 250 refused") << a250 << 250 << "b" << a250 << "" << false;
        // The key goes in at 10 and the text is cut at its end: 10 + 1 + 239 = 250, so the last
        // "a" falls off.
        QTest::newRow("keystroke at 10 of 250, cut back")
            << a250 << 10 << "b" << QString(10, 'a') + "b" + QString(239, 'a') << "250/250"
            << false;
        QTest::newRow("300-unit paste into an empty box")
            << QString() << 0 << QString(300, 'x') << QString(250, 'x') << "250/250" << false;
        // 249 + 2 = 251 units, and a cut at 250 would leave half a character. The whole character
        // goes, so the counter stays at 249.
        QTest::newRow("non-BMP character across the cut")
            << a249 << 249 << smile << a249 << "249/250" << false;
        // 248 + 2 = 250 units, which just fits, so nothing is cut.
        QTest::newRow("non-BMP character inside the limit")
            << QString(248, 'a') << 248 << smile << QString(248, 'a') + smile << "250/250" << false;
        QTest::newRow("deleting everything") << "abc" << 3 << "\b"
                                             << ""
                                             << "0/250" << true;
    }
    void cellEdits() {
        QFETCH(QString, initial);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, counter);
        QFETCH(bool, placeholder);
        FeedBackTableCell cell;
        QCOMPARE(cell.sumLbl()->text(), QStringLiteral("0/250"));
        QCOMPARE(cell.promtyLbl()->text(), platform::localized("feedback_prompt_advice_text"));
        prime(cell, initial, caret);
        // prime() sets the text without telling the cell, so the counter need not match it. Its
        // reading is kept as the value a refused edit must leave in place.
        const QString counterBefore = cell.sumLbl()->text();
        // "\b" is one character long too, so it has to be told apart before the branch for single
        // keys. The non-BMP character has two units and therefore takes the input-method branch,
        // whole.
        if (typed == "\b") {
            cell.textInputView()->selectAll();
            QTest::keyClick(cell.textInputView(), Qt::Key_Backspace);
        } else if (typed.size() == 1) {
            QTest::keyClicks(cell.textInputView(), typed);
        } else {
            commit(cell.textInputView(), typed);
        }
        QCOMPARE(cell.textInputView()->text(), after);
        // A refused edit changes nothing, the counter neither.
        QCOMPARE(cell.sumLbl()->text(), counter.isEmpty() ? counterBefore : counter);
        // The placeholder goes away by having its text emptied, so an empty label means that it is
        // not shown.
        if (!counter.isEmpty())
            QCOMPARE(cell.promtyLbl()->text().isEmpty(), !placeholder);
    }

    void cutKeepsWholeCharacters() {
        const QString smile = QString::fromUtf8("\U0001F600");
        // 249 + 2 + 1 = 252 units: the limit falls inside the pair, so the cut moves back to 249.
        // With 248 in front the pair ends exactly at 250 and only the "b" is lost.
        QCOMPARE(Rules::cutToLimit(QString(249, 'a') + smile + "b"), QString(249, 'a'));
        QCOMPARE(Rules::cutToLimit(QString(248, 'a') + smile + "b"), QString(248, 'a') + smile);
        QCOMPARE(Rules::cutToLimit(QString(250, 'a')), QString(250, 'a'));
        QVERIFY(Rules::allowsEdit(249));
        QVERIFY(!Rules::allowsEdit(250));
    }

    // The submission reaches the callback trimmed, and the end of editing
    // follows it.
    void submitThenEndEditing() {
        // The begin and end calls depend on keyboard focus, which a widget gets only inside an
        // active window, so this test shows a real one and waits for it.
        QWidget window;
        window.resize(320, 200);
        FeedBackTableCell cell(&window);
        cell.setGeometry(0, 0, 320, 140);
        Recorder recorder;
        cell.setCallback(&recorder);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        cell.textInputView()->setFocus();
        QTRY_COMPARE(recorder.calls, QStringList{"begin"});
        commit(cell.textInputView(), "  The 5 GHz network drops\nat night\n");
        // The submission has to be reported while editing is still on; the box gives up the focus
        // after that, which brings the "end".
        QTest::mouseClick(cell.submitBtn(), Qt::LeftButton);
        QCOMPARE(recorder.calls,
                 QStringList({"begin", "submit:The 5 GHz network drops\nat night", "end"}));
        QVERIFY(!cell.textInputView()->hasFocus());
        // The cell keeps its text after a submission.
        QCOMPARE(cell.textInputView()->text(),
                 QStringLiteral("  The 5 GHz network drops\nat night\n"));

        // Blanks alone are not refused by the cell.
        recorder.calls.clear();
        cell.textInputView()->setText(" \t\n");
        // The blanks are trimmed to nothing and still reported, while the next test's untouched
        // box reports nothing at all. The cell therefore checks for emptiness before trimming.
        cell.doSelectedInside();
        QCOMPARE(recorder.calls, QStringList{"submit:"});
    }

    void emptySubmissionStaysInTheCell() {
        FeedBackTableCell cell;
        Recorder recorder;
        cell.setCallback(&recorder);
        cell.doSelectedInside();
        QVERIFY(recorder.calls.isEmpty());
    }

    // Touch down highlights; whichever way the touch ends, white again and one report.
    void headerTouches_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("up inside") << "up";
        QTest::newRow("dragged out") << "drag";
        QTest::newRow("cancelled") << "cancel";
    }
    void headerTouches() {
        QFETCH(QString, ending);
        FeedFackHeadView header;
        header.setSection(4);
        HeaderRecorder recorder;
        header.setCallback(&recorder);
        QVERIFY(!header.open());
        header.setNameLblText("Connected devices");
        QCOMPARE(header.nameLblText(), QStringLiteral("Connected devices"));
        platform::Button* touch = header.touchArea();
        // The button's signals are emitted directly, so this covers how the header reacts to a
        // touch, not how the button recognises one.
        emit touch->touchDown();
        QCOMPARE(header.backgroundColor(), platform::rgb(0, 160, 233));
        QVERIFY(recorder.sections.isEmpty());
        if (ending == "up")
            emit touch->touchUpInside();
        else if (ending == "drag")
            emit touch->touchDragExit();
        else
            emit touch->touchCancel();
        QCOMPARE(header.backgroundColor(), QColor(Qt::white));
        QCOMPARE(recorder.sections, QList<qint64>{4});
        // The header never opens itself.
        QVERIFY(!header.open());
    }

    // The callback is optional: with none set, a touch must still run to its end and restore the
    // background.
    void headerWithoutCallback() {
        FeedFackHeadView header;
        emit header.touchArea()->touchDown();
        emit header.touchArea()->touchUpInside();
        QCOMPARE(header.backgroundColor(), QColor(Qt::white));
    }

    // Columns and row height on a 320-point screen in both languages.
    void historyRow_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<double>("valueX");
        QTest::addColumn<double>("captionWidth");
        QTest::addColumn<double>("valueWidth");
        // Captions start at 28 and values 7 after them: 28 + 102 + 7 = 137 in English, 28 + 60 + 7
        // = 95 in Chinese. Values end at 300 in both, as 137 + 163 and 95 + 205 show, which leaves
        // 20 at the right of a 320-point screen.
        QTest::newRow("English") << true << 137.0 << 102.0 << 163.0;
        QTest::newRow("Chinese") << false << 95.0 << 60.0 << 205.0;
    }
    void historyRow() {
        QFETCH(bool, english);
        QFETCH(double, valueX);
        QFETCH(double, captionWidth);
        QFETCH(double, valueWidth);
        Env::setIsEnglish(english);
        const Rules::Columns c = Rules::historyColumns(english, 320);
        QCOMPARE(c.valueX, valueX);
        QCOMPARE(c.captionWidth, captionWidth);
        QCOMPARE(c.valueWidth, valueWidth);
        // A fraction of a point is dropped, not rounded: 320.7 gives the same width as 320, where
        // rounding up to 321 would add one.
        QCOMPARE(Rules::historyColumns(english, 320.7).valueWidth, valueWidth);

        FeedbackProblemTableCell cell;
        for (int row = 1; row <= 5; ++row) {
            QCOMPARE(platform::frame(cell.caption(row)).x(), 28.0);
            QCOMPARE(platform::frame(cell.caption(row)).width(), captionWidth);
        }
        // This report has an answer but no reply time, so the time label has to stay blank.
        KivFeedBackIssueResp one(QVariantMap{{"problemClass", "Files"},
                                             {"problem", "  Short  "},
                                             {"feedback", "Fixed."},
                                             {"submit_time", "2026-12-01 10:00:00"}});
        cell.updateCell(&one);
        QCOMPARE(cell.issueContentLbl()->text(), QStringLiteral("Short"));
        QCOMPARE(cell.dafuTimeLbl()->text(), QString(""));
        const QRectF content = platform::frame(cell.issueContentLbl());
        const QRectF answer = platform::frame(cell.issueDafuLbl());
        QCOMPARE(content.x(), valueX);
        QCOMPARE(content.width(), valueWidth);
        QCOMPARE(answer.width(), valueWidth);
        // The label's height follows its text at the width set above, so the expected row height
        // is built from measured parts and not from fixed numbers.
        QCOMPARE(content.height(), XolUtils::getLabelHeight(cell.issueContentLbl()));
        const double height = platform::frame(&cell).height();
        // 69.5 is the part of the row that does not depend on its texts; the heights of
        // description and answer come on top.
        QCOMPARE(height, 69.5 + content.height() + answer.height());
        QCOMPARE(answer.y(), content.bottom() + 2);

        // A long answer wraps and the row grows by what it needs; a reused cell
        // shows only the new report, and no report changes nothing.
        KivFeedBackIssueResp two(QVariantMap{
            {"problemClass", "Wi-Fi"},
            {"problem", "Drops at night"},
            {"feedback", QString(40, 'w') + " " + QString(40, 'w') + " " + QString(40, 'w')},
            {"reply_time", "2026-12-02 09:00:00"}});
        // The same cell takes the second report, as a reused table cell would. Class, answer, time
        // and height must all come from the new one, and the dividing line must move down with the
        // time label.
        cell.updateCell(&two);
        const double grown = platform::frame(cell.issueDafuLbl()).height();
        QVERIFY(grown > answer.height());
        QCOMPARE(platform::frame(&cell).height(),
                 69.5 + platform::frame(cell.issueContentLbl()).height() + grown);
        QCOMPARE(cell.issueClassLbl()->text(), QStringLiteral("Wi-Fi"));
        QCOMPARE(cell.dafuTimeLbl()->text(), QStringLiteral("2026-12-02 09:00:00"));
        QCOMPARE(platform::frame(cell.lineView()).y(),
                 platform::frame(cell.dafuTimeLbl()).bottom() + 6);
        // Null is a permitted argument and leaves the report shown before in place.
        cell.updateCell(nullptr);
        QCOMPARE(cell.issueClassLbl()->text(), QStringLiteral("Wi-Fi"));
        Env::setIsEnglish(true);
    }

    // A description and an answer of 16 points each make a row 101.5 high.
    void historyRows() {
        const Rules::HistoryRows rows = Rules::historyRows(16, 16);
        // Blocks follow each other with a gap of 2: the answer at 41 is 16 high, so the submit
        // time starts at 41 + 16 + 2 = 59 and the answer time at 59 + 18 = 77. The line lies 22
        // below that, at 99, and the row ends 2.5 further down.
        QCOMPARE(rows.answerY, 41.0);
        QCOMPARE(rows.submitTimeY, 59.0);
        QCOMPARE(rows.answerTimeY, 77.0);
        QCOMPARE(rows.lineY, 99.0);
        QCOMPARE(rows.height, 101.5);
        // Each text height enters the total once: 69.5 + 30 + 45 = 144.5.
        QCOMPARE(Rules::historyRows(30, 45).height, 69.5 + 30 + 45);
    }

    // An item the maker has not answered says so in the phone's language.
    void unanswered_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("answer");
        QTest::newRow("en") << true << "Not answered yet";
        QTest::newRow("zh") << false << "未答复";
    }
    void unanswered() {
        QFETCH(bool, english);
        QFETCH(QString, answer);
        Env::setIsEnglish(english);
        // A failing QCOMPARE returns from the function at once; the guard restores English on that
        // way out too, so later tests are not affected.
        const auto back = qScopeGuard([] { Env::setIsEnglish(true); });
        // The item has neither an answer nor a reply time. Only the answer gets a substitute text,
        // the time stays blank.
        const KivFeedBackIssueResp item(QVariantMap{{"problemClass", "Files"}, {"problem", "x"}});
        FeedbackProblemTableCell cell;
        cell.updateCell(&item);
        QCOMPARE(cell.issueDafuLbl()->text(), answer);
        QCOMPARE(cell.dafuTimeLbl()->text(), QString(""));
    }

    void screenGeometry() {
        // The height is not the screen's less a constant: the three screens lose 365, 363 and 357
        // points.
        QCOMPARE(Rules::typingTableHeight(480), 115.0);
        QCOMPARE(Rules::typingTableHeight(568), 205.0);
        QCOMPARE(Rules::typingTableHeight(667), 310.0);
        QVERIFY(Rules::scrollsOpenRowToTop(568));
        QVERIFY(!Rules::scrollsOpenRowToTop(667));
        QCOMPARE(Rules::pageAt(0, 320), 0);
        // The page changes at the half: 159 of 320 still belongs to page 0, and exactly 160
        // already counts as page 1.
        QCOMPARE(Rules::pageAt(159, 320), 0);
        QCOMPARE(Rules::pageAt(160, 320), 1);
        QCOMPARE(Rules::pageAt(320, 320), 1);
    }

    void lastUpdate() {
        Env::setIsEnglish(true);
        // The current time is passed in, so the result does not depend on the clock. One hour
        // before 15:04 is still the same day and takes the short format; one day before takes the
        // full date.
        const QDateTime now(QDate(2026, 12, 17), QTime(15, 4));
        const QString today = Rules::lastUpdateText(now.addSecs(-3600), now);
        QCOMPARE(today, platform::localized("feedback_refresh_view_last_update")
                            .replace("%@", QDateTime(now.addSecs(-3600))
                                               .toString(platform::localized(
                                                   "feedback_refresh_view_today_format"))));
        // The expected text above is built with the localized format itself, so the literal time
        // is checked as well, to catch a format that leaves it out.
        QVERIFY(today.contains("14:04"));
        QVERIFY(Rules::lastUpdateText(now.addDays(-1), now).contains("2026-12-16 15:04"));
    }

    // Success needs a 200 answer holding a JSON object without a code other than "0".
    void submissionAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FeedbackRules::Submitted>("kind");
        QTest::addColumn<QString>("code");
        using S = FeedbackRules::Submitted;
        QTest::newRow("code 0") << 200 << QByteArray(R"({"error_code":"0"})") << S::Success << "";
        QTest::newRow("no code") << 200 << QByteArray("{}") << S::Success << "";
        QTest::newRow("31221") << 200 << QByteArray(R"({"error_code":"31221"})") << S::ErrorCode
                               << "31221";
        // A code sent as a JSON number must come out as the same text as a quoted one.
        QTest::newRow("numeric code")
            << 200 << QByteArray(R"({"error_code":31008})") << S::ErrorCode << "31008";
        // An error code counts whatever the status is, while code "0" counts as success only with
        // status 200. A 500 with "0" or with no code is therefore a network error.
        QTest::newRow("500 with a code")
            << 500 << QByteArray(R"({"error_code":"31221"})") << S::ErrorCode << "31221";
        QTest::newRow("500 without a code") << 500 << QByteArray("{}") << S::NetworkError << "";
        QTest::newRow("500 code 0")
            << 500 << QByteArray(R"({"error_code":"0"})") << S::NetworkError << "";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << S::NetworkError
                                  << "";
        // An array is valid JSON but not an object, so it is judged like a body that cannot be
        // read.
        QTest::newRow("JSON array") << 200 << QByteArray("[]") << S::NetworkError << "";
        QTest::newRow("empty") << 200 << QByteArray() << S::NetworkError << "";
    }
    void submissionAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(FeedbackRules::Submitted, kind);
        QFETCH(QString, code);
        // The request is never sent; the fields are filled by hand as a finished one would hold
        // them.
        platform::HttpRequest request;
        request.tag = RequestTag::kFeedbackSubmit;
        request.statusCode = status;
        request.responseData = body;
        const Rules::SubmitOutcome outcome = Rules::submissionOutcome(request);
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.code, code);
        const QString toast = Rules::submissionToast(outcome);
        if (kind == FeedbackRules::Submitted::ErrorCode)
            QCOMPARE(toast, XolUtils::errorCodeText(code));
        else
            QCOMPARE(toast, platform::localized(kind == FeedbackRules::Submitted::Success
                                                    ? "response_submit_problem_success"
                                                    : "error_network_error"));
    }

    // 23 reports: positions 1, 11, 21, then nothing more to ask for.
    void paging() {
        FeedbackHistory h;
        // Before the first answer there is nothing to continue from, so no load-more is offered.
        QCOMPARE(next(h), -1);
        QCOMPARE(h.takeAnswer(Query::refresh(), 200, page(1, 10, "23")), Ends::Header);
        QCOMPARE(h.problemArray.size(), 10);
        QCOMPARE(h.problemTotal, 23);
        // The next position is the number of reports held plus one: 10 held gives 11, 20 gives 21.
        // With 23 held of 23 nothing is left to ask for.
        QCOMPARE(next(h), 11);
        // Marks a load-more as under way. Taking its answer has to clear the mark again, which the
        // check of isLoadMore below confirms.
        h.loadMoreSent();
        QCOMPARE(h.takeAnswer(Query::more(11), 200, page(11, 20, "23")), Ends::Footer);
        QVERIFY(!h.isLoadMore);
        QCOMPARE(next(h), 21);
        h.loadMoreSent();
        QCOMPARE(h.takeAnswer(Query::more(21), 200, page(21, 23, "23")), Ends::Footer);
        QCOMPARE(h.problemArray.size(), 23);
        QCOMPARE(problemAt(h, 22), QStringLiteral("report 23"));
        QCOMPARE(next(h), -1);
        // A refresh starts over.
        QCOMPARE(h.takeAnswer(Query::refresh(), 200, page(1, 10, "23")), Ends::Header);
        // The refresh replaces the 23 reports held; appending would give 33.
        QCOMPARE(h.problemArray.size(), 10);
    }

    // A refresh and a load-more out together, answered in either order, or
    // a load-more asked twice: every report once, in the service's order.
    void crossingAnswers_data() {
        QTest::addColumn<QList<int>>("order"); // the positions of the answers, in turn
        QTest::addColumn<int>("items");
        // Ten reports are loaded before each row starts. A refresh sets the list back to ten and
        // the load-more then adds 11 to 20, which makes 20. In the other order the refresh comes
        // last and leaves ten.
        QTest::newRow("refresh answered first") << QList<int>{1, 11} << 20;
        QTest::newRow("load-more answered first") << QList<int>{11, 1} << 10;
        // The second answer for position 11 arrives with 20 reports already held and must not make
        // them 30.
        QTest::newRow("the same load-more answered twice") << QList<int>{11, 11} << 20;
        QTest::newRow("a load-more from an older list") << QList<int>{21, 1} << 10;
    }
    void crossingAnswers() {
        QFETCH(QList<int>, order);
        QFETCH(int, items);
        FeedbackHistory h;
        h.takeAnswer(Query::refresh(), 200, page(1, 10, "23"));
        for (const int position : order) {
            if (position > 1)
                h.loadMoreSent();
            const Query query = position == 1 ? Query::refresh() : Query::more(position);
            // The last page is short: position 21 yields reports 21 to 23, since the end is capped
            // at the total.
            h.takeAnswer(query, 200, page(position, std::min(position + 9, 23), "23"));
        }
        QCOMPARE(h.problemArray.size(), items);
        for (int i = 0; i < items; ++i)
            QCOMPARE(problemAt(h, i), QStringLiteral("report %1").arg(i + 1));
        QVERIFY(!h.isLoadMore);
        // What a request carries is what its answer is read by.
        for (const Query& q : {Query::refresh(), Query::more(31)}) {
            // The query travels with its request as user info and is rebuilt from it when the
            // answer comes. Position and kind must both survive the trip, and user info without a
            // query gives no query instead of a default one.
            const auto back = Query::fromUserInfo(q.userInfo());
            QVERIFY(back);
            QCOMPARE(back->position, q.position);
            QCOMPARE(back->loadMore, q.loadMore);
        }
        QVERIFY(!Query::fromUserInfo({}));
    }

    // A total of 0 or none leaves the known one; a 200 answer that is not JSON or
    // has no list empties a refresh and leaves a load-more's list.
    void totals_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("loadMore");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("total");
        QTest::newRow("total 0") << page(1, 3, "0") << false << 3 << 12;
        QTest::newRow("total missing") << page(1, 3, QString()) << false << 3 << 12;
        // A total sent as a JSON string is read like a number, so 30 replaces the 12 known from
        // the first answer.
        QTest::newRow("total as text") << page(1, 3, "\"30\"") << false << 3 << 30;
        QTest::newRow("total negative") << page(1, 3, "-4") << false << 3 << 12;
        QTest::newRow("not JSON, refresh") << QByteArray("oops") << false << 0 << 12;
        QTest::newRow("not JSON, load more") << QByteArray("oops") << true << 10 << 12;
        // Total and list are judged separately: the missing list leaves the ten reports alone, yet
        // the new total of 40 is taken over.
        QTest::newRow("no list, load more") << QByteArray(R"({"total":40})") << true << 10 << 40;
        // The entries are not checked for being objects: three of the wrong type still make three
        // items.
        QTest::newRow("list of junk") << QByteArray(R"({"list":[1,"x",null]})") << false << 3 << 12;
        // The empty list is taken over, but its total of 0 is not, so the known 12 stays beside an
        // empty list.
        QTest::newRow("empty history")
            << QByteArray(R"({"total":0,"list":[]})") << false << 0 << 12;
    }
    void totals() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, loadMore);
        QFETCH(int, items);
        QFETCH(int, total);
        FeedbackHistory h;
        h.takeAnswer(Query::refresh(), 200, page(1, 10, "12"));
        if (loadMore)
            h.loadMoreSent();
        // Even an unreadable answer has to name the indicator it ends, or the screen would go on
        // showing it as busy.
        QCOMPARE(h.takeAnswer(loadMore ? Query::more(11) : Query::refresh(), 200, answer),
                 loadMore ? Ends::Footer : Ends::Header);
        QCOMPARE(h.problemArray.size(), items);
        QCOMPARE(h.problemTotal, total);
        QVERIFY(!h.isLoadMore);
    }

    // A failed load-more ends its own indicator, then a refresh replaces the
    // list; a query that could not go out ends both.
    void failedLoadMoreThenRefresh() {
        // One pass for each way to fail: an answer with status 500, and no answer at all. The body
        // of the 500 is a perfectly good page, so the list staying at ten shows that the status is
        // judged before the content.
        for (const bool transport : {false, true}) {
            FeedbackHistory h;
            h.takeAnswer(Query::refresh(), 200, page(1, 10, "23"));
            h.loadMoreSent();
            const Query more = Query::more(11);
            const Ends ends =
                transport ? h.takeFailure(more) : h.takeAnswer(more, 500, page(11, 20, "23"));
            QCOMPARE(ends, Ends::Footer);
            QVERIFY(!h.isLoadMore);
            QCOMPARE(h.problemArray.size(), 10);
            QCOMPARE(h.takeFailure(Query::refresh()), Ends::Header);
            // Without a query there is no telling which indicator was running, so both are ended.
            QCOMPARE(h.takeFailure(), Ends::Both);
            QCOMPARE(h.takeAnswer(Query::refresh(), 200, page(1, 10, "23")), Ends::Header);
            QCOMPARE(h.problemArray.size(), 10);
            QCOMPARE(problemAt(h, 0), QStringLiteral("report 1"));
        }
    }
};

VUZ_TEST_MAIN(TestFeedbackDecisions)
#include "tst_FeedbackDecisions.moc"

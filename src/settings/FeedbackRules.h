#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

namespace platform {
struct HttpRequest;
}

// The feedback screen's decisions, kept apart from its views: the categories,
// the text box's limit and trimming, the history row's columns, the table's
// height while typing, the pager's page and the reading of a submission answer.
class FeedbackRules {
public:
    // Longest problem text, in UTF-16 code units.
    static constexpr int kMaxLength = 250;
    // Reports asked for per history query, and the first position.
    static constexpr int kPageSize = 10;
    static constexpr int kFirstPosition = 1;
    static constexpr double kHeaderHeight = 46.0;
    static constexpr double kIssueRowHeight = 140.0;
    static constexpr double kFooterHeight = 0.1;
    static constexpr int kCategoryCount = 7;

    struct Category {
        const char* titleKey;
        const char* icon;
    };
    // In section order.
    static const std::array<Category, kCategoryCount>& categories();

    // The text without blanks, apostrophes, double quotes, line feeds,
    // carriage returns and tabs at either end; inside it they stay.
    static QString trimmed(const QString& text);

    // An edit is allowed unless the range it replaces starts at the limit or
    // beyond.
    static bool allowsEdit(int rangeLocation);
    // The text cut to the limit without splitting a character: a high
    // surrogate that would end the cut text goes too.
    static QString cutToLimit(const QString& text);
    // The counter under the text box, "n/250".
    static QString counterText(qsizetype length);

    // The history row's value column x, caption width and value width.
    struct Columns {
        double valueX = 0;
        double captionWidth = 0;
        double valueWidth = 0;
    };
    static Columns historyColumns(bool english, double screenWidth);
    // The history row's rows from the description (at y 23) down: the tops of
    // the answer, submit-time and answer-time rows, the divider's top and the
    // row's height, for the measured description and answer heights. The
    // category row and the time rows are one 16-point line each.
    struct HistoryRows {
        double answerY = 0;
        double submitTimeY = 0;
        double answerTimeY = 0;
        double lineY = 0;
        double height = 0;
    };
    static constexpr double kHistoryLine = 16.0;
    static constexpr double kHistoryGap = 2.0;
    static constexpr double kDescriptionY = 5.0 + kHistoryLine + kHistoryGap;
    static HistoryRows historyRows(double descriptionHeight, double answerHeight);

    // The submission table's height while the keyboard is up, by the height
    // of the phone's screen.
    static double typingTableHeight(double screenHeight);
    // Whether opening a category scrolls its row to the top (short screens).
    static bool scrollsOpenRowToTop(double screenHeight);

    // The page a pager of pages width wide rests on at offset x.
    static int pageAt(double offsetX, double width);

    // The refresh header's "last update" line for a refresh at when: the
    // time alone (the today pattern) for a refresh of today's date, else the
    // date with it.
    static QString lastUpdateText(const QDateTime& when, const QDateTime& now);

    // What the answer to a submission tells the user.
    enum class Submitted { Success, ErrorCode, NetworkError };
    struct SubmitOutcome {
        Submitted kind = Submitted::NetworkError;
        // The code for ErrorCode.
        QString code;
    };
    // A code other than "0" is the service's refusal, whatever the status;
    // anything else is a success only as a 200 answer holding a JSON object.
    static SubmitOutcome submissionOutcome(const platform::HttpRequest& request);
    // The toast's text for the outcome.
    static QString submissionToast(const SubmitOutcome& outcome);
};

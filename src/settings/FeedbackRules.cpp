/*
 * Holds the feedback screen's rules as static functions that keep no state between calls. One
 * group bounds and cleans the typed text, another turns measured heights and screen sizes into
 * positions, and the last reads a submission's answer. That reading takes two steps:
 * submissionOutcome() classifies the request, and submissionToast() turns the class into text.
 */
#include "settings/FeedbackRules.h"

#include "core/CFormat.h"
#include "core/XolUtils.h"
#include "platform/network/HttpRequest.h"
#include "platform/ui/Localized.h"

#include <QJsonDocument>
#include <cmath>

namespace {

bool isTrimmed(QChar c) {
    return c == u' ' || c == u'\'' || c == u'"' || c == u'\n' || c == u'\r' || c == u'\t';
}

constexpr double kShortScreen = 480.0;
constexpr double kMiddleScreen = 568.0;

} // namespace

const std::array<FeedbackRules::Category, FeedbackRules::kCategoryCount>&
FeedbackRules::categories() {
    // The array's length is fixed by kCategoryCount, so an added category needs the constant
    // raised too; a constant larger than the list would leave entries with null pointers.
    static const std::array<Category, kCategoryCount> list{{
        {"feedback_problem_list_internet", "settint_user_faceback_8.png"},
        {"feedback_problem_list_account", "settint_user_faceback_9.png"},
        {"feedback_problem_list_file", "settint_user_faceback_10.png"},
        {"feedback_problem_list_app", "settint_user_faceback_11.png"},
        {"feedback_problem_list_terminal", "settint_user_faceback_12.png"},
        {"feedback_problem_list_product", "settint_user_faceback_13.png"},
        {"feedback_problem_list_other", "settint_user_faceback_14.png"},
    }};
    return list;
}

// Text made only of trimmed characters gives an empty result: the first loop runs to the end and
// the second has nothing left to do.
QString FeedbackRules::trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool FeedbackRules::allowsEdit(int rangeLocation) {
    // Only the start of the range counts: 249 passes, 250 does not. A long paste at 249 therefore
    // passes too, and it takes cutToLimit() to bound the length.
    return rangeLocation < kMaxLength;
}

QString FeedbackRules::cutToLimit(const QString& text) {
    if (text.size() <= kMaxLength)
        return text;
    qsizetype keep = kMaxLength;
    // A character outside the basic plane is two units; cutting between them
    // would send half a character.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}

QString FeedbackRules::counterText(qsizetype length) {
    return QStringLiteral("%1/%2").arg(length).arg(kMaxLength);
}

FeedbackRules::Columns FeedbackRules::historyColumns(bool english, double screenWidth) {
    Columns c;
    c.valueX = english ? 137 : 95;
    c.captionWidth = english ? 102 : 60;
    // Leaves 20 at the right edge and drops any fraction: a 320-wide screen gives 163 in English
    // and 205 otherwise.
    c.valueWidth = std::trunc(screenWidth - c.valueX - 20);
    return c;
}

FeedbackRules::HistoryRows FeedbackRules::historyRows(double descriptionHeight,
                                                      double answerHeight) {
    HistoryRows r;
    // For a description 32 high and an answer 16 high, the rows start at 57, 75 and 93, the
    // divider lies at 115 and the height is 117.5.
    r.answerY = kDescriptionY + descriptionHeight + kHistoryGap;
    r.submitTimeY = r.answerY + answerHeight + kHistoryGap;
    r.answerTimeY = r.submitTimeY + kHistoryLine + kHistoryGap;
    r.lineY = r.answerTimeY + kHistoryLine + 6;
    r.height = r.lineY + 0.5 + 2;
    return r;
}

double FeedbackRules::typingTableHeight(double screenHeight) {
    // Both bounds are inclusive: 480 gives 115, 568 gives 205, and anything taller 310.
    if (screenHeight <= kShortScreen)
        return 115;
    if (screenHeight <= kMiddleScreen)
        return 205;
    return 310;
}

bool FeedbackRules::scrollsOpenRowToTop(double screenHeight) {
    return screenHeight <= kMiddleScreen;
}

int FeedbackRules::pageAt(double offsetX, double width) {
    if (width <= 0)
        return 0;
    // Rounds to the nearest page, counted from 0: at width 320, offset 159 is page 0 and 160 is
    // page 1. A plain int cast would round the small negative quotient at 159 up to 0 and give
    // page 1.
    return int(std::floor((offsetX - width / 2) / width)) + 1;
}

QString FeedbackRules::lastUpdateText(const QDateTime& when, const QDateTime& now) {
    const QString pattern =
        when.date() == now.date()
            ? platform::localized(QStringLiteral("feedback_refresh_view_today_format"))
            : QStringLiteral("yyyy-MM-dd HH:mm");
    return core::withText(platform::localized(QStringLiteral("feedback_refresh_view_last_update")),
                          when.toString(pattern));
}

FeedbackRules::SubmitOutcome
FeedbackRules::submissionOutcome(const platform::HttpRequest& request) {
    // The code is looked at before the status, so a refusal sent with an error status still shows
    // its own text.
    const QString code = XolUtils::getResponseError(request);
    if (!code.isNull() && code != QLatin1String("0"))
        return {Submitted::ErrorCode, code};
    // No code is no proof of success: an error page or a cut answer holds none.
    if (request.statusCode == 200 && QJsonDocument::fromJson(request.responseData).isObject())
        return {Submitted::Success, QString()};
    return {Submitted::NetworkError, QString()};
}

QString FeedbackRules::submissionToast(const SubmitOutcome& outcome) {
    switch (outcome.kind) {
    case Submitted::Success:
        return platform::localized(QStringLiteral("response_submit_problem_success"));
    case Submitted::ErrorCode:
        return XolUtils::errorCodeText(outcome.code);
    case Submitted::NetworkError:
        break;
    }
    return platform::localized(QStringLiteral("error_network_error"));
}

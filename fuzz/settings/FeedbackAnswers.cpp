// The feedback screen's peer answers: a history page read into the list the
// screen pages through, and a submission answer read into what the user is told.
//
// Input: one flags byte, then the answer's bytes.
//   bit 0  a submission answer instead of a history page
//   bit 1  an HTTP status other than 200
//   bit 2  the history page answers a load-more

#include "support/FuzzSupport.h"

#include "platform/network/HttpRequest.h"
#include "settings/FeedbackHistory.h"
#include "settings/FeedbackRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int flags = data[0];
    const QByteArray answer = fuzz::bytes(data + 1, size - 1);
    const int status = flags & 2 ? 500 : 200;
    if (flags & 1) {
        platform::HttpRequest request;
        request.tag = 2053;
        request.statusCode = status;
        request.responseData = answer;
        const FeedbackRules::SubmitOutcome outcome = FeedbackRules::submissionOutcome(request);
        fuzz::require(status == 200 || outcome.kind != FeedbackRules::Submitted::Success,
                      "only a 200 answer is a success");
        return 0;
    }
    FeedbackHistory history;
    history.problemArray.append(KivFeedBackIssueResp());
    history.problemTotal = 5;
    const FeedbackHistory::Query query =
        flags & 4 ? FeedbackHistory::Query::more(2) : FeedbackHistory::Query::refresh();
    if (query.loadMore)
        history.loadMoreSent();
    const FeedbackHistory::Ends ends = history.takeAnswer(query, status, answer);
    fuzz::require(!history.isLoadMore, "every answer ends the load-more");
    fuzz::require(history.problemTotal > 0, "only a positive total is taken");
    if (status != 200) {
        const auto own =
            query.loadMore ? FeedbackHistory::Ends::Footer : FeedbackHistory::Ends::Header;
        fuzz::require(ends == own && history.problemArray.size() == 1,
                      "a failed page ends its own indicator and changes no list");
        return 0;
    }
    if (flags & 4)
        fuzz::require(history.problemArray.size() >= 1, "a load-more keeps what was held");
    if (const std::optional<int> next = history.loadMorePosition())
        fuzz::require(*next == history.problemArray.size() + 1, "the next page follows the last");
    return 0;
}

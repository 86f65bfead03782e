#pragma once

#include "api/records/KivFeedBackIssueResp.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <optional>

// The feedback history as the screen pages through it: the reports held in
// the order received, the total the service last gave, and whether a
// load-more query is outstanding. A refresh answer replaces the reports, a
// load-more answer adds to them.
class FeedbackHistory {
public:
    // Which pull indicators an answer ends.
    enum class Ends { Header, Footer, Both };

    QList<KivFeedBackIssueResp> problemArray;
    // 0 until an answer gives a positive total.
    qint64 problemTotal = 0;
    bool isLoadMore = false;

    // Where the next load-more query starts; none while every report the
    // service counted is held.
    std::optional<int> loadMorePosition() const;
    // A load-more query went out.
    void loadMoreSent() { isLoadMore = true; }

    // The answer to a history query: only a 200 answer changes the list (its
    // error code is not read); any answer ends the outstanding load-more.
    Ends takeAnswer(int httpStatus, const QByteArray& body);
    // The query failed or could not go out.
    Ends takeFailure();

    // Adds the answer's reports after those held; a positive "total" becomes
    // the known total.
    void parseNetLoadDic(const QVariantMap& answer);
};

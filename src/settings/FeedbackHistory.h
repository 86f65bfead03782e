#pragma once

#include "api/records/KivFeedBackIssueResp.h"
#include "settings/FeedbackRules.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <optional>

// The feedback history as the screen pages through it: the reports held in
// the order received, the total the service last gave, and whether a
// load-more query is outstanding. A refresh answer replaces the reports, a
// load-more answer adds to them. A refresh and a load-more can be out at
// once and answer in either order: each query travels with its answer
// (Query), so each answer is read as the answer to its own query.
class FeedbackHistory {
public:
    // Which pull indicators an answer ends.
    enum class Ends { Header, Footer, Both };

    // What a query asked for.
    struct Query {
        // From 1.
        int position = 1;
        bool loadMore = false;

        static Query refresh() { return {FeedbackRules::kFirstPosition, false}; }
        static Query more(int position) { return {position, true}; }
        // As the request carries it to its answer.
        QVariantMap userInfo() const;
        // Null when the request carries no query.
        static std::optional<Query> fromUserInfo(const QVariantMap& userInfo);
    };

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
    // error code is not read); a load-more's answer ends the outstanding
    // load-more, and adds its reports only after those it was asked to follow
    // (a refresh answered meanwhile has replaced them).
    Ends takeAnswer(const Query& query, int httpStatus, const QByteArray& body);
    // The query failed.
    Ends takeFailure(const Query& query);
    // A query could not go out (no network): both indicators end.
    Ends takeFailure();

    // Adds the answer's reports after those held; a positive "total" becomes
    // the known total.
    void parseNetLoadDic(const QVariantMap& answer);
};

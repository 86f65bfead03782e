/*
 * Works out where the next page starts and applies each answer according to the query that asked
 * for it. A query is packed into a request's user info and read back from there, so the answer is
 * judged by its own position and kind, not by the current state. Both kinds of answer end in the
 * same parser, which only appends.
 */
#include "settings/FeedbackHistory.h"

#include "api/records/RecordValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

std::optional<int> FeedbackHistory::loadMorePosition() const {
    if (problemArray.size() >= problemTotal)
        return std::nullopt;
    // The total is the service's word; positions stay within what a query carries.
    if (problemArray.size() >= std::numeric_limits<int>::max())
        return std::nullopt;
    // Positions count from 1: with 10 reports held of 25, the next query starts at 11.
    return int(problemArray.size()) + 1;
}

namespace {
const QString kPosition = QStringLiteral("feedback_pos");
const QString kLoadMore = QStringLiteral("feedback_more");
} // namespace

QVariantMap FeedbackHistory::Query::userInfo() const {
    return {{kPosition, position}, {kLoadMore, loadMore}};
}

std::optional<FeedbackHistory::Query>
FeedbackHistory::Query::fromUserInfo(const QVariantMap& userInfo) {
    // Both keys must be present, since toInt() and toBool() would turn a missing one into 0 or
    // false.
    if (!userInfo.contains(kPosition) || !userInfo.contains(kLoadMore))
        return std::nullopt;
    return Query{userInfo.value(kPosition).toInt(), userInfo.value(kLoadMore).toBool()};
}

FeedbackHistory::Ends FeedbackHistory::takeAnswer(const Query& query, int httpStatus,
                                                  const QByteArray& body) {
    if (httpStatus != 200)
        return takeFailure(query);
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QVariantMap answer = doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
    if (query.loadMore) {
        isLoadMore = false;
        // A query for position 11 fits only while 10 reports are held. If a refresh has left 4,
        // the next would be 5 and this answer is dropped.
        if (query.position == problemArray.size() + 1)
            parseNetLoadDic(answer);
        return Ends::Footer;
    }
    // Cleared here because the parser appends; the old reports would otherwise stay in front of
    // the new ones.
    problemArray.clear();
    parseNetLoadDic(answer);
    return Ends::Header;
}

FeedbackHistory::Ends FeedbackHistory::takeFailure(const Query& query) {
    if (!query.loadMore)
        return Ends::Header;
    isLoadMore = false;
    return Ends::Footer;
}

FeedbackHistory::Ends FeedbackHistory::takeFailure() {
    isLoadMore = false;
    return Ends::Both;
}

void FeedbackHistory::parseNetLoadDic(const QVariantMap& answer) {
    const qint64 total = records::leadingInt64(records::textAt(answer, QStringLiteral("total")));
    // Without a positive total the last known one stays, and the list is still read.
    if (total > 0)
        problemTotal = total;
    const QVariant list = answer.value(QStringLiteral("list"));
    if (list.typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant& entry : list.toList())
        problemArray.append(KivFeedBackIssueResp(entry.toMap()));
}

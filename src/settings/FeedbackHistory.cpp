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
    return int(problemArray.size()) + 1;
}

FeedbackHistory::Ends FeedbackHistory::takeAnswer(int httpStatus, const QByteArray& body) {
    if (httpStatus != 200)
        return takeFailure();
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QVariantMap answer = doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
    if (isLoadMore) {
        parseNetLoadDic(answer);
        isLoadMore = false;
        return Ends::Footer;
    }
    problemArray.clear();
    parseNetLoadDic(answer);
    return Ends::Header;
}

FeedbackHistory::Ends FeedbackHistory::takeFailure() {
    isLoadMore = false;
    return Ends::Both;
}

void FeedbackHistory::parseNetLoadDic(const QVariantMap& answer) {
    const qint64 total = records::leadingInt64(records::textAt(answer, QStringLiteral("total")));
    if (total > 0)
        problemTotal = total;
    const QVariant list = answer.value(QStringLiteral("list"));
    if (list.typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant& entry : list.toList())
        problemArray.append(KivFeedBackIssueResp(entry.toMap()));
}

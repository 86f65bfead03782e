#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class QXmlStreamReader;

// One item of the user's feedback history.
class KivFeedBackIssueResp {
public:
    QString issueClass;      // category the user chose
    QString issueMiaoShu;    // the user's description
    QString issueDafu;       // the maker's answer
    QString issueTiJiaoTime; // submitted, as sent
    QString issueHuiFuTime;  // answered, as sent; "" when not answered

    // Every field without a value.
    KivFeedBackIssueResp() = default;
    // Reads one entry of the history answer. No answer yet (missing, null or
    // "") shows the table's "not answered" text; no answer time as "".
    explicit KivFeedBackIssueResp(const QVariantMap& dic);

    // "[class,description,answer,submitted,answered]".
    QString description() const;

    // The XML form of the history: <root><list><problem>...</problem></list></root>.
    // None for absent, empty or unreadable bytes; otherwise the items that name
    // a category and a description, possibly none.
    static std::optional<QList<KivFeedBackIssueResp>> parseXmlData(const QByteArray& data);
    // Reads the element the reader stands on (and consumes it): an item when it
    // is a <problem> with children whose category and description are not empty.
    static std::optional<KivFeedBackIssueResp> parseXml(QXmlStreamReader& reader);
};

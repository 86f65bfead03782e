/*
 * Turns the feedback history into records by two routes: from a map, key by key, or from XML,
 * where parseXmlData() walks the root and its <list> elements and hands each <problem> to
 * parseXml(). The routes treat gaps differently. The map route keeps an entry with no category or
 * description and fills in a "not answered" text; the XML route drops such an entry and fills in
 * no text.
 */
#include "api/records/KivFeedBackIssueResp.h"

#include "api/records/RecordValue.h"
#include "api/records/RecordXml.h"
#include "core/WeLog.h"
#include "platform/ui/Localized.h"

#include <QXmlStreamReader>

using records::shownText;

KivFeedBackIssueResp::KivFeedBackIssueResp(const QVariantMap& dic)
    : issueClass(records::plainTextAt(dic, "problemClass"))
    , issueMiaoShu(records::plainTextAt(dic, "problem"))
    , issueDafu(records::plainTextAt(dic, "feedback"))
    , issueTiJiaoTime(records::plainTextAt(dic, "submit_time"))
    , issueHuiFuTime(records::plainTextAt(dic, "reply_time")) {
    // Shown until the maker answers.
    if (issueDafu.isEmpty())
        issueDafu = platform::localized("feedback_not_answered");
    // isEmpty() also holds for null, so this turns a missing reply time into a non-null "".
    if (issueHuiFuTime.isEmpty())
        issueHuiFuTime = QStringLiteral("");
}

QString KivFeedBackIssueResp::description() const {
    // One arg() call fills all five places in a single pass, so a "%2" typed by the user stays as
    // typed. Chained calls would replace it.
    return QStringLiteral("[%1,%2,%3,%4,%5]")
        .arg(shownText(issueClass), shownText(issueMiaoShu), shownText(issueDafu),
             shownText(issueTiJiaoTime), shownText(issueHuiFuTime));
}

std::optional<KivFeedBackIssueResp> KivFeedBackIssueResp::parseXml(QXmlStreamReader& reader) {
    if (!reader.isStartElement())
        return std::nullopt;
    const bool isProblem = reader.name() == QLatin1String("problem");
    if (!isProblem) {
        // Consumes the element with its children, so the caller's next read lands on the sibling
        // and not inside this one.
        reader.skipCurrentElement();
        return std::nullopt;
    }
    KivFeedBackIssueResp item;
    // The description sits in a child named like its parent, <problem> within <problem>. The outer
    // one is already open here, so "problem" in this table means the inner one.
    const bool hasChildren = records::readTextFields<KivFeedBackIssueResp>(
        reader, item,
        {{QLatin1String("problemClass"), &KivFeedBackIssueResp::issueClass},
         {QLatin1String("problem"), &KivFeedBackIssueResp::issueMiaoShu},
         {QLatin1String("feedback"), &KivFeedBackIssueResp::issueDafu},
         {QLatin1String("submit_time"), &KivFeedBackIssueResp::issueTiJiaoTime},
         {QLatin1String("reply_time"), &KivFeedBackIssueResp::issueHuiFuTime}},
        "unknown tag: %1");
    if (!hasChildren || reader.hasError() || item.issueClass.isEmpty() ||
        item.issueMiaoShu.isEmpty())
        return std::nullopt;
    return item;
}

std::optional<QList<KivFeedBackIssueResp>>
KivFeedBackIssueResp::parseXmlData(const QByteArray& data) {
    if (data.isEmpty()) {
        WELOG("invalid param. data: %1", records::shownData(data));
        return std::nullopt;
    }
    QXmlStreamReader reader(data);
    // Steps onto the root element, whose name is not checked.
    if (!reader.readNextStartElement())
        return std::nullopt;

    QList<KivFeedBackIssueResp> items;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("list")) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("problem")) {
                if (auto item = parseXml(reader))
                    items.append(*item);
            } else {
                WELOG("Unknown tag: %1", reader.name().toString());
                reader.skipCurrentElement();
            }
        }
    }
    // The loop above ends at the root's end tag. Reading on to the end of the data brings out
    // errors behind it, and any error discards the items already collected.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return std::nullopt;
    return items;
}

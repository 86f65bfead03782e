#include "api/records/KivFeedBackIssueResp.h"

#include "api/records/RecordValue.h"
#include "core/WeLog.h"

#include <QXmlStreamReader>

namespace {
QString shown(const QString& s) {
    return s.isNull() ? QStringLiteral("(null)") : s;
}

QString dataText(const QByteArray& data) {
    return data.isNull() ? QStringLiteral("(null)")
                         : QStringLiteral("<%1>").arg(QString::fromLatin1(data.toHex(' ')));
}

// Shown until the maker answers.
const QString kNoAnswerYet = QStringLiteral("未答复");

// The element's text, "" for an empty element (never without a value).
QString elementText(QXmlStreamReader& reader) {
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

KivFeedBackIssueResp::KivFeedBackIssueResp(const QVariantMap& dic)
    : issueClass(records::plainTextAt(dic, "problemClass"))
    , issueMiaoShu(records::plainTextAt(dic, "problem"))
    , issueDafu(records::plainTextAt(dic, "feedback"))
    , issueTiJiaoTime(records::plainTextAt(dic, "submit_time"))
    , issueHuiFuTime(records::plainTextAt(dic, "reply_time")) {
    if (issueDafu.isEmpty())
        issueDafu = kNoAnswerYet;
    if (issueHuiFuTime.isEmpty())
        issueHuiFuTime = QStringLiteral("");
}

QString KivFeedBackIssueResp::description() const {
    return QStringLiteral("[%1,%2,%3,%4,%5]")
        .arg(shown(issueClass), shown(issueMiaoShu), shown(issueDafu), shown(issueTiJiaoTime),
             shown(issueHuiFuTime));
}

std::optional<KivFeedBackIssueResp> KivFeedBackIssueResp::parseXml(QXmlStreamReader& reader) {
    if (!reader.isStartElement())
        return std::nullopt;
    const bool isProblem = reader.name() == QLatin1String("problem");
    if (!isProblem) {
        reader.skipCurrentElement();
        return std::nullopt;
    }
    KivFeedBackIssueResp item;
    bool hasChildren = false;
    while (reader.readNextStartElement()) {
        hasChildren = true;
        const QString name = reader.name().toString();
        QString KivFeedBackIssueResp::*field = nullptr;
        if (name == QLatin1String("problemClass"))
            field = &KivFeedBackIssueResp::issueClass;
        else if (name == QLatin1String("problem"))
            field = &KivFeedBackIssueResp::issueMiaoShu;
        else if (name == QLatin1String("feedback"))
            field = &KivFeedBackIssueResp::issueDafu;
        else if (name == QLatin1String("submit_time"))
            field = &KivFeedBackIssueResp::issueTiJiaoTime;
        else if (name == QLatin1String("reply_time"))
            field = &KivFeedBackIssueResp::issueHuiFuTime;

        if (field) {
            item.*field = elementText(reader);
        } else {
            WELOG("unknown tag: %1", name);
            reader.skipCurrentElement();
        }
    }
    if (!hasChildren || reader.hasError() || item.issueClass.isEmpty() ||
        item.issueMiaoShu.isEmpty())
        return std::nullopt;
    return item;
}

std::optional<QList<KivFeedBackIssueResp>>
KivFeedBackIssueResp::parseXmlData(const QByteArray& data) {
    if (data.isEmpty()) {
        WELOG("invalid param. data: %1", dataText(data));
        return std::nullopt;
    }
    QXmlStreamReader reader(data);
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
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return std::nullopt;
    return items;
}

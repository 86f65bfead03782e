/*
 * Builds a history row in two steps. The constructor creates the labels and places them as if each
 * text took one line; updateCell() then fills in a report, measures the description and the
 * answer, and moves what lies below them. The vertical positions come from
 * FeedbackRules::historyRows(), and the cell takes its own height from the same result. Texts must
 * be set before measuring, and measuring must come before placing.
 */
#include "settings/FeedbackProblemTableCell.h"

#include "api/records/KivFeedBackIssueResp.h"
#include "core/Env.h"
#include "core/XolUtils.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "settings/FeedbackRules.h"

namespace {

constexpr double kLineHeight = FeedbackRules::kHistoryLine;
constexpr double kRowGap = FeedbackRules::kHistoryGap;
constexpr double kX = FeedbackProblemTableCell::kCaptionX;

double bottom(const QWidget* view) {
    return platform::frame(view).bottom();
}

// Worked out on each call from the current language and screen width, so the constructor and
// updateCell() share one source for the columns.
FeedbackRules::Columns columns() {
    return FeedbackRules::historyColumns(Env::isEnglish(), platform::mainScreenSize().width());
}

} // namespace

FeedbackProblemTableCell::FeedbackProblemTableCell(Style style, const QString& reuseIdentifier,
                                                   QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(SelectionStyle::None);
    const FeedbackRules::Columns c = columns();
    const double w = platform::mainScreenSize().width();

    m_circleImg =
        new platform::ImageView(platform::imageNamed(QStringLiteral("圆圈.png")), contentView());
    platform::setFrame(m_circleImg, QRectF(14, 8, 10, 10));

    // Inside the constructor this lambda hides the member caption(int). Captions get a line count
    // of 1, values get 0.
    auto caption = [this, &c](const char* key, double y) {
        platform::Label* label = makeLabel(platform::localized(QLatin1String(key)), 1);
        platform::setFrame(label, QRectF(kX, y, c.captionWidth, kLineHeight));
        return label;
    };
    auto value = [this, &c](double y) {
        platform::Label* label = makeLabel(QString(), 0);
        platform::setFrame(label, QRectF(c.valueX, y, c.valueWidth, kLineHeight));
        return label;
    };
    m_name1Lbl = caption("feedback_question_classification", 5);
    m_issueClassLbl = value(5);
    // Each row starts 2 below the bottom of the one before: 5 + 16 + 2 = 23, then 41, 59 and 77.
    // The 23 has to agree with FeedbackRules::kDescriptionY, because updateCell() leaves the
    // description where it is put here and computes the rows below from that constant.
    const double y2 = bottom(m_name1Lbl) + kRowGap;
    m_name2Lbl = caption("feedback_problem_description", y2);
    m_issueContentLbl = value(y2);
    const double y3 = bottom(m_issueContentLbl) + kRowGap;
    m_name3Lbl = caption("feedback_problem_answer", y3);
    m_issueDafuLbl = value(y3);
    const double y4 = bottom(m_issueDafuLbl) + kRowGap;
    m_name4Lbl = caption("feedback_problem_submit_time", y4);
    m_submitTimeLbl = value(y4);
    const double y5 = bottom(m_submitTimeLbl) + kRowGap;
    m_name5Lbl = caption("feedback_problem_answer_time", y5);
    m_dafuTimeLbl = value(y5);
    m_lineView = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line.png")),
                                         contentView());
    // With one-line rows the last one ends at 93, which puts the divider at 99. It starts at the
    // caption column and stops 20 short of the screen's right edge.
    platform::setFrame(m_lineView, QRectF(kX, bottom(m_dafuTimeLbl) + 6, w - kX - 20, 0.5));
}

platform::Label* FeedbackProblemTableCell::makeLabel(const QString& text, int lines) {
    auto* label = new platform::Label(text, contentView());
    label->setFont(platform::systemFont(12));
    label->setTextColor(Qt::black);
    label->setNumberOfLines(lines);
    return label;
}

// Rows count from 1, top to bottom, in the order the constructor places them; any other number
// gives null.
platform::Label* FeedbackProblemTableCell::caption(int row) const {
    switch (row) {
    case 1:
        return m_name1Lbl;
    case 2:
        return m_name2Lbl;
    case 3:
        return m_name3Lbl;
    case 4:
        return m_name4Lbl;
    case 5:
        return m_name5Lbl;
    default:
        return nullptr;
    }
}

void FeedbackProblemTableCell::updateCell(const KivFeedBackIssueResp* item) {
    if (!item)
        return;
    m_issueClassLbl->setText(item->issueClass);
    // The description and the answer are trimmed before they are measured, so line breaks at their
    // ends add no height.
    m_issueContentLbl->setText(FeedbackRules::trimmed(item->issueMiaoShu));
    m_issueDafuLbl->setText(FeedbackRules::trimmed(item->issueDafu));
    m_submitTimeLbl->setText(item->issueTiJiaoTime);
    m_dafuTimeLbl->setText(item->issueHuiFuTime);

    // Only the height changes; x, y and width stay as the constructor set them. The first two
    // captions and the category need no move either, as nothing above them grows.
    QRectF content = platform::frame(m_issueContentLbl);
    content.setHeight(XolUtils::getLabelHeight(m_issueContentLbl));
    platform::setFrame(m_issueContentLbl, content);

    const FeedbackRules::Columns c = columns();
    const double w = platform::mainScreenSize().width();
    // The answer is measured at the value width the row is about to get.
    platform::setFrame(m_issueDafuLbl, QRectF(c.valueX, 0, c.valueWidth, kLineHeight));
    // Measured only after the frame above has given the label its width; the y of 0 there is
    // temporary and is replaced once the rows are known.
    const double answerHeight = XolUtils::getLabelHeight(m_issueDafuLbl);
    const FeedbackRules::HistoryRows rows =
        FeedbackRules::historyRows(content.height(), answerHeight);
    // From here down each caption shares its value's y, so the pairs stay level however tall the
    // description and the answer are.
    platform::setFrame(m_name3Lbl, QRectF(kX, rows.answerY, c.captionWidth, kLineHeight));
    platform::setFrame(m_issueDafuLbl, QRectF(c.valueX, rows.answerY, c.valueWidth, answerHeight));
    platform::setFrame(m_name4Lbl, QRectF(kX, rows.submitTimeY, c.captionWidth, kLineHeight));
    platform::setFrame(m_submitTimeLbl,
                       QRectF(c.valueX, rows.submitTimeY, c.valueWidth, kLineHeight));
    platform::setFrame(m_name5Lbl, QRectF(kX, rows.answerTimeY, c.captionWidth, kLineHeight));
    platform::setFrame(m_dafuTimeLbl,
                       QRectF(c.valueX, rows.answerTimeY, c.valueWidth, kLineHeight));
    platform::setFrame(m_lineView, QRectF(kX, rows.lineY, w - kX - 20, 0.5));

    // Position and width are kept; only the height follows the rows, and updateGeometry() then
    // tells Qt's layout system that the cell's size needs looking at again.
    QRectF own = platform::frame(this);
    own.setHeight(rows.height);
    platform::setFrame(this, own);
    updateGeometry();
    update();
}

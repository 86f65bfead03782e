#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

class KivFeedBackIssueResp;

// One report of the feedback history: captions in the left column, the
// category, description, answer and the two times beside them. The
// description and the answer grow with their texts, and the cell sets its own
// height to end just below its divider; the table reads that as the row height.
class FeedbackProblemTableCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "historyCell";
    static constexpr double kCaptionX = 28.0;

    explicit FeedbackProblemTableCell(
        Style style = Style::Default,
        const QString& reuseIdentifier = QLatin1String(kReuseIdentifier),
        QWidget* parent = nullptr);

    // Shows the report and lays the cell out again; without one nothing changes.
    void updateCell(const KivFeedBackIssueResp* item);

    platform::Label* caption(int row) const;
    platform::Label* issueClassLbl() const { return m_issueClassLbl; }
    platform::Label* issueContentLbl() const { return m_issueContentLbl; }
    platform::Label* issueDafuLbl() const { return m_issueDafuLbl; }
    platform::Label* submitTimeLbl() const { return m_submitTimeLbl; }
    platform::Label* dafuTimeLbl() const { return m_dafuTimeLbl; }
    platform::ImageView* lineView() const { return m_lineView; }

private:
    platform::Label* makeLabel(const QString& text, int lines);

    QPointer<platform::ImageView> m_circleImg;
    QPointer<platform::Label> m_name1Lbl;
    QPointer<platform::Label> m_name2Lbl;
    QPointer<platform::Label> m_name3Lbl;
    QPointer<platform::Label> m_name4Lbl;
    QPointer<platform::Label> m_name5Lbl;
    QPointer<platform::Label> m_issueClassLbl;
    QPointer<platform::Label> m_issueContentLbl;
    QPointer<platform::Label> m_issueDafuLbl;
    QPointer<platform::Label> m_submitTimeLbl;
    QPointer<platform::Label> m_dafuTimeLbl;
    QPointer<platform::ImageView> m_lineView;
};

#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

#include <QPointer>

class FeedBackTableCellDelegate {
public:
    virtual ~FeedBackTableCellDelegate() = default;
    // The problem text, trimmed at both ends.
    virtual void onFeedBackCellSubmitedIssue(const QString& text) = 0;
    virtual void onFeedBackCellTextViewBeginEditing() = 0;
    virtual void onFeedBackCellTextViewDidEndEditing() = 0;
};

// The entry row under an open feedback category: a text box held to 250
// UTF-16 units with a live counter and a placeholder, and a submit button.
// The submitted text goes to the callback (not owned); giving up the keyboard
// afterwards reports the end of editing, so the screen hears of the
// submission while the category is still open.
class FeedBackTableCell : public platform::TableViewCell, public platform::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "IssueCell";

    explicit FeedBackTableCell(QWidget* parent = nullptr);
    ~FeedBackTableCell() override;

    void setCallback(FeedBackTableCellDelegate* callback) { m_callback = callback; }
    FeedBackTableCellDelegate* callback() const { return m_callback.get(); }

    // The submit button's action.
    void doSelectedInside();

    // TextViewDelegate
    void textViewDidBeginEditing(platform::TextView*) override;
    void textViewDidEndEditing(platform::TextView*) override;
    bool shouldChangeText(platform::TextView*, platform::TextRange range,
                          const QString& replacement) override;
    void textViewDidChange(platform::TextView*) override;

    platform::TextView* textInputView() const { return m_textInputView; }
    platform::Button* submitBtn() const { return m_submitBtn; }
    platform::Label* promtyLbl() const { return m_promtyLbl; }
    platform::Label* sumLbl() const { return m_sumLbl; }

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::TextView> m_textInputView;
    QPointer<platform::Button> m_submitBtn;
    QPointer<platform::Label> m_promtyLbl;
    QPointer<platform::Label> m_sumLbl;
    QPointer<platform::View> m_sumLblBg;
    platform::DelegateRef<FeedBackTableCellDelegate> m_callback;
};

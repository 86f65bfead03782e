#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QPointer>

// Told when a clear button has emptied its text field.
class jovDeleteButtonDelegate {
public:
    virtual ~jovDeleteButtonDelegate() = default;
    virtual void OnDeleteBtnClick(platform::TextField* textField) = 0;
};

// The clear button at the right end of a text field, inside it: 40 x 50 points, visible
// exactly while its field is being edited; a tap empties the field, hides the
// button and tells the delegate. The parent view, which must be the view
// holding the field, holds the button.
class JovDeleteButton : public platform::Button {
    Q_OBJECT
public:
    static constexpr float kDefaultXOffset = 15.0f;
    static constexpr double kWidth = 40.0;
    static constexpr double kHeight = 50.0;

    JovDeleteButton(platform::TextField* textField, QWidget* parentView,
                    float xOffset = kDefaultXOffset);

    jovDeleteButtonDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(jovDeleteButtonDelegate* delegate) { m_delegate = delegate; }
    platform::TextField* textField() const { return m_textField; }

    void showOrHide(bool hidden);
    void setShowHidden();

private:
    void onDeleteBtnClick();

    platform::DelegateRef<jovDeleteButtonDelegate> m_delegate;
    QPointer<platform::TextField> m_textField;
    // The field's own right margin, and the width the shown button covers.
    int m_fieldRightMargin = 0;
    int m_coveredWidth = 0;
};

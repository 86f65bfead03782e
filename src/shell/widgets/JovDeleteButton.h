#pragma once

#include "shell/widgets/StateButton.h"

#include <QPointer>

#include <QLineEdit>

// Told when a clear button has emptied its text field.
class jovDeleteButtonDelegate {
public:
    virtual ~jovDeleteButtonDelegate() = default;
    virtual void OnDeleteBtnClick(QLineEdit* textField) = 0;
};

// The clear button at the right end of a text field: 40 x 50 points, visible
// exactly while its field is being edited; a tap empties the field, hides the
// button and tells the delegate. The parent view holds it; it sits in the
// parent's coordinates, which must be those of the field's frame.
class JovDeleteButton : public StateButton {
    Q_OBJECT
public:
    static constexpr float kDefaultXOffset = 15.0f;
    static constexpr qreal kWidth = 40.0;
    static constexpr qreal kHeight = 50.0;

    JovDeleteButton(QLineEdit* textField, QWidget* parentView, float xOffset = kDefaultXOffset);

    jovDeleteButtonDelegate* delegate() const { return m_delegate; }
    void setDelegate(jovDeleteButtonDelegate* delegate) { m_delegate = delegate; }
    QLineEdit* textField() const { return m_textField; }

    void showOrHide(bool hidden);
    void setShowHidden();

private:
    void onDeleteBtnClick();

    jovDeleteButtonDelegate* m_delegate = nullptr;
    QPointer<QLineEdit> m_textField;
};

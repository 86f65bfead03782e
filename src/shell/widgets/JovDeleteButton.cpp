#include "shell/widgets/JovDeleteButton.h"

#include "shell/widgets/WidgetSupport.h"

#include <QApplication>
#include <QLineEdit>

JovDeleteButton::JovDeleteButton(QLineEdit* textField, QWidget* parentView, float xOffset)
    : StateButton(parentView)
    , m_textField(textField) {
    setFocusPolicy(Qt::NoFocus);
    if (textField) {
        const QRectF field = WidgetSupport::frame(textField);
        const float x = float(field.x()) + float(field.width()) - xOffset;
        const float y = float(field.y()) + (float(field.height()) - float(kHeight)) / 2.0f;
        WidgetSupport::setFrame(this, QRectF(x, y, kWidth, kHeight));
    }
    setBackgroundImage(WidgetSupport::imageNamed(QStringLiteral("delete_button")));
    connect(this, &QAbstractButton::clicked, this, &JovDeleteButton::onDeleteBtnClick);

    // Beginning and ending an edit is a change of the keyboard focus; a typed
    // character is a user edit of the field. Text set in code is no edit.
    connect(qApp, &QApplication::focusChanged, this, [this] { setShowHidden(); });
    if (textField)
        connect(textField, &QLineEdit::textEdited, this, [this] { setShowHidden(); });
    setShowHidden();
}

void JovDeleteButton::showOrHide(bool hidden) {
    setHidden(hidden);
}

void JovDeleteButton::setShowHidden() {
    const bool editing = m_textField && m_textField->hasFocus();
    setHidden(!editing);
}

void JovDeleteButton::onDeleteBtnClick() {
    if (m_textField)
        m_textField->setText(QString());
    setHidden(true);
    if (m_delegate)
        m_delegate->OnDeleteBtnClick(m_textField);
}

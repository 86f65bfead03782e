#include "shell/widgets/JovDeleteButton.h"

#include "platform/ui/Images.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

JovDeleteButton::JovDeleteButton(platform::TextField* textField, QWidget* parentView, float xOffset)
    : platform::Button(Type::Custom, parentView)
    , m_textField(textField) {
    if (textField) {
        const QRectF field = platform::frame(textField);
        const float right = float(field.x()) + float(field.width());
        // The button stays inside its field: at the usual offset it would reach
        // 25 points past the field's end, off the edge of a screen-wide field.
        const float x = std::min(right - xOffset, right - float(kWidth));
        const float y = float(field.y()) + (float(field.height()) - float(kHeight)) / 2.0f;
        platform::setFrame(this, QRectF(double(x), double(y), kWidth, kHeight));
        m_fieldRightMargin = textField->textMargins().right();
        m_coveredWidth = int(std::ceil(right - x));
    }
    setBackgroundImage(platform::imageNamed(QStringLiteral("delete_button")));
    platform::addSubview(parentView, this);
    connect(this, &platform::Button::touchUpInside, this, &JovDeleteButton::onDeleteBtnClick);

    // Every field's begin, change and end re-evaluate the button, whichever
    // field it was: only its own field's editing state counts.
    auto& notifications = platform::TextFieldNotifications::instance();
    connect(&notifications, &platform::TextFieldNotifications::textDidChange, this,
            [this] { setShowHidden(); });
    connect(&notifications, &platform::TextFieldNotifications::textDidBeginEditing, this,
            [this] { setShowHidden(); });
    connect(&notifications, &platform::TextFieldNotifications::textDidEndEditing, this,
            [this] { setShowHidden(); });
    setShowHidden();
}

void JovDeleteButton::showOrHide(bool hidden) {
    // Without a parent view the button would become a window of its own.
    if (parentWidget())
        setHidden(hidden);
    // Typed text stops short of the button instead of running under it; once
    // the button goes the text has the whole field again, so a text that
    // fits shows from its first letter.
    if (m_textField) {
        QMargins margins = m_textField->textMargins();
        const int right =
            hidden ? m_fieldRightMargin : std::max(m_fieldRightMargin, m_coveredWidth);
        if (margins.right() != right) {
            margins.setRight(right);
            m_textField->setTextMargins(margins);
        }
    }
}

void JovDeleteButton::setShowHidden() {
    showOrHide(!(m_textField && m_textField->isEditing()));
}

void JovDeleteButton::onDeleteBtnClick() {
    if (m_textField)
        m_textField->setText(QString());
    setHidden(true);
    if (jovDeleteButtonDelegate* delegate = m_delegate.get())
        delegate->OnDeleteBtnClick(m_textField);
}

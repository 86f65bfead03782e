#include "shell/widgets/JovDeleteButton.h"

#include "platform/ui/Images.h"
#include "platform/ui/View.h"

JovDeleteButton::JovDeleteButton(platform::TextField* textField, QWidget* parentView, float xOffset)
    : platform::Button(Type::Custom, parentView)
    , m_textField(textField) {
    if (textField) {
        const QRectF field = platform::frame(textField);
        const float x = float(field.x()) + float(field.width()) - xOffset;
        const float y = float(field.y()) + (float(field.height()) - float(kHeight)) / 2.0f;
        platform::setFrame(this, QRectF(double(x), double(y), kWidth, kHeight));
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

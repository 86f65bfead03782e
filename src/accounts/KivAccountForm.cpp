/*
 * Builds the shared pieces of the account forms and holds the behaviour of their masked password
 * field. The make functions create a widget under the given parent, style it and return it; apart
 * from the password row, the caller sets the frame. The password functions keep no state of their
 * own: whether the text is masked is read from the field each time.
 */
#include "accounts/KivAccountForm.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

#include <QMouseEvent>

namespace KivAccountForm {

namespace {
const QColor kRim(214, 226, 236);
const QColor kPlaceholder(160, 172, 184);
// What a line field keeps free on both sides of its text together.
constexpr double kFieldTextMargins = 6.0;
} // namespace

void Backdrop::mousePressEvent(QMouseEvent* event) {
    // Ends editing in whichever field has it. Accepting the event then keeps the touch from being
    // passed on to the parent widget.
    platform::endEditing(this);
    event->accept();
}

platform::View* makeCard(QWidget* parent) {
    auto* card = new platform::View(parent);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(12);
    card->setBorder(1, kRim);
    return card;
}

platform::View* makeSeparator(QWidget* parent) {
    auto* line = new platform::View(parent);
    line->setBackgroundColor(kRim);
    return line;
}

platform::TextField* makeField(const QString& placeholder, QWidget* parent) {
    auto* field = new platform::TextField(parent);
    field->setPlaceholderText(placeholder);
    field->setTextColor(platform::theme::fieldTextColor());
    field->setPlaceholderColor(kPlaceholder);
    field->setFont(platform::systemFont(16));
    return field;
}

// Call it after the field has its frame, text margins, placeholder and font, since all of them go
// into the measurement; it does not run again by itself when one of them changes.
void fitToPlaceholder(platform::TextField* field) {
    // The room the field draws its text in, inside its own margins.
    const QMargins margins = field->textMargins();
    const double room =
        platform::frame(field).width() - margins.left() - margins.right() - kFieldTextMargins;
    field->setFont(platform::Label::fittingFont(field->placeholderText(), field->font(),
                                                kSmallestFieldFont, room));
}

platform::Label* makeNote(const QString& text, QWidget* parent) {
    return platform::makeLabel(text, parent, platform::systemFont(14),
                               platform::theme::formNoteTextColor(), Qt::AlignHCenter, 0);
}

PasswordRow makePasswordRow(const QString& placeholder, QWidget* row, double width) {
    PasswordRow out;
    // In a row 300 wide the eye starts at 300 - 28 - 12 = 260. The field starts at 16 and is 260 -
    // 28 - 16 = 216 wide, which leaves the clear button's room between the two.
    const double eyeX = width - kEyeSize - 12;
    out.field = makeField(placeholder, row);
    out.field->setSecureTextEntry(true);
    platform::setFrame(out.field,
                       QRectF(kFieldInset, 0, eyeX - kClearButtonRoom - kFieldInset, kRowHeight));
    out.eye = new platform::Button(platform::Button::Type::Custom, row);
    out.eye->setBackgroundImage(platform::imageNamed(QStringLiteral("eye_off")));
    platform::setFrame(out.eye, QRectF(eyeX, (kRowHeight - kEyeSize) / 2, kEyeSize, kEyeSize));
    // Must follow setFrame above, because the fitting font depends on the field's width.
    fitToPlaceholder(out.field);
    return out;
}

void toggleMask(platform::TextField* field, platform::Button* eye) {
    // A field that is masked now is about to show its text. The value is taken before the field
    // changes, so the picture and the new state come from the same answer.
    const bool show = field->isSecureTextEntry();
    eye->setBackgroundImage(
        platform::imageNamed(show ? QStringLiteral("eye_on") : QStringLiteral("eye_off")));
    field->setSecureTextEntry(!show);
    field->resignFirstResponder();
}

bool applyMaskedEdit(platform::TextField* field, platform::TextRange range,
                     const QString& replacement) {
    if (!field->isSecureTextEntry())
        return true;
    // The edit is applied to the real text, not to the mask: typing "d" at the end of "abc" sets
    // "abcd". The false returned next stops the field from applying the same edit a second time.
    field->setText(platform::applyEdit(field->text(), range, replacement));
    return false;
}

} // namespace KivAccountForm

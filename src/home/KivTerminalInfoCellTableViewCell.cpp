/*
 * Switches a speed-limit row between showing the limit and editing it. The constructor builds both
 * sets of views in the same space and starts in the showing state; the edit and save handlers swap
 * which set is visible, keep bIsEdit in step and then tell callBack. The caller fills the labels
 * and the field, and sets the left margin through setLayoutConst.
 */
#include "home/KivTerminalInfoCellTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"

namespace {

platform::Button* textButton(QWidget* parent, const char* key) {
    return platform::makeTitleButton(parent, platform::localized(QLatin1String(key)),
                                     platform::systemFont(14), QColor(), QColor(),
                                     platform::Button::Type::System);
}

} // namespace

KivTerminalInfoCellTableViewCell::KivTerminalInfoCellTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
    QWidget* content = contentView();
    platform::setBackgroundColor(content, Qt::white);
    nameLbl = new platform::Label(content);
    nameLbl->setFont(platform::systemFont(14));
    speedLbl = new platform::Label(content);
    speedLbl->setFont(platform::systemFont(14));
    speedLbl->setTextAlignment(Qt::AlignRight);
    inputValueField = new platform::TextField(content);
    inputValueField->setFont(platform::systemFont(14));
    inputValueField->setBorderStyle(platform::TextField::BorderStyle::RoundedRect);
    inputValueField->setKeyboardType(platform::TextField::KeyboardType::NumberPad);
    inputValueField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    inputValueField->setTextAlignment(Qt::AlignRight);
    // Return in the field therefore comes to this cell's textFieldShouldReturn, not to the page's.
    inputValueField->setDelegate(this);
    inputValueKBLbl = new platform::Label(QStringLiteral("KB/s"), content);
    inputValueKBLbl->setFont(platform::systemFont(14));
    editBtn = textButton(content, "terminal_limit_edit");
    saveBtn = textButton(content, "terminal_limit_save");
    connect(editBtn, &platform::Button::touchUpInside, this, [this] { onCellEditButtonClick(); });
    connect(saveBtn, &platform::Button::touchUpInside, this, [this] { onCellSaveButtonClick(); });

    // This start has to match bIsEdit being false: each handler returns early on that flag, so a
    // visible save button would do nothing here.
    platform::setHidden(inputValueField, true);
    platform::setHidden(inputValueKBLbl, true);
    platform::setHidden(saveBtn, true);
    saveBtn->setEnabled(false);
}

// Edit and save share one frame, and the speed label shares its space with the field and its unit,
// because one set is hidden at a time. With w = 375 and a left margin of 17, right is 313: the
// name covers 17 to 193, the speed 201 to 309, the field 201 to 277, the unit 279 to 313 and the
// button 315 to 371.
void KivTerminalInfoCellTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = platform::bounds(contentView()).width();
    const double buttonW = 56;
    const double right = w - buttonW - 6;
    platform::setFrame(editBtn, QRectF(right + 2, 10, buttonW, 30));
    platform::setFrame(saveBtn, QRectF(right + 2, 10, buttonW, 30));
    platform::setFrame(
        nameLbl, QRectF(layoutConstraintForLeft, 16, right - 120 - layoutConstraintForLeft, 17));
    platform::setFrame(speedLbl, QRectF(right - 112, 16, 108, 17));
    platform::setFrame(inputValueKBLbl, QRectF(right - 34, 16, 34, 17));
    platform::setFrame(inputValueField, QRectF(right - 112, 10, 76, 30));
}

void KivTerminalInfoCellTableViewCell::setNameLblText(const QString& text) {
    nameLbl->setText(text);
}

void KivTerminalInfoCellTableViewCell::setSpeedLblText(const QString& text) {
    speedLbl->setText(text);
}

void KivTerminalInfoCellTableViewCell::setLayoutConst(int left) {
    layoutConstraintForLeft = left;
    layoutConstraintForLeft2 = left;
    // Called directly so that the new margin takes effect at once instead of at the next layout.
    layoutSubviews();
}

void KivTerminalInfoCellTableViewCell::onCellEditButtonClick() {
    if (bIsEdit)
        return;
    platform::setHidden(editBtn, true);
    editBtn->setEnabled(false);
    platform::setHidden(saveBtn, false);
    saveBtn->setEnabled(true);
    platform::setHidden(speedLbl, true);
    platform::setHidden(inputValueField, false);
    platform::setHidden(inputValueKBLbl, false);
    inputValueField->becomeFirstResponder();
    bIsEdit = true;
    // Told last, so the delegate finds the row already in edit mode when it scrolls.
    if (callBack)
        callBack->terminalInfoCellDidEditBtnClick(this);
}

void KivTerminalInfoCellTableViewCell::onCellSaveButtonClick() {
    if (!bIsEdit)
        return;
    platform::setHidden(saveBtn, true);
    saveBtn->setEnabled(false);
    platform::setHidden(editBtn, false);
    editBtn->setEnabled(true);
    inputValueField->resignFirstResponder();
    platform::setHidden(inputValueField, true);
    platform::setHidden(inputValueKBLbl, true);
    platform::setHidden(speedLbl, false);
    bIsEdit = false;
    // Stored before the delegate call, which reads it. The text is not checked here, and the row
    // has left edit mode even if the page then rejects the value.
    textString = inputValueField->text();
    if (callBack)
        callBack->terminalInfoCellDidSaveBtnClick(this);
}

// Return closes the keyboard but leaves the row in edit mode; the limit is handed over by the save
// button.
bool KivTerminalInfoCellTableViewCell::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}

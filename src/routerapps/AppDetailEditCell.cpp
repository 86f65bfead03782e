/*
 * Lays out one table row that carries two looks at once and switches between them by hiding
 * widgets. The constructor places both sets over the same right-hand space, wires the two buttons
 * and starts in the display look. A press first changes the look and then tells callBack, so the
 * delegate finds the row already switched. The typed text is neither checked nor stored here; the
 * owner reads it through fieldEdit().
 */
#include "routerapps/AppDetailEditCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

namespace {

platform::Button* smallButton(QWidget* parent, const char* titleKey) {
    return platform::makeOutlinedButton(parent, platform::localized(QLatin1String(titleKey)),
                                        platform::systemFont(14), platform::theme::barColor(), 4);
}

} // namespace

// The frames are computed from `width` here and not again, so a row of another width needs a new
// cell.
AppDetailEditCell::AppDetailEditCell(double width, QWidget* parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget* content = contentView();
    m_lineImage = new platform::View(content);
    m_lineImage->setCornerRadius(2);
    platform::setFrame(m_lineImage, QRectF(15, 13, 4, 18));
    m_fieldName = new platform::Label(content);
    m_fieldName->setFont(platform::systemFont(15));
    m_fieldName->setTextColor(Qt::black);
    platform::setFrame(m_fieldName, QRectF(27, 0, width - 27 - 170, kRowHeight));

    // The right-hand parts are measured back from this edge: with a width of 320 it is 305, so
    // both buttons span 255 to 305 and the speed label 145 to 245.
    const double right = width - 15;
    m_editBtn = smallButton(content, "terminal_limit_edit");
    platform::setFrame(m_editBtn, QRectF(right - 50, 8, 50, 28));
    m_speedLbl = new platform::Label(content);
    m_speedLbl->setFont(platform::systemFont(14));
    m_speedLbl->setTextColor(platform::theme::secondaryTextColor());
    m_speedLbl->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    platform::setFrame(m_speedLbl, QRectF(right - 160, 0, 100, kRowHeight));

    m_saveBtn = smallButton(content, "terminal_limit_save");
    platform::setFrame(m_saveBtn, QRectF(right - 50, 8, 50, 28));
    m_kbsLbl = new platform::Label(QStringLiteral("KB/s"), content);
    m_kbsLbl->setFont(platform::systemFont(13));
    m_kbsLbl->setTextColor(platform::theme::secondaryTextColor());
    platform::setFrame(m_kbsLbl, QRectF(right - 92, 0, 36, kRowHeight));
    m_fieldEdit = new platform::TextField(content);
    m_fieldEdit->setFont(platform::systemFont(14));
    m_fieldEdit->setBorderStyle(platform::TextField::BorderStyle::RoundedRect);
    m_fieldEdit->setKeyboardType(platform::TextField::KeyboardType::DecimalPad);
    m_fieldEdit->setTextAlignment(Qt::AlignRight);
    m_fieldEdit->setDelegate(this);
    platform::setFrame(m_fieldEdit, QRectF(right - 162, 8, 68, 28));

    auto* line = new platform::ImageView(platform::imageNamed("splite_line"), content);
    platform::setFrame(line, QRectF(0, kRowHeight - 0.5, width, 0.5));

    // Qt runs directly connected slots in the order of their connection, so these run before a
    // handler that the owner later adds to saveBtn().
    connect(m_editBtn, &platform::Button::touchUpInside, this, [this] { onEditBtnPress(); });
    connect(m_saveBtn, &platform::Button::touchUpInside, this, [this] { onSaveBtnPress(); });
    setEditLook(false);
}

void AppDetailEditCell::setEditLook(bool edit) {
    platform::setHidden(m_speedLbl, edit);
    platform::setHidden(m_editBtn, edit);
    platform::setHidden(m_fieldEdit, !edit);
    platform::setHidden(m_kbsLbl, !edit);
    platform::setHidden(m_saveBtn, !edit);
}

// The field's own hidden flag serves as the state, so there is no separate mode variable to keep
// in step with setEditLook().
bool AppDetailEditCell::isEditLook() const {
    return !m_fieldEdit->isHidden();
}

void AppDetailEditCell::onEditBtnPress() {
    setEditLook(true);
    if (callBack)
        callBack->AppDetailEditCellDidEditBtnClick(this);
}

void AppDetailEditCell::onSaveBtnPress() {
    setEditLook(false);
    m_fieldEdit->resignFirstResponder();
    if (callBack)
        callBack->AppDetailEditCellDidSaveBtnClick(this);
}

// Return just puts the keyboard away: the row stays in its edit look and nothing is saved.
bool AppDetailEditCell::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}

void AppDetailEditCell::textFieldDidBeginEditing(platform::TextField*) {
    platform::setHidden(m_saveBtn, false);
    platform::setHidden(m_editBtn, true);
}

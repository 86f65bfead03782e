/*
 * Builds a row from a label, a button over it and a delete button, and turns their touches into a
 * background colour and calls to the row's delegate. A touch down paints the pressed colour;
 * lifting inside or dragging off the button restores the resting one and reports the row as
 * chosen, while a cancelled touch only restores it. The delegate is looked up at each report, and
 * with none set the report is dropped.
 */
#include "accounts/ACDableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"

namespace {

const QColor kRest(246, 246, 246);
const QColor kPressed(231, 235, 244);
constexpr double kTextInset = 15.0;

} // namespace

ACDableViewCell::ACDableViewCell(QWidget* parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kIdentifier), parent) {
    setBackgroundColor(kRest);
    accountLbl = new platform::Label(contentView());
    accountLbl->setFont(platform::systemFont(15));
    accountLbl->setTextColor(platform::theme::fieldTextColor());

    // Created after the label, so it is stacked above it and receives the touches on the text.
    btn = new platform::Button(platform::Button::Type::Custom, contentView());
    btn->setAdjustsImageWhenHighlighted(false);
    connect(btn, &platform::Button::touchDown, this, [this] { doSelectedOutside(); });
    connect(btn, &platform::Button::touchUpInside, this, [this] { doSelectedInside(); });
    connect(btn, &platform::Button::touchDragExit, this, [this] { doSelectedInside(); });
    // A touch the table takes over for a scroll chooses nothing.
    connect(btn, &platform::Button::touchCancel, this, [this] { restLook(); });

    deleteBtn = new platform::Button(platform::Button::Type::Custom, contentView());
    deleteBtn->setImage(platform::imageNamed(QStringLiteral("login_account_delete")));
    connect(deleteBtn, &platform::Button::touchUpInside, this,
            [this] { onCellDeleteButtonClick(); });
}

ACDableViewCell::~ACDableViewCell() {
    m_callBack = nullptr;
}

void ACDableViewCell::setAccountLblText(const QString& text) {
    accountLbl->setText(text);
}

void ACDableViewCell::restLook() {
    setBackgroundColor(kRest);
}

void ACDableViewCell::doSelectedOutside() {
    setBackgroundColor(kPressed);
}

void ACDableViewCell::doSelectedInside() {
    // The look is restored before the delegate is called, so the row is at rest whatever the
    // delegate does with the list.
    restLook();
    if (ACDableViewCellDelegate* delegate = m_callBack.get())
        delegate->selectedWith(this);
}

void ACDableViewCell::onCellDeleteButtonClick() {
    if (ACDableViewCellDelegate* delegate = m_callBack.get())
        delegate->deleteBtnClickOnAutoShowCell(this);
}

void ACDableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = width();
    const double h = height();
    // In a row 320 wide the label takes x 15 to 280, the choosing button 0 to 280 and the delete
    // button 280 to 320, so the two buttons never overlap.
    platform::setFrame(accountLbl, QRectF(kTextInset, 0, w - kTextInset - kDeleteWidth, h));
    platform::setFrame(btn, QRectF(0, 0, w - kDeleteWidth, h));
    platform::setFrame(deleteBtn, QRectF(w - kDeleteWidth, 0, kDeleteWidth, h));
}

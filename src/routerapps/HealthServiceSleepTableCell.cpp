/*
 * Draws one row of the sleep schedule and sends its changes. setData fills the row from a period
 * and keeps that period, and the switch, delete and detail handlers then act on it. Requests go
 * out through the borrowed client. A request that went out puts up the screen's overlay, which
 * this class does not take down again. layoutSubviews places the views from the row's current
 * width.
 */
#include "routerapps/HealthServiceSleepTableCell.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/HealthSleepEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewController.h"
#include "routerapps/HealthSleepDays.h"
#include "shell/Dialog.h"

namespace {

// The delete button and its side margin take 64 + 15 = 79, which fits into kControlRoom's 80, so
// it stays clear of the detail area and the texts.
constexpr double kSide = 15.0;
constexpr double kDeleteWidth = 64.0;
constexpr double kDeleteHeight = 30.0;
// Room at the right for the switch or the delete button.
constexpr double kControlRoom = 80.0;

} // namespace

HealthServiceSleepTableCell::HealthServiceSleepTableCell(const QString& reuseIdentifier,
                                                         QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent) {
    QWidget* content = contentView();
    // Made first so that it lies beneath the labels added later. Their touches are switched off
    // below, so a tap on the time or the weekdays lands on this button.
    detailBtn = new platform::Button(content);
    connect(detailBtn, &platform::Button::touchUpInside, this, [this] { onDetailBtnPress(); });

    timeLbl = new platform::Label(content);
    timeLbl->setFont(platform::systemFont(24));
    repeatTitleLbl = new platform::Label(content);
    repeatTitleLbl->setFont(platform::systemFont(13));
    repeatTitleLbl->setTextColor(platform::theme::secondaryTextColor());
    repeatLbl = new platform::Label(content);
    repeatLbl->setFont(platform::systemFont(13));
    repeatLbl->setTextColor(platform::theme::secondaryTextColor());
    countdownLbl = new platform::Label(content);
    countdownLbl->setFont(platform::systemFont(12));
    countdownLbl->setTextColor(platform::theme::barColor());
    countdownLbl->setText(QStringLiteral(""));
    for (platform::Label* label :
         {timeLbl.data(), repeatTitleLbl.data(), repeatLbl.data(), countdownLbl.data()})
        platform::setUserInteractionEnabled(label, false);

    enableSwc = new platform::Switch(content);
    connect(enableSwc, &platform::Switch::valueChanged, this,
            [this](bool on) { enableSwitchChanged(on); });
    deleteBtn = new platform::Button(content);
    deleteBtn->setTitle(platform::localized(QStringLiteral("health_sleep_delete_item")));
    deleteBtn->setTitleFont(platform::systemFont(14));
    deleteBtn->setTitleColor(Qt::white);
    deleteBtn->setBackgroundColor(platform::theme::destructiveColor());
    deleteBtn->setCornerRadius(4);
    deleteBtn->setHidden(true);
    connect(deleteBtn, &platform::Button::touchUpInside, this, [this] { onDeleteClick(); });

    // The names start after the title's own width.
    repeatLblMarginLeft =
        kRepeatMarginExtra +
        platform::Label::textSize(platform::localized(QStringLiteral("health_sleep_repeat")),
                                  repeatTitleLbl->font())
            .width();
}

void HealthServiceSleepTableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = width();
    const double textWidth = std::max(0.0, w - kSide - kControlRoom);
    platform::setFrame(detailBtn, QRectF(0, 0, w - kControlRoom, kRowHeight));
    platform::setFrame(timeLbl, QRectF(kSide, 8, textWidth, 32));
    // The title runs from kSide up to where the names begin. With a title 30 wide,
    // repeatLblMarginLeft is 62 and this frame is 47 wide, which leaves 17 free before the names.
    platform::setFrame(repeatTitleLbl, QRectF(kSide, 42, repeatLblMarginLeft - kSide, 18));
    platform::setFrame(
        repeatLbl,
        QRectF(repeatLblMarginLeft, 42, std::max(0.0, w - kControlRoom - repeatLblMarginLeft), 18));
    platform::setFrame(countdownLbl, QRectF(kSide, 62, textWidth, 18));
    platform::setFrame(enableSwc, QRectF(w - kSide - platform::Switch::kWidth,
                                         (kRowHeight - platform::Switch::kHeight) / 2,
                                         platform::Switch::kWidth, platform::Switch::kHeight));
    platform::setFrame(deleteBtn, QRectF(w - kSide - kDeleteWidth, (kRowHeight - kDeleteHeight) / 2,
                                         kDeleteWidth, kDeleteHeight));
}

void HealthServiceSleepTableCell::setData(const std::shared_ptr<HealthSleepEntity>& entity) {
    m_entity = entity;
    if (!entity) {
        timeLbl->setText(QStringLiteral(""));
        repeatTitleLbl->setText(QStringLiteral(""));
        repeatLbl->setText(QStringLiteral(""));
        enableSwc->setOn(false);
        return;
    }
    enableSwc->setOn(entity->isEnable());
    timeLbl->setText(HealthSleepDays::timeSpan(*entity));
    const QString days = entity->repeat_day();
    repeatTitleLbl->setText(platform::localized(HealthSleepDays::rowTitleKey(days)));
    repeatLbl->setText(HealthSleepDays::rowNames(
        days, [](const QString& key) { return platform::localized(key); }));
    countdownLbl->setText(entity->countdownStr());
}

void HealthServiceSleepTableCell::showProgressIfSent(bool sent) {
    if (sent && popView && parentVC)
        popView->showProgress(parentVC);
}

void HealthServiceSleepTableCell::enableSwitchChanged(bool on) {
    if (!m_entity)
        return;
    // The switch stands for the period at once; the router's word comes with
    // the screen's next read. A change that could not even go leaves the
    // period as it was.
    m_entity->setIsEnable(on);
    // The body is built after the flag was changed, so it is made from the new state. Without a
    // client nothing is sent, and the branch below undoes the change just as for a request that
    // could not go.
    const bool sent = api && api->healthSleepItemModify(m_entity->getModifyEnableDic());
    if (!sent) {
        m_entity->setIsEnable(!on);
        enableSwc->setOn(!on, true);
    }
    showProgressIfSent(sent);
}

void HealthServiceSleepTableCell::onDeleteClick() {
    if (!m_entity)
        return;
    // The row stays in the list for now. It goes when the screen has read the schedule again after
    // the router's answer.
    showProgressIfSent(api &&
                       api->healthSleepItemDelete({{QStringLiteral("id"), m_entity->itemId()}}));
}

// Hands over the very period this row holds, not a copy, so what the editor writes into it is
// visible here too. The delegate may already be gone, hence the check.
void HealthServiceSleepTableCell::onDetailBtnPress() {
    if (HealthSleepClickDelegate* d = delegate.get())
        d->gotoEditWithEntity(m_entity);
}

#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

class Dialog;
class HealthSleepEntity;
class VuzAvuruzApi;

namespace platform {
class Button;
class Label;
class Switch;
class ViewController;
} // namespace platform

// Asked by a sleep period row to open the editor on its period.
class HealthSleepClickDelegate {
public:
    virtual ~HealthSleepClickDelegate() = default;
    virtual void gotoEditWithEntity(const std::shared_ptr<HealthSleepEntity>& entity) = 0;
};

// One period of the Wi-Fi sleep schedule in the health screen's list: its time
// span, its weekdays, the time left until it starts and its switch (a delete
// button in the screen's delete mode). The row sends through the screen's
// client under the screen's overlay; the answers go to the screen, which
// reads the schedule again. It borrows client, overlay and screen: they may go
// first.
class HealthServiceSleepTableCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 88.0;
    // The weekday names start this far after the width of the title in front.
    static constexpr double kRepeatMarginExtra = 32.0;

    explicit HealthServiceSleepTableCell(const QString& reuseIdentifier = QString(),
                                         QWidget* parent = nullptr);

    QPointer<platform::Switch> enableSwc;
    QPointer<platform::Button> deleteBtn;
    QPointer<platform::Label> timeLbl;
    QPointer<platform::Label> repeatLbl;
    QPointer<platform::Label> repeatTitleLbl;
    QPointer<platform::Label> countdownLbl;
    // The area that opens the editor.
    QPointer<platform::Button> detailBtn;
    platform::DelegateRef<HealthSleepClickDelegate> delegate;
    QPointer<VuzAvuruzApi> api;
    QPointer<Dialog> popView;
    QPointer<platform::ViewController> parentVC;
    double repeatLblMarginLeft = 0;

    std::shared_ptr<HealthSleepEntity> mEntity() const { return m_entity; }
    // Shows the period; none empties the texts and turns the switch off.
    void setData(const std::shared_ptr<HealthSleepEntity>& entity);

    void enableSwitchChanged(bool on);
    void onDeleteClick();
    void onDetailBtnPress();

protected:
    void layoutSubviews() override;

private:
    // The overlay over the screen once a request went out.
    void showProgressIfSent(bool sent);

    std::shared_ptr<HealthSleepEntity> m_entity;
};

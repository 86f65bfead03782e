#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewController.h"
#include "routerapps/SleepWheelFade.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <mutex>

class Dialog;
class HealthSleepEntity;
class QTimer;
class VuzAvuruzApi;

namespace platform {
class Button;
class Label;
class View;
} // namespace platform

// Adds a Wi-Fi sleep period or changes one: start and end time on four wheels
// (hour and minute each) and the weekdays it repeats on. It works on the very
// period it is given (the weekday buttons write into it at once) and leaves
// once the router has taken it; the health screen reads the schedule again.
class HealthServiceEditSleepViewController : public platform::ViewController,
                                             public ConnectionDelegate,
                                             public platform::PickerViewDataSource,
                                             public platform::PickerViewDelegate {
    Q_OBJECT
public:
    // The wheels in their order: start hour, start minute, end hour, end minute.
    enum Wheel { StartHour = 0, StartMinute, EndHour, EndMinute };

    explicit HealthServiceEditSleepViewController(QObject* parent = nullptr);
    ~HealthServiceEditSleepViewController() override;

    // From the opener, before the push: the period (none adds a new one) and
    // the schedule's entries as the health answer gave them.
    void setMEntity(const std::shared_ptr<HealthSleepEntity>& entity);
    std::shared_ptr<HealthSleepEntity> mEntity() const;
    void setSleepList(const QVariantList& list);
    QVariantList sleepList() const;

    // The time buttons, wheel containers and wheels, by Wheel.
    QList<QPointer<platform::Button>> timeBtns;
    QList<QPointer<platform::View>> wheelViews;
    QList<QPointer<platform::PickerView>> pickers;
    // Sunday .. Saturday.
    QList<QPointer<platform::Button>> dayBtns;
    QPointer<platform::Label> repeatLbl;
    QPointer<platform::Label> tomorrowLbl;

    QStringList pickerDataH;
    QStringList pickerDataM;
    int repeatCount = 0;
    SleepWheelFade fade;
    QPointer<QTimer> timer;
    Dialog* popView = nullptr;
    VuzAvuruzApi* api = nullptr;

    void saveBtnPress();
    void dayBtnPress(int day);
    void onViewBackPress();
    void setData();
    void setTomorrowShowHide();
    void setRepeatStr();
    void timerFire();

    int numberOfRows(platform::PickerView* picker, int component) override;
    QString titleForRow(platform::PickerView* picker, int row, int component) override;
    void didSelectRow(platform::PickerView* picker, int row, int component) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

protected:
    void loadView() override;

private:
    int wheelOf(const platform::PickerView* picker) const;
    const QStringList& listOf(int wheel) const;
    void leave();

    mutable std::mutex m_lock;
    std::shared_ptr<HealthSleepEntity> m_entity;
    QVariantList m_sleepList;
};

/*
 * Edits one sleep period with four time wheels and a row of day buttons, then sends it through the
 * api. loadView builds the widgets, viewDidLoad fills the wheels and starts the fade timer, and
 * setData copies the period into the widgets each time the view is about to appear. After that the
 * button titles hold the chosen times until saveBtnPress writes them to the record, while day
 * changes reach the record at once. Back and a successful save both close the screen through
 * leave.
 */
#include "routerapps/HealthServiceEditSleepViewController.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/HealthSleepEntity.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "routerapps/HealthSleepDays.h"
#include "routerapps/SleepEditRules.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QTimer>

namespace {

constexpr double kSide = 15.0;
constexpr double kWheelWidth = 60.0;
constexpr double kColonWidth = 12.0;
constexpr double kWheelHeight = 172.0;
constexpr double kTimeHeight = 50.0;
constexpr double kDayGap = 6.0;
constexpr double kDaySize = 36.0;

} // namespace

HealthServiceEditSleepViewController::HealthServiceEditSleepViewController(QObject* parent)
    : ViewController(parent) {}

HealthServiceEditSleepViewController::~HealthServiceEditSleepViewController() = default;

// The lock guards the pointer, not the record behind it. The record stays shared with whoever
// passed it in, so edits made here are seen there too.
void HealthServiceEditSleepViewController::setMEntity(
    const std::shared_ptr<HealthSleepEntity>& entity) {
    std::lock_guard lock(m_lock);
    m_entity = entity;
}

std::shared_ptr<HealthSleepEntity> HealthServiceEditSleepViewController::mEntity() const {
    std::lock_guard lock(m_lock);
    return m_entity;
}

void HealthServiceEditSleepViewController::setSleepList(const QVariantList& list) {
    std::lock_guard lock(m_lock);
    m_sleepList = list;
}

// Returns a copy, so the caller can walk the list without holding the lock.
QVariantList HealthServiceEditSleepViewController::sleepList() const {
    std::lock_guard lock(m_lock);
    return m_sleepList;
}

void HealthServiceEditSleepViewController::loadView() {
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    platform::setFrame(root, QRectF(0, 0, w, screen.height()));

    auto* bar = new platform::TitleBar(
        root, platform::localized(QStringLiteral("health_sleep_edit_title")));
    bar->showBackButton();
    bar->setRightButtonTitle(platform::localized(QStringLiteral("health_sleep_save")));
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onViewBackPress(); });
    connect(bar, &platform::TitleBar::rightClicked, this, [this] { saveBtnPress(); });

    double y = platform::TitleBar::kHeight + 14;
    const double half = w / 2;
    for (int side = 0; side < 2; ++side) {
        auto* caption = platform::makeLabel(
            platform::localized(side == 0 ? QStringLiteral("health_sleep_start_time")
                                          : QStringLiteral("health_sleep_end_time")),
            root, platform::systemFont(15), platform::theme::secondaryTextColor(),
            Qt::AlignHCenter);
        platform::setFrame(caption, QRectF(side * half, y, half, 20));
    }
    y += 24;
    const double wheelsTop = y;
    // A group is two wheels and a colon, 2 * 60 + 12 = 132 wide, centred in its half of the
    // screen. At a width of 375 each half is 187.5, so the wheels start at 27.75, 99.75, 215.25
    // and 287.25.
    const double group = 2 * kWheelWidth + kColonWidth;
    for (int wheel = 0; wheel < SleepWheelFade::kWheels; ++wheel) {
        // Wheels 0 and 1 belong to the start time, 2 and 3 to the end time; the even ones are
        // hours. timeBtns, wheelViews and pickers are all filled in this order and share the
        // index.
        const int side = wheel / 2;
        const double x =
            side * half + (half - group) / 2 + (wheel % 2) * (kWheelWidth + kColonWidth);
        // The button shows the value under its wheel, which lies over it
        // nearly transparent while at rest.
        auto* button = new platform::Button(root);
        button->setTitleFont(platform::systemFont(34));
        button->setTitleColor(Qt::black);
        platform::setFrame(button, QRectF(x, wheelsTop + (kWheelHeight - kTimeHeight) / 2,
                                          kWheelWidth, kTimeHeight));
        // The button only displays a value; turning is left to the picker above it.
        platform::setUserInteractionEnabled(button, false);
        timeBtns.append(button);
        if (wheel % 2 == 0) {
            auto* colon = platform::makeLabel(QStringLiteral(":"), root, platform::systemFont(30),
                                              Qt::black, Qt::AlignHCenter);
            platform::setFrame(colon, QRectF(x + kWheelWidth, wheelsTop + (kWheelHeight - 40) / 2,
                                             kColonWidth, 40));
        }
    }
    tomorrowLbl = platform::makeLabel(platform::localized(QStringLiteral("health_sleep_next_day")),
                                      root, platform::systemFont(12), platform::rgb(255, 147, 38),
                                      Qt::AlignHCenter);
    // Below the wheels, which would cover it while they turn.
    platform::setFrame(tomorrowLbl, QRectF(half, wheelsTop + kWheelHeight + 2, half, 18));
    // A second loop, because later children of the same parent are stacked higher: the wheels have
    // to lie over the buttons and colons made before them.
    for (int wheel = 0; wheel < SleepWheelFade::kWheels; ++wheel) {
        const QRectF place = platform::frame(timeBtns[wheel]);
        // The fade sets the alpha of this container, not of the picker inside it.
        auto* container =
            new platform::View(QRectF(place.x(), wheelsTop, kWheelWidth, kWheelHeight), root);
        auto* picker = new platform::PickerView(container);
        platform::setFrame(picker, QRectF(0, 0, kWheelWidth, kWheelHeight));
        wheelViews.append(container);
        pickers.append(picker);
    }
    y = wheelsTop + kWheelHeight + 26;
    auto* line = new platform::View(QRectF(0, y, w, 0.5), root);
    line->setBackgroundColor(platform::theme::separatorColor());
    y += 12;
    auto* repeatTitle = platform::makeLabel(
        platform::localized(QStringLiteral("health_sleep_repeat")), root, platform::systemFont(15));
    platform::setFrame(repeatTitle, QRectF(kSide, y, 110, 24));
    repeatLbl = platform::makeLabel(root, platform::systemFont(14),
                                    platform::theme::secondaryTextColor(), Qt::AlignRight);
    platform::setFrame(repeatLbl, QRectF(kSide + 80, y, w - 2 * kSide - 80, 24));
    y += 36;
    // The circles shrink when the row would not fit. With seven days, for example, a width of 300
    // gives (300 - 30 - 36) / 7, about 33.4, in place of 36.
    const double daySize =
        std::min(kDaySize,
                 (w - 2 * kSide - (HealthSleepDays::kDays - 1) * kDayGap) / HealthSleepDays::kDays);
    const double daysWidth =
        HealthSleepDays::kDays * daySize + (HealthSleepDays::kDays - 1) * kDayGap;
    for (int day = 0; day < HealthSleepDays::kDays; ++day) {
        auto* button = new platform::Button(root);
        button->setTitle(platform::localized(QLatin1String(HealthSleepDays::kDayKeys[day])));
        button->setTitleFont(platform::systemFont(12));
        button->setTitleColor(Qt::black);
        button->setTitleColor(Qt::white, platform::Button::Selected);
        // The combined state is set as well, so that a selected day keeps its selected colours
        // while it is pressed.
        button->setTitleColor(Qt::white,
                              platform::Button::Selected | platform::Button::Highlighted);
        button->setBackgroundColor(platform::theme::groupedBackgroundColor());
        button->setBackgroundColor(platform::theme::barColor(), platform::Button::Selected);
        button->setBackgroundColor(platform::theme::barColor(),
                                   platform::Button::Selected | platform::Button::Highlighted);
        button->setCornerRadius(daySize / 2);
        platform::setFrame(
            button, QRectF((w - daysWidth) / 2 + day * (daySize + kDayGap), y, daySize, daySize));
        // The index is captured by value, since the loop variable is gone by the time of a press.
        // It is also the button's place in dayBtns.
        connect(button, &platform::Button::touchUpInside, this, [this, day] { dayBtnPress(day); });
        dayBtns.append(button);
    }
    setView(root);
}

void HealthServiceEditSleepViewController::viewDidLoad() {
    // The repeat count and both lists must be ready before reloadAllComponents, since numberOfRows
    // and titleForRow answer from them.
    repeatCount = SleepEditRules::kRepeatCount;
    pickerDataH = SleepEditRules::twoDigitList(SleepEditRules::kHours);
    pickerDataM = SleepEditRules::twoDigitList(SleepEditRules::kMinutes);
    for (auto& picker : pickers) {
        picker->setDelegate(this);
        picker->setDataSource(this);
        picker->reloadAllComponents();
    }
    // The wheels begin faint, as at rest, so the button values can be read through them.
    for (auto& container : wheelViews)
        platform::setAlpha(container, SleepWheelFade::kMinAlpha);
    timer = platform::makeRepeatingTimer(SleepWheelFade::kTickMs, this, [this] { timerFire(); });
    timer->start();
    popView = new Dialog(this);
    api = new VuzAvuruzApi(this);
    // The api reports back to this object, and its callbacks hide popView, which therefore has to
    // exist before any request is sent.
    api->setCallBack(this);
}

// Without a period the screen edits a fresh record, so setData and the save can use mEntity
// without a null check. Because setData runs on each appearance, times turned but not yet saved
// give way to those in the record.
void HealthServiceEditSleepViewController::viewWillAppear(bool) {
    if (!mEntity())
        setMEntity(std::make_shared<HealthSleepEntity>());
    setData();
}

// Gives the index shared by the wheel arrays, or -1 for a picker that is not one of them. The
// picker callbacks check for -1 before they go on to listOf, which would treat it as a minute
// wheel.
int HealthServiceEditSleepViewController::wheelOf(const platform::PickerView* picker) const {
    for (int i = 0; i < pickers.size(); ++i)
        if (pickers[i] == picker)
            return i;
    return -1;
}

const QStringList& HealthServiceEditSleepViewController::listOf(int wheel) const {
    return wheel == StartHour || wheel == EndHour ? pickerDataH : pickerDataM;
}

void HealthServiceEditSleepViewController::setData() {
    const std::shared_ptr<HealthSleepEntity> item = mEntity();
    const QStringList times{item->start_h(), item->start_m(), item->end_h(), item->end_m()};
    // The four parts count only together: if just one is null, all four buttons are left blank and
    // no wheel is moved.
    const bool complete =
        std::none_of(times.begin(), times.end(), [](const QString& t) { return t.isNull(); });
    for (int wheel = 0; wheel < SleepWheelFade::kWheels; ++wheel) {
        timeBtns[wheel]->setTitle(complete ? times[wheel] : QStringLiteral(""));
        if (!complete)
            continue;
        // An odd value from the router shows but leaves its wheel where it is.
        const int row = SleepEditRules::rowForText(times[wheel], int(listOf(wheel).size()));
        if (row >= 0)
            pickers[wheel]->selectRow(row, 0, false);
    }
    // Has to follow the titles, because the next-day label is worked out from them.
    setTomorrowShowHide();
    const QList<bool> days = HealthSleepDays::selectedDays(item->repeat_day());
    // value() gives false for an index past the end, so a short list leaves the remaining days
    // unselected.
    for (int day = 0; day < dayBtns.size(); ++day)
        dayBtns[day]->setSelected(days.value(day));
    // Must come after the buttons are set: it reads them and writes the result back to the record,
    // so running it earlier would overwrite the period's days with the old selection.
    setRepeatStr();
}

// The list is repeated repeatCount times to make the wheel seem endless: 24 entries repeated 3
// times would give 72 rows.
int HealthServiceEditSleepViewController::numberOfRows(platform::PickerView* picker, int) {
    const int wheel = wheelOf(picker);
    return wheel < 0 ? 0 : int(listOf(wheel).size()) * repeatCount;
}

QString HealthServiceEditSleepViewController::titleForRow(platform::PickerView* picker, int row,
                                                          int) {
    const int wheel = wheelOf(picker);
    if (wheel < 0)
        return QString();
    // Asked while rows come into view: the wheel turns, so it shows fully.
    // The title is asked while the wheel paints inside its container's fade,
    // which must not change under that paint: the container follows a moment later.
    fade.titleRequested(wheel);
    QMetaObject::invokeMethod(
        this,
        [this, wheel] {
            // Checked again because a timer tick may have run since the call was queued. If the
            // fade has already dropped below its maximum, the alpha set by timerFire stands.
            if (fade.value(wheel) >= SleepWheelFade::kMaxAlpha)
                platform::setAlpha(wheelViews[wheel], SleepWheelFade::kMaxAlpha);
        },
        Qt::QueuedConnection);
    const QStringList& list = listOf(wheel);
    // The row counts through all the copies, so it is first turned into an index of the list;
    // value() gives an empty string if that index is out of range.
    return list.value(SleepEditRules::valueOfRow(row, int(list.size())));
}

void HealthServiceEditSleepViewController::didSelectRow(platform::PickerView* picker, int row,
                                                        int) {
    WELOG("didSelectRow");
    const int wheel = wheelOf(picker);
    if (wheel < 0)
        return;
    const QStringList& list = listOf(wheel);
    const int value = SleepEditRules::valueOfRow(row, int(list.size()));
    // The title is where the chosen time is kept: setTomorrowShowHide below and saveBtnPress later
    // read it from there.
    timeBtns[wheel]->setTitle(list.value(value));
    // Back to the middle copy, so the wheel spins on either way without an end.
    picker->selectRow(SleepEditRules::middleRow(value, int(list.size())), 0, false);
    setTomorrowShowHide();
}

// Each change carries both alphas of one wheel, so the value button and the wheel over it are
// updated in the same tick.
void HealthServiceEditSleepViewController::timerFire() {
    for (const SleepWheelFade::Change& change : fade.tick()) {
        platform::setAlpha(timeBtns[change.wheel], change.buttonAlpha);
        platform::setAlpha(wheelViews[change.wheel], change.containerAlpha);
    }
}

// Works from the button titles rather than the record, so the label follows the wheels before
// anything is saved.
void HealthServiceEditSleepViewController::setTomorrowShowHide() {
    tomorrowLbl->setHidden(
        !SleepEditRules::endsNextDay(timeBtns[StartHour]->title(), timeBtns[StartMinute]->title(),
                                     timeBtns[EndHour]->title(), timeBtns[EndMinute]->title()));
}

void HealthServiceEditSleepViewController::dayBtnPress(int day) {
    if (day < 0 || day >= dayBtns.size())
        return;
    dayBtns[day]->setSelected(!dayBtns[day]->isSelected());
    setRepeatStr();
}

// Rebuilds the whole day list from the buttons instead of changing one day, so the record and the
// summary text always come from the same selection. It needs the record that viewWillAppear
// provides.
void HealthServiceEditSleepViewController::setRepeatStr() {
    QList<bool> days;
    for (auto& button : dayBtns)
        days.append(button->isSelected());
    // The period takes the days at once, before any save.
    mEntity()->setRepeat_day(HealthSleepDays::repeatDay(days));
    repeatLbl->setText(HealthSleepDays::summary(
        days, [](const QString& key) { return platform::localized(key); }));
}

void HealthServiceEditSleepViewController::saveBtnPress() {
    const std::shared_ptr<HealthSleepEntity> item = mEntity();
    // The times go into the record before the check, since saveProblem examines the record
    // together with the other periods. A refused save therefore leaves the new times in it.
    item->setStart_h(timeBtns[StartHour]->title());
    item->setStart_m(timeBtns[StartMinute]->title());
    item->setEnd_h(timeBtns[EndHour]->title());
    item->setEnd_m(timeBtns[EndMinute]->title());
    const QString problem = SleepEditRules::saveProblem(*item, sleepList());
    // A null string means that nothing is wrong; otherwise it is the key of the text to show, and
    // no request is sent.
    if (!problem.isNull()) {
        Dialog::toastCenter(platform::localized(problem));
        return;
    }
    // An empty id marks a period that has not been stored yet, so it is added; one with an id is
    // modified.
    const bool sent = item->itemId().isEmpty() ? api->healthSleepItemAdd(item->getAddDic())
                                               : api->healthSleepItemModify(item->getModifyDic());
    // The progress is shown only when a request went out, because it is the answer callbacks that
    // take it down again.
    if (sent)
        popView->showProgress(this);
}

void HealthServiceEditSleepViewController::connectionSucessed(
    const platform::HttpRequest& request) {
    // Errors are handled before the tag is looked at, so an error answer to any request takes the
    // progress down and leaves the screen open.
    if (XolUtils::handleResponseError(request, true)) {
        popView->hideProgress();
        return;
    }
    // The save's answer can carry either of two tags, local or relayed. Another request's answer
    // is ignored and leaves the progress up.
    if (request.tag != RequestTag::kSleepItem.local &&
        request.tag != RequestTag::kSleepItem.relayed)
        return;
    popView->hideProgress();
    const QString answer = XolUtils::handleResponseString(request);
    // Without an answer text the screen stays open with the edited values still in place.
    if (answer.isNull())
        return;
    WELOG("str:%1", WeLog::maskAnswer(answer));
    leave();
}

// Only the progress goes away; the screen stays, so the same values can be sent again.
void HealthServiceEditSleepViewController::connectionFailed(const platform::HttpRequest&) {
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void HealthServiceEditSleepViewController::networkNotAvailable() {
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void HealthServiceEditSleepViewController::onViewBackPress() {
    leave();
}

void HealthServiceEditSleepViewController::leave() {
    // The timer is stopped before the pop, so that timerFire no longer touches the wheels of a
    // screen that is closing. deleteLater leaves its destruction to the event loop.
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

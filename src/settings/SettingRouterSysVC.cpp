/*
 * Runs one system action on the router, chosen by typeForSetting: it lays out the matching
 * picture, notes and button, asks for confirmation, sends the command and reports the result.
 * SettingRouterSysRules supplies the decisions as table rows, and this class applies them to
 * widgets, requests and timers. A press opens an alert tagged with its row, dismissing it with
 * confirm sends the command, and connectionSucessed() either finishes at once or starts a status
 * poll. The poll alternates between schedulePollTurn() and queryRouterStatus() until endPoll()
 * closes the screen. loadView() and viewDidLoad() must run before any of this.
 */
#include "settings/SettingRouterSysVC.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/SettingScreenKit.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

using Rules = SettingRouterSysRules;
using Action = Rules::Action;

constexpr double kPictureSize = 120.0;
constexpr double kPictureGap = 28.0;
constexpr double kPanelGap = 24.0;
constexpr double kSideInset = 24.0;
constexpr double kLabelGap = 8.0;
constexpr double kButtonHeight = 44.0;
constexpr double kButtonInset = 20.0;
constexpr double kButtonBottom = 36.0;
// A sized label's room beyond its text.
constexpr double kLabelSlack = 3.0;

// Each panel's labels by their text keys, in order.
struct PromptText {
    // A single panel bit, never a combination, since panel() and panelLabels() compare it for
    // equality.
    Rules::Panel which;
    QList<const char*> keys;
};
// The order here is the order on screen, because arrangePanels() walks the panels as loadView()
// appended them. The Format row shows two panels, and the restart notes stand above the format
// notes for that reason.
const PromptText kPromptTexts[] = {
    {Rules::PanelSleep, {"sys_sleep_note_1", "sys_sleep_note_2", "sys_sleep_note_3"}},
    {Rules::PanelWake, {"sys_wake_note_1"}},
    {Rules::PanelRestart, {"sys_restart_note_1", "sys_restart_note_2"}},
    {Rules::PanelReset, {"sys_reset_note_1", "sys_reset_note_2", "sys_reset_note_3"}},
    {Rules::PanelTurnOff, {"sys_turnoff_note_1"}},
    {Rules::PanelFormat, {"sys_format_note_1", "sys_format_note_2", "sys_format_note_3"}},
};

} // namespace

SettingRouterSysVC::SettingRouterSysVC(QObject* parent)
    : ViewController(parent) {}

SettingRouterSysVC::~SettingRouterSysVC() = default;

// Builds the panels of all actions, not just the current one, because the sleep or wake choice can
// change between appearances. Texts and images that depend on the row are left to
// layoutMainView().
void SettingRouterSysVC::loadView() {
    platform::TitleBar* bar = nullptr;
    m_root =
        settingkit::makeRoot(this, QString(), &bar, [this] { onSysSettingViewBackBtnClick(); });
    m_titleBar = bar;
    const QSizeF size = platform::frame(m_root).size();

    contentImg = new platform::ImageView(m_root);
    contentImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(contentImg, QRectF((size.width() - kPictureSize) / 2,
                                          platform::TitleBar::kHeight + kPictureGap, kPictureSize,
                                          kPictureSize));

    const double labelWidth = size.width() - 2 * kSideInset;
    for (const PromptText& entry : kPromptTexts) {
        Prompt prompt;
        prompt.which = entry.which;
        prompt.view = new platform::View(m_root);
        for (const char* key : entry.keys) {
            auto* label = new platform::Label(platform::localized(key), prompt.view);
            label->setFont(platform::systemFont(14));
            label->setTextColor(platform::theme::noteTextColor());
            label->setNumberOfLines(0);
            // The height the text needs at the panel's width, until the
            // screen sizes the labels of its own action.
            platform::setFrame(label, QRectF(0, 0, labelWidth, 20));
            // Measured only after the frame above has given the label its width, which decides how
            // many lines the text takes.
            platform::setFrame(
                label, QRectF(0, 0, labelWidth, XolUtils::getLabelHeight(label) + kLabelSlack));
            prompt.labels << label;
        }
        // Hidden until layoutMainView() shows the ones whose bit is set in the row.
        platform::setHidden(prompt.view, true);
        m_prompts << prompt;
    }

    settingButton = new platform::Button(platform::Button::Type::Custom, m_root);
    settingButton->setTitleFont(platform::systemFont(17));
    settingButton->setTitleColor(Qt::white);
    // Anchored to the bottom edge, independent of the panels: on a height of 667 it starts at 667
    // - 36 - 44 = 587.
    platform::setFrame(settingButton,
                       QRectF(kButtonInset, size.height() - kButtonBottom - kButtonHeight,
                              size.width() - 2 * kButtonInset, kButtonHeight));
    connect(settingButton, &platform::Button::clicked, this, [this] { onSettingButtonClick(); });
    setView(m_root);
}

// Null before loadView() has stored the title bar, so callers test the result.
platform::Label* SettingRouterSysVC::settingTitleLbl() const {
    return m_titleBar ? m_titleBar->titleLabel() : nullptr;
}

// Finds a panel by its single bit; a combined mask such as 4 | 32 = 36 matches no entry and gives
// null.
platform::View* SettingRouterSysVC::panel(Rules::Panel which) const {
    for (const Prompt& p : m_prompts)
        if (p.which == which)
            return p.view;
    return nullptr;
}

QList<platform::Label*> SettingRouterSysVC::panelLabels(Rules::Panel which) const {
    for (const Prompt& p : m_prompts)
        if (p.which == which)
            return p.labels;
    return {};
}

void SettingRouterSysVC::viewDidLoad() {
    popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
}

// Looked up anew on each call, so the sleep or wake row follows the status code of the moment.
// Code that must stay with an earlier choice uses the alert tag, the answer tag or m_pollAction
// instead.
const SettingRouterSysRules::Row* SettingRouterSysVC::currentRow() const {
    return Rules::rowFor(typeForSetting, Env::sharedEnv().routerStatusCode());
}

void SettingRouterSysVC::viewWillAppear(bool animated) {
    (void)animated;
    layoutMainView();
}

// Runs on every appearance, so it sets both the shown and the hidden panels instead of assuming a
// fresh screen. An action code without a row leaves the screen as it was.
void SettingRouterSysVC::layoutMainView() {
    const Rules::Row* row = currentRow();
    if (!row)
        return;
    m_row = row;
    const QString title = Rules::title(*row);
    if (platform::Label* label = settingTitleLbl())
        label->setText(title);
    settingButton->setTitle(title);
    // The button image names contain non-ASCII characters, so they have to be read as UTF-8 to
    // match.
    settingButton->setBackgroundImage(platform::imageNamed(QString::fromUtf8(row->buttonImage)));
    contentImg->setImage(platform::imageNamed(QString::fromUtf8(row->picture)));
    // For Format the mask is 4 | 32 = 36: 36 & 4 and 36 & 32 are non-zero, so those two panels
    // show, and 36 & 1 is 0, so the sleep panel stays hidden.
    for (const Prompt& p : m_prompts)
        platform::setHidden(p.view, !(row->panels & p.which));
    arrangePanels();
}

// Returns the labels viewDidAppear() measures again. The switch has no default, so the compiler
// can warn when a new Action is not handled.
QList<platform::Label*> SettingRouterSysVC::sizedLabelsOf(const Rules::Row& row) const {
    switch (row.action) {
    case Action::ShutDown:
        return panelLabels(Rules::PanelTurnOff);
    case Action::FactoryReset:
        return panelLabels(Rules::PanelReset);
    case Action::Wake:
        return panelLabels(Rules::PanelWake);
    case Action::Sleep:
        return panelLabels(Rules::PanelSleep);
    case Action::Restart:
        return panelLabels(Rules::PanelRestart);
    case Action::Format:
        // The restart panel shows too, with the heights it has.
        return panelLabels(Rules::PanelFormat);
    }
    return {};
}

// Measures the labels a second time now that the screen is up, then stacks the panels again, since
// changed heights move everything below them.
void SettingRouterSysVC::viewDidAppear(bool animated) {
    (void)animated;
    const Rules::Row* row = currentRow();
    if (!row)
        return;
    for (platform::Label* label : sizedLabelsOf(*row)) {
        QRectF f = platform::frame(label);
        f.setHeight(XolUtils::getLabelHeight(label) + kLabelSlack);
        platform::setFrame(label, f);
    }
    arrangePanels();
}

// Places the visible panels under the picture from the labels' current heights. It must therefore
// run after any change to a label height or to a panel's visibility.
void SettingRouterSysVC::arrangePanels() {
    const double width = platform::frame(m_root).width();
    double top = platform::frame(contentImg).bottom() + kPanelGap;
    for (const Prompt& p : m_prompts) {
        // A hidden panel is skipped before top advances, so it leaves no hole. isHidden() reflects
        // the panel's own flag, so this also works in viewWillAppear(), before the screen is
        // displayed.
        if (p.view->isHidden())
            continue;
        double y = 0;
        for (platform::Label* label : p.labels) {
            platform::setOrigin(label, QPointF(0, y));
            // Each label brings its gap along, the last one too, and that trailing gap separates
            // one panel from the next. Labels 20 and 37 high start at 0 and 28 and make the panel
            // 28 + 45 = 73 high.
            y += platform::frame(label).height() + kLabelGap;
        }
        platform::setFrame(p.view, QRectF(kSideInset, top, width - 2 * kSideInset, y));
        top += y;
    }
}

void SettingRouterSysVC::viewWillDisappear(bool animated) {
    (void)animated;
    if (!m_api)
        return;
    // Cancels by tag for all actions, local and relayed, without having to know which command is
    // under way. A running poll is not stopped here: its turns depend on m_polling alone.
    for (int tag : Rules::answerTags())
        m_api->cancelRequestWithTag(tag);
}

void SettingRouterSysVC::onSysSettingViewBackBtnClick() {
    settingkit::popWithoutAnimation(this);
}

void SettingRouterSysVC::onSettingButtonClick() {
    // Sleep or wake follows the status at this moment, whatever the layout showed.
    const Rules::Row* row = currentRow();
    if (!row)
        return;
    auto* alert = new platform::AlertView(
        platform::localized(row->alertTitleKey), platform::localized(row->alertMessageKey), this,
        platform::localized("prompt_cancel_text"), {platform::localized("prompt_confirm_text")});
    // The tag carries the chosen row across to didDismissWithButtonIndex(), which has no other
    // link to this press.
    alert->setTag(row->alertTag);
    alert->show();
}

// Left empty because the command is sent from didDismissWithButtonIndex() instead.
void SettingRouterSysVC::clickedButtonAtIndex(platform::AlertView* alert, int index) {
    (void)alert;
    (void)index;
}

void SettingRouterSysVC::didDismissWithButtonIndex(platform::AlertView* alert, int index) {
    // Cancel and confirm are the alert's two buttons, and only index 1, the confirm button, goes
    // on.
    if (index != 1)
        return;
    // Taken from the alert and not from currentRow(): if the status code changes while the alert
    // is open, tag 1003 still sends the sleep the user confirmed and not a wake.
    const Rules::Row* row = Rules::rowForAlertTag(alert->tag());
    if (!row)
        return;
    bool sent = false;
    switch (row->action) {
    case Action::ShutDown:
        sent = m_api->shutdownRouter();
        break;
    case Action::FactoryReset:
        sent = m_api->restoreRouter();
        break;
    case Action::Wake:
        sent = m_api->routerWakeUp();
        break;
    case Action::Sleep:
        sent = m_api->routerSleep();
        break;
    case Action::Restart:
        sent = m_api->restartRouter();
        break;
    case Action::Format:
        sent = m_api->formatRouterDisk();
        break;
    }
    // The overlay goes up only for a request that started. The callbacks take it down, or
    // endPoll() when the answer leads to a poll.
    if (sent)
        popView->showProgress(this);
}

void SettingRouterSysVC::connectionSucessed(const platform::HttpRequest& request) {
    WELOG("responese string is %1", WeLog::maskAnswer(request.responseString()));
    if (XolUtils::handleResponseError(request, true)) {
        popView->hideProgress();
        return;
    }
    // The row comes from the answer's tag, so the result is credited to the command that was sent
    // even if the screen shows another row by now.
    const Rules::Row* row = Rules::rowForAnswerTag(request.tag);
    if (!row)
        return;
    Env& env = Env::sharedEnv();
    const Rules::Outcome out =
        Rules::outcomeFor(row->action, request.statusCode, env.isRemoteMode());
    if (!out.done) {
        popView->hideProgress();
        return;
    }
    // This branch returns without hiding the overlay, which stays up for the whole poll.
    if (out.poll) {
        startPoll(row->action);
        return;
    }
    popView->hideProgress();
    // A null key means nothing to store, as with a restart. Otherwise the value is written before
    // updateMainPageInfo() is called, so that the new state is in place by then.
    if (!out.envKey.isNull()) {
        env.updateObject(out.envValue, out.envKey);
        env.updateMainPageInfo();
    }
    finishSuccess(*row);
}

// The row is an entry of a static table, so the reference stays valid after the screen has been
// popped.
void SettingRouterSysVC::finishSuccess(const Rules::Row& row) {
    onSysSettingViewBackBtnClick();
    KivRazAvIvUIOps::showToastMessage(Rules::successToast(row));
}

void SettingRouterSysVC::startPoll(Action action) {
    // A second answer while one poll runs would only start a twin.
    if (m_polling)
        return;
    // The action and the count are set before the first turn is scheduled, because each turn reads
    // them. hold() is paired with the releaseHold() at the end of endPoll().
    m_polling = true;
    m_pollAction = action;
    queryRouterStatusCount = 0;
    hold();
    schedulePollTurn();
}

// The wait is that of the command the router answered, whatever row the
// screen lays out meanwhile: a sleep must not end as a wake because the
// screen came back showing the wake row.
void SettingRouterSysVC::schedulePollTurn() {
    // pollOf() has a value here because outcomeFor() asks for a poll only for a factory reset, a
    // sleep or a wake.
    platform::runAfter(Rules::pollOf(m_pollAction)->intervalMs, this,
                       [this] { queryRouterStatus(); });
}

// Each turn judges the status code as it stands and then asks for a fresh one, so an answer is
// judged one interval later. For a sleep the turns at about 4, 8, 12, 16 and 20 seconds send
// requests, and the one at 24 gives up if code 5 has not appeared.
void SettingRouterSysVC::queryRouterStatus() {
    // A turn that fires after the poll has ended does nothing and schedules no other.
    if (!m_polling)
        return;
    Env& env = Env::sharedEnv();
    const Rules::Turn turn =
        Rules::turnFor(m_pollAction, env.routerStatusCode(), queryRouterStatusCount);
    if (turn != Rules::Turn::Continue) {
        endPoll(turn);
        return;
    }
    ++queryRouterStatusCount;
    env.loadRouterStatusInfo();
    schedulePollTurn();
}

void SettingRouterSysVC::endPoll(Rules::Turn end) {
    // Cleared first, so that a late turn finds the poll over and a new one may start.
    m_polling = false;
    popView->hideProgress();
    // Pops only while the screen is still on a stack.
    onSysSettingViewBackBtnClick();
    KivRazAvIvUIOps::showToastMessage(Rules::pollEndToast(m_pollAction, end));
    // Comes last because the lines above still use the dialog and m_pollAction.
    releaseHold();
}

void SettingRouterSysVC::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void SettingRouterSysVC::networkNotAvailable() {
    // popView is null until viewDidLoad() has created it, and the toast does not depend on it.
    if (popView)
        popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

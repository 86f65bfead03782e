/*
 * Shows one device's details and sends changes to its name, access rights, speed limits and block
 * state. The shape worked out in viewDidLoad decides which sections and rows exist, and cellForRow
 * fills them from aTerminal. Changes other than blocking go through sendPrivilege; once one is
 * accepted the device list is fetched again and parseRespResult takes over the fresh record, while
 * an error answer or a failed connection redraws the table from the old one. Blocking has its own
 * path: success leaves the page, and a refusal turns the switch back off.
 */
#include "home/KivTerminalInfoViewController.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/RecordValue.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "home/KivDeviceLogo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QMouseEvent>

namespace {

using KivTerminalRules::Access;
using KivTerminalRules::Section;

const QString kSwitchCellId = QStringLiteral("Identifycell0");
const QString kLimitCellId = QStringLiteral("TerminalCell");
const QString kInfoCellId = QStringLiteral("Identifycell1");
constexpr int kValueTag = 1001;
const QColor kGap(238, 242, 246);

QString env(const QString& key) {
    return Env::sharedEnv().getValueForKey(key).toString();
}

// The page's background: a touch outside the controls closes the keyboard.
class PageView : public platform::View {
protected:
    // Accepting the event stops Qt from passing the press on to a parent widget.
    void mousePressEvent(QMouseEvent* event) override {
        platform::endEditing(this);
        event->accept();
    }
};

// A row with a switch: the block row or an access row.
class SwitchCell : public platform::TableViewCell {
public:
    explicit SwitchCell(KivTerminalInfoViewController* page)
        : TableViewCell(Style::Default, kSwitchCellId) {
        platform::setBackgroundColor(contentView(), Qt::white);
        setSelectionStyle(SelectionStyle::None);
        textLabel()->setFont(platform::systemFont(14));
        textLabel()->setTextColor(Qt::black);
        control = new platform::Switch(contentView());
        control->setOnTintColor(platform::theme::lightBarColor());
        line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")),
                                       contentView());
        // blockRow is read when the switch changes, not when it is connected, because one cell may
        // serve the block row first and an access row later. Passing page as the context object
        // ends the connection if the page is deleted.
        QObject::connect(control, &platform::Switch::valueChanged, page, [this, page] {
            if (blockRow)
                page->handleSetBlackSwitchEvent(control);
            else
                page->handleSwitchEvent(control);
        });
    }
    platform::Switch* control = nullptr;
    platform::ImageView* line = nullptr;
    bool blockRow = false;
};

// A read-only row: title, value at the right, and the signal icon on the
// connection-type row.
class InfoCell : public platform::TableViewCell {
public:
    InfoCell()
        : TableViewCell(Style::Default, kInfoCellId) {
        platform::setBackgroundColor(contentView(), Qt::white);
        setSelectionStyle(SelectionStyle::None);
        textLabel()->setFont(platform::systemFont(14));
        textLabel()->setTextColor(Qt::black);
        line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")),
                                       contentView());
        value = new platform::Label(contentView());
        platform::setTag(value, kValueTag);
        value->setFont(platform::systemFont(14));
        value->setTextAlignment(Qt::AlignRight);
        value->setNumberOfLines(0);
        icon = new platform::ImageView(contentView());
    }
    platform::ImageView* line = nullptr;
    platform::Label* value = nullptr;
    platform::ImageView* icon = nullptr;
};

// One to four bars pick the picture of that number, so 3 gives terminal_wifi3. A LAN device with 0
// gets terminal_wan, and anything else a null image, which cellForRow takes as the sign to hide
// the icon.
QImage signalPicture(const KivTerminalStatusResp& device) {
    const int bars = records::leadingInt(device.signal_value);
    if (bars >= 1 && bars <= 4)
        return platform::imageNamed(QStringLiteral("terminal_wifi%1").arg(bars));
    if (device.ctype == QLatin1String("LAN") && bars == 0)
        return platform::imageNamed(QStringLiteral("terminal_wan"));
    return {};
}

// A null, empty or unknown value falls through to the ordinary text.
QString priorityText(const QString& priority) {
    if (priority == QLatin1String("1"))
        return platform::localized(QStringLiteral("terminal_qos_priority_advanced"));
    if (priority == QLatin1String("2"))
        return platform::localized(QStringLiteral("terminal_qos_priority_speed_limit"));
    return platform::localized(QStringLiteral("terminal_qos_priority_ordinary"));
}

} // namespace

KivTerminalInfoViewController::KivTerminalInfoViewController(QObject* parent)
    : ViewController(parent) {}

KivTerminalInfoViewController::~KivTerminalInfoViewController() = default;

void KivTerminalInfoViewController::loadView() {
    const QSizeF size = platform::mainScreenSize();
    const double w = size.width();
    auto* root = new PageView;
    root->setBackgroundColor(Qt::white);
    platform::setFrame(root, QRectF(QPointF(0, 0), size));
    m_titleBar =
        new platform::TitleBar(root, platform::localized(QStringLiteral("terminal_info_title")));
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this,
            [this] { onTerminalInfoViewBackPress(); });

    const double top = platform::TitleBar::kHeight;
    terminalIcon = new platform::ImageView(root);
    terminalIcon->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(terminalIcon, QRectF(15, top + 14, 102, 48));
    mineImg = new platform::ImageView(root);
    platform::setFrame(mineImg, QRectF(99, top + 46, 20, 20));
    routerNaneLbl = new platform::Label(root);
    routerNaneLbl->setFont(platform::systemFont(16));
    // With w = 375 the name covers 132 to 305. The border view behind the field reaches 4 further
    // on either side, from 128 to 309, and the buttons start at 313.
    platform::setFrame(routerNaneLbl, QRectF(132, top + 28, w - 132 - 70, 20));
    inputBgImg = new platform::View(root);
    inputBgImg->setBorder(1, QColor(209, 209, 209));
    inputBgImg->setCornerRadius(4);
    platform::setFrame(inputBgImg, QRectF(128, top + 22, w - 128 - 66, 32));
    inputField = new platform::TextField(root);
    inputField->setFont(platform::systemFont(16));
    inputField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    inputField->setDelegate(this);
    platform::setFrame(inputField, QRectF(134, top + 23, w - 134 - 70, 30));
    auto textButton = [root, w, top](const char* key) {
        platform::Button* button = platform::makeTitleButton(
            root, platform::localized(QLatin1String(key)), platform::systemFont(14), QColor(),
            QColor(), platform::Button::Type::System);
        platform::setFrame(button, QRectF(w - 62, top + 23, 56, 30));
        return button;
    };
    editNameBtn = textButton("terminal_name_edit");
    saveNameBtn = textButton("terminal_name_save");
    connect(editNameBtn, &platform::Button::touchUpInside, this,
            [this] { onInfoViewEditBtnClick(); });
    connect(saveNameBtn, &platform::Button::touchUpInside, this,
            [this] { onInfoViewSaveBtnClick(); });

    terminalInfoTable = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setFrame(terminalInfoTable,
                       QRectF(0, top + kHeadHeight, w, size.height() - top - kHeadHeight));
    platform::setBackgroundColor(terminalInfoTable, kGap);
    setView(root);
}

// aTerminal and can_blackList have to be set before the view loads, because the head and the shape
// are taken from them here.
void KivTerminalInfoViewController::viewDidLoad() {
    for (QWidget* v : {static_cast<QWidget*>(mineImg), static_cast<QWidget*>(inputBgImg),
                       static_cast<QWidget*>(inputField), static_cast<QWidget*>(saveNameBtn)})
        platform::setHidden(v, true);
    platform::setHidden(editNameBtn, false);
    terminalInfoTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    terminalInfoTable->setShowsVerticalScrollIndicator(false);
    // A fresh record arriving later does not lead to a new shape, so the sections and rows stay as
    // decided here. The shape has to be ready before the table gets its data source, which counts
    // from it.
    shape = KivTerminalRules::detailShape(aTerminal, can_blackList,
                                          Env::sharedEnv().getBoolForKey(SettingsKeys::kHasDisk),
                                          env(SettingsKeys::kModel));
    fillHead();
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    terminalInfoTable->setDataSource(this);
    terminalInfoTable->setDelegate(this);
    terminalInfoTable->reloadData();
}

// Runs at load and again after each fresh record. A null name leaves the label's text alone, while
// an empty one clears it. The field is then copied from the label so that both hold the same name.
void KivTerminalInfoViewController::fillHead() {
    KivDeviceLogo::load(terminalIcon, aTerminal.logo_path);
    if (isOwnPhone()) {
        mineImg->setImage(platform::imageNamed(QStringLiteral("mine")));
        platform::setHidden(mineImg, false);
    }
    if (!aTerminal.name.isNull())
        routerNaneLbl->setText(aTerminal.name);
    inputField->setText(routerNaneLbl->text());
}

bool KivTerminalInfoViewController::isOwnPhone() const {
    return KivTerminalRules::isOwnPhone(aTerminal, env(SettingsKeys::kTerminalMac));
}

// Cancels both the local and the relayed form of the requests this page starts, and closes the
// dialog itself, so that this does not depend on a callback from a cancelled request.
void KivTerminalInfoViewController::viewWillDisappear(bool) {
    for (qint64 tag : {RequestTag::kTerminals.local, RequestTag::kTerminalPrivilege.local,
                       RequestTag::kTerminals.relayed, RequestTag::kTerminalPrivilege.relayed,
                       RequestTag::kBlockListSet.local, RequestTag::kBlockListSet.relayed})
        m_api->cancelRequestWithTag(tag);
    m_popView->hideProgress();
}

void KivTerminalInfoViewController::onTerminalInfoViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivTerminalInfoViewController::onInfoViewEditBtnClick() {
    platform::setHidden(inputBgImg, false);
    platform::setHidden(inputField, false);
    platform::setHidden(editNameBtn, true);
    platform::setHidden(saveNameBtn, false);
    platform::setHidden(routerNaneLbl, true);
    // Loaded from the label each time, so text left over from an earlier edit does not come back.
    inputField->setText(routerNaneLbl->text());
}

void KivTerminalInfoViewController::onInfoViewSaveBtnClick() {
    inputField->resignFirstResponder();
    const QString name = inputField->text();
    // The check comes before the views are swapped: with a problem, whose text is a toast key, the
    // editor stays open with what was typed. Without one, the label shows the old name until a
    // fresh record arrives.
    const QString problem = KivTerminalRules::deviceNameProblem(name);
    if (!problem.isNull()) {
        KivRazAvIvUIOps::showToastForKey(problem);
        return;
    }
    platform::setHidden(inputBgImg, true);
    platform::setHidden(inputField, true);
    platform::setHidden(saveNameBtn, true);
    platform::setHidden(editNameBtn, false);
    platform::setHidden(routerNaneLbl, false);
    sendPrivilege(KivTerminalRules::renameRequest(aTerminal.mac, name));
}

// The request is kept in m_req because connectionSucessed needs it once the change is accepted. If
// the call reports false, the rows are redrawn at once, which undoes a switch the user has already
// moved.
void KivTerminalInfoViewController::sendPrivilege(const KivTerminalSetReq& req) {
    m_req = req;
    if (m_api->terminalConfigWith(m_req))
        m_popView->showProgress(this);
    else
        showRecord();
}

void KivTerminalInfoViewController::handleSwitchEvent(platform::Switch* sender) {
    // cellForRow stores the Access value as the switch's tag, and the check keeps other numbers
    // out of the cast below.
    const int tag = platform::tag(sender);
    if (!KivTerminalRules::isAccessTag(tag))
        return;
    sendPrivilege(KivTerminalRules::accessRequest(aTerminal.mac, Access(tag), sender->isOn()));
}

void KivTerminalInfoViewController::handleSetBlackSwitchEvent(platform::Switch* sender) {
    // Only turning it on blocks; the switch has no "unblock".
    if (!sender->isOn())
        return;
    // Blocking the phone in use cuts its own link, so that case is confirmed first and any other
    // device is blocked at once.
    if (!isOwnPhone()) {
        sendBlock();
        return;
    }
    auto* alert =
        new platform::AlertView(platform::localized(QStringLiteral("prompt_warm_text")),
                                platform::localized(QStringLiteral("terminal_add_own_black_tips")),
                                this, platform::localized(QStringLiteral("prompt_cancel_text")),
                                {platform::localized(QStringLiteral("prompt_confirm_text"))});
    alert->setTag(kOwnBlockAlertTag);
    alert->show();
}

// Index 1 is the confirm button. Any other index counts as a refusal and puts the switch back,
// since the user has already moved it on.
void KivTerminalInfoViewController::clickedButtonAtIndex(platform::AlertView* alert, int index) {
    if (alert->tag() != kOwnBlockAlertTag)
        return;
    if (index == 1)
        sendBlock();
    else
        blockSwitchOff();
}

// The value "1" sets the block. The switch is already on at this point, so when the request is not
// started it has to be turned off again.
void KivTerminalInfoViewController::sendBlock() {
    if (m_api->setTerminalBlack(aTerminal.mac, QStringLiteral("1")))
        m_popView->showProgress(this);
    else
        blockSwitchOff();
}

// A negative index means the page has no block section. The cast gives null if the table returns
// no cell or one of another class, and then nothing needs changing, as cellForRow draws the block
// switch off anyway.
void KivTerminalInfoViewController::blockSwitchOff() {
    const int section = shape.sectionOf(Section::Block);
    if (section < 0)
        return;
    if (auto* cell = dynamic_cast<SwitchCell*>(terminalInfoTable->cellForRow({section, 0})))
        cell->control->setOn(false, true);
}

// Brings the rows back to what aTerminal says, which undoes a switch moved for a change that was
// not taken.
void KivTerminalInfoViewController::showRecord() {
    terminalInfoTable->reloadData();
}

void KivTerminalInfoViewController::terminalInfoCellDidEditBtnClick(
    KivTerminalInfoCellTableViewCell*) {
    // Scrolling can bring a header into view, and viewForHeader would then close the keyboard the
    // edit button has just opened. The flag holds that off and must cover just this call, so that
    // later scrolling closes the keyboard as usual.
    m_keepEditing = true;
    terminalInfoTable->scrollToRow({1, 0}, platform::TableView::ScrollPosition::Top, false);
    m_keepEditing = false;
}

void KivTerminalInfoViewController::terminalInfoCellDidSaveBtnClick(
    KivTerminalInfoCellTableViewCell* cell) {
    terminalInfoTable->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top, false);
    const KivTerminalRules::LimitCheck check = KivTerminalRules::checkSpeedLimit(cell->textString);
    // By now the cell has left edit mode, so a bad value brings up the toast and the label still
    // shows the old limit.
    if (!check.problem.isNull()) {
        KivRazAvIvUIOps::showToastForKey(check.problem);
        return;
    }
    // The row decides which limit is sent, 0 for upload and 1 for download, so a cell the table
    // does not place in the limits section is dropped.
    const platform::IndexPath ip = terminalInfoTable->indexPathForCell(cell);
    if (ip.section != shape.sectionOf(Section::Limits) || ip.row < 0 || ip.row > 1)
        return;
    const bool upload = ip.row == 0;
    if (KivTerminalRules::sameLimit(check.value,
                                    upload ? aTerminal.limit_upload : aTerminal.limit_download))
        return;
    sendPrivilege(KivTerminalRules::limitRequest(aTerminal.mac, upload, check.value));
}

// Serves the name field; the limit rows handle their own. Return does not save, it closes the
// keyboard and scrolls back to the first row.
bool KivTerminalInfoViewController::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    terminalInfoTable->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top, false);
    return true;
}

int KivTerminalInfoViewController::numberOfSections(platform::TableView*) {
    return int(shape.sections.size());
}

int KivTerminalInfoViewController::numberOfRows(platform::TableView*, int section) {
    return int(shape.titleKeys.value(section).size());
}

double KivTerminalInfoViewController::heightForRow(platform::TableView*,
                                                   const platform::IndexPath&) {
    return kRowHeight;
}

double KivTerminalInfoViewController::heightForHeader(platform::TableView*, int) {
    return kHeaderHeight;
}

double KivTerminalInfoViewController::heightForFooter(platform::TableView*, int) {
    return kFooterHeight;
}

QWidget* KivTerminalInfoViewController::viewForHeader(platform::TableView*, int) {
    // A header coming into view closes any keyboard, unless the page itself
    // scrolled to show an editor.
    if (!m_keepEditing && isViewLoaded())
        platform::endEditing(view());
    auto* gap = new platform::View;
    gap->setBackgroundColor(kGap);
    return gap;
}

// Chooses one of three cell classes by section kind. Cells are reused, so whatever differs between
// rows has to be set on each call, also when it is to be off or empty.
platform::TableViewCell* KivTerminalInfoViewController::cellForRow(platform::TableView* table,
                                                                   const platform::IndexPath& ip) {
    const Section kind = shape.sections.value(ip.section, Section::Info);
    const QString title = platform::localized(shape.titleKeys.value(ip.section).value(ip.row));
    const double w = platform::bounds(table).width();
    const double screen = platform::mainScreenSize().width();
    if (kind == Section::Block || kind == Section::Access) {
        auto* cell = static_cast<SwitchCell*>(table->dequeueReusableCell(kSwitchCellId));
        if (!cell)
            cell = new SwitchCell(this);
        cell->textLabel()->setText(title);
        cell->blockRow = kind == Section::Block;
        // Access values start at kBlockSwitchTag and follow the row order, so the row number alone
        // gives the right one. The block row has the same tag as the first access row, and
        // blockRow is what keeps them apart.
        platform::setTag(cell->control, kBlockSwitchTag + ip.row);
        platform::setFrame(cell->control, QRectF(w - 51 - 15, 10, 51, 31));
        platform::setFrame(cell->line, QRectF(0, 49, w, 0.5));
        platform::setHidden(cell->line, cell->blockRow);
        // The block switch is drawn off each time, and the && keeps accessFlagOf from being called
        // for that row.
        cell->control->setOn(!cell->blockRow &&
                             KivTerminalRules::accessAllowed(KivTerminalRules::accessFlagOf(
                                 aTerminal, Access(kBlockSwitchTag + ip.row))));
        return cell;
    }
    if (kind == Section::Limits) {
        auto* cell = static_cast<KivTerminalInfoCellTableViewCell*>(
            table->dequeueReusableCell(kLimitCellId));
        if (!cell) {
            cell = new KivTerminalInfoCellTableViewCell(kLimitCellId);
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            cell->callBack = this;
            // Added once for a new cell and not on reuse, or the lines would pile up.
            auto* line = new platform::ImageView(
                platform::imageNamed(QStringLiteral("splite_line")), cell->contentView());
            platform::setFrame(line, QRectF(0, 49, w, 0.5));
        }
        cell->setLayoutConst(17);
        const QString limit = KivTerminalRules::shownLimit(aTerminal, ip.row == 0);
        // The field gets the limit itself and the label the text handSpeedValueKB makes of it, so
        // editing starts from the bare value.
        cell->inputValueField->setText(limit);
        cell->setSpeedLblText(XolUtils::handSpeedValueKB(limit));
        cell->setNameLblText(title);
        return cell;
    }
    auto* cell = static_cast<InfoCell*>(table->dequeueReusableCell(kInfoCellId));
    if (!cell)
        cell = new InfoCell;
    cell->textLabel()->setText(title);
    platform::setFrame(cell->line, QRectF(0, 49, w, 0.5));
    platform::setFrame(cell->value, QRectF(screen - 150 - 20, 16, 150, 17));
    // Shifts the index so that the cases below mean the same with or without the priority row.
    // With it, table row 0 becomes -1 and row 1 becomes 0, the run time; without it, row 0 is the
    // run time.
    const int row = ip.row - (shape.priorityRow ? 1 : 0);
    QString value;
    switch (row) {
    case -1:
        value = priorityText(aTerminal.priority);
        break;
    case 0:
        value = KivTerminalRules::runTimeText(records::leadingInt64(aTerminal.time));
        break;
    case 1:
        value = XolUtils::handSpeedValueKB(aTerminal.upload_speed);
        break;
    case 2:
        value = XolUtils::handSpeedValueKB(aTerminal.download_speed);
        break;
    case 3:
        value = aTerminal.ctype;
        break;
    case 4:
        value = XolUtils::handleMBtoFloatValue(aTerminal.transfer);
        break;
    case 5:
        value = aTerminal.ip;
        break;
    default:
        value = aTerminal.mac.toUpper();
        break;
    }
    cell->value->setText(value);
    // The picture and the hidden state are set for each row, or a reused cell would carry the
    // connection row's icon to another one.
    const QImage signal = row == 3 ? signalPicture(aTerminal) : QImage();
    platform::setHidden(cell->icon, signal.isNull());
    cell->icon->setImage(signal);
    if (!signal.isNull()) {
        // The value is aligned right and ends 20 before the screen edge, so the icon's place
        // depends on the text's width and must be worked out after setText. With screen = 375 and
        // a text 30 wide, textWidth is 36 and the icon covers 291 to 319, leaving 6 before the
        // text at 325.
        const double textWidth = int(XolUtils::getLabelWidth(cell->value) + 6);
        platform::setFrame(cell->icon, QRectF(screen - 20 - 28 - textWidth, 11, 28, 28));
    }
    return cell;
}

// Looks up this page's device in the fresh list by exact MAC. If several match, the last one wins;
// if none does, the page keeps the old record and redraws nothing.
void KivTerminalInfoViewController::parseRespResult(const QString& text) {
    const KivTerminalRules::ListAnswer answer = KivTerminalRules::readListAnswer(text);
    bool found = false;
    for (const KivTerminalStatusResp& device : answer.devices) {
        if (device.mac != aTerminal.mac)
            continue;
        found = true;
        // The whole record is replaced, so what applyAccess changed earlier gives way to the
        // values in the answer.
        aTerminal = device;
    }
    if (!found)
        return;
    fillHead();
    terminalInfoTable->reloadData();
}

// Sorts the answers by tag after closing the dialog. Error answers are dealt with first, and the
// moved control is put back there: the rows for a privilege change, the block switch for a block.
void KivTerminalInfoViewController::connectionSucessed(const platform::HttpRequest& request) {
    const qint64 tag = request.tag;
    m_popView->hideProgress();
    const bool block = RequestTag::kBlockListSet.has(tag);
    const bool privilege = RequestTag::kTerminalPrivilege.has(tag);
    if (XolUtils::handleResponseError(request, true)) {
        if (privilege)
            showRecord();
        if (block)
            blockSwitchOff();
        return;
    }
    if (block) {
        if (request.statusCode != 200) {
            // Only a taken block leaves the page; the phone itself is told the
            // block failed rather than that it succeeded.
            if (isOwnPhone())
                KivRazAvIvUIOps::showToastForKey("error_network_error");
            blockSwitchOff();
            return;
        }
        KivRazAvIvUIOps::showToastForKey(isOwnPhone() ? "terminal_add_own_black_success"
                                                      : "setting_success");
        onTerminalInfoViewBackPress();
        return;
    }
    if (RequestTag::kTerminals.has(tag)) {
        const QString text = XolUtils::handleResponseString(request);
        if (!text.isNull())
            parseRespResult(text);
        return;
    }
    if (!privilege)
        return;
    if (request.statusCode != 200) {
        showRecord();
        return;
    }
    KivRazAvIvUIOps::showToastMessage(
        platform::localized(QStringLiteral("response_terminal_setting_success")), this);
    // This second request reopens the dialog closed above, and its own answer closes it.
    if (m_api->queryTerminalInfo())
        m_popView->showProgress(this);
    // Puts the accepted change into the kept record, so a redraw before the fresh list arrives, or
    // after that query fails, does not bring back the old access state. It relies on m_req still
    // being the request that was answered.
    KivTerminalRules::applyAccess(aTerminal, m_req);
}

void KivTerminalInfoViewController::connectionFailed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    const qint64 tag = request.tag;
    // Blocks come first because a lost connection counts as success for the own phone, and the
    // general error toast must not appear then.
    if (RequestTag::kBlockListSet.has(tag)) {
        // Blocking itself cuts the phone's link before the answer comes back.
        if (isOwnPhone()) {
            KivRazAvIvUIOps::showToastForKey("terminal_add_own_black_success");
            onTerminalInfoViewBackPress();
            return;
        }
        KivRazAvIvUIOps::showToastForKey("error_network_error");
        blockSwitchOff();
        return;
    }
    KivRazAvIvUIOps::showToastForKey("error_network_error");
    // A privilege change may have moved a switch that must be put back; a failed list query ends
    // with the toast.
    if (RequestTag::kTerminalPrivilege.has(tag))
        showRecord();
}

void KivTerminalInfoViewController::networkNotAvailable() {
    m_popView->hideProgress();
}

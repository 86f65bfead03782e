/*
 * Shows the router's devices as table sections: a header for each device and, below an open
 * header, one row of access switches. While the page is visible, an answer to a list request goes
 * from connectionSucessed through parseRespResult into terminalArray, and rebuildHeaders then
 * matches the headers to it before the table reloads. The open device is remembered by MAC in
 * currentConfigTermiMac, because its index, currentSection, can change with each answer. A moved
 * switch sends a request kept in m_req; success writes it into the record and fetches the list
 * again, while failure redraws the switches from the unchanged records.
 */
#include "home/KivTerminalViewController.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "home/KivDeviceLogo.h"
#include "home/KivTerminalBlackListViewController.h"
#include "home/KivTerminalInfoViewController.h"
#include "home/KivTerminalRules.h"
#include "platform/system/Timing.h"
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

#include <QTimer>

namespace {

using KivTerminalRules::Access;

const QString kCellId = QStringLiteral("Cell2");

// This and the two readers below ask Env on each call instead of caching, so a value that changes
// while the page is open takes effect at the next redraw.
QString terminalMac() {
    return Env::sharedEnv().getValueForKey(SettingsKeys::kTerminalMac).toString();
}

bool hasDisk() {
    return Env::sharedEnv().getBoolForKey(SettingsKeys::kHasDisk);
}

QString model() {
    return Env::sharedEnv().getValueForKey(SettingsKeys::kModel).toString();
}

// The open section's row: a switch and a caption per access right, in two
// columns without a disk, three with one.
class AccessRowCell : public platform::TableViewCell {
public:
    // Creates all three switches and captions whatever the router offers. A reused cell can then
    // be adapted by layout alone, which hides the third pair when it does not apply.
    AccessRowCell(KivTerminalViewController* owner)
        : TableViewCell(Style::Default, kCellId) {
        platform::setBackgroundColor(contentView(), Qt::white);
        XolUtils::setTableCellStyle(this);
        background = new platform::ImageView(platform::imageNamed(QStringLiteral("开启关闭背景")),
                                             contentView());
        line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")),
                                       contentView());
        const char* keys[3] = {"terminal_internet_access", "terminal_public_space_access",
                               "terminal_private_space_access"};
        for (int i = 0; i < 3; ++i) {
            auto* sw = new platform::Switch(contentView());
            sw->setOnTintColor(platform::theme::lightBarColor());
            sw->setTintColor(Qt::white);
            // The tags run on from Access::Internet, so i = 2 gives 1012, StorePrivate.
            // handleSwitchEvent casts the tag back to Access, which makes the order of keys above
            // binding as well.
            platform::setTag(sw, int(Access::Internet) + i);
            QObject::connect(sw, &platform::Switch::valueChanged, owner,
                             [owner, sw] { owner->handleSwitchEvent(sw); });
            switches[i] = sw;
            auto* caption =
                new platform::Label(platform::localized(QLatin1String(keys[i])), contentView());
            caption->setFont(platform::systemFont(12));
            caption->setTextColor(platform::theme::captionTextColor());
            caption->setTextAlignment(Qt::AlignHCenter);
            captions[i] = caption;
        }
    }

    // Places the controls for the row's height and the router's storage.
    void layout(double width, bool english, bool disk, bool privateRow) {
        const double h = english ? KivTerminalViewController::kRowHeightEnglish
                                 : KivTerminalViewController::kRowHeight;
        // The columns follow the disk, not privateRow: a router with a disk but no private switch
        // keeps the three-column spacing with its last column hidden.
        const int n = disk ? 3 : 2;
        // The gap left of, between and right of columns 60 wide. At width 320, two columns give
        // (320 - 120) / 3, about 66.7, and three give (320 - 180) / 4 = 35.
        const double g = (width - 60.0 * n) / (n + 1);
        // b is the switches' lower edge; captions start d below it. English captions get two
        // lines, hence the smaller gap and the doubled height.
        const double b = 8 + platform::Switch::kHeight;
        const double d = english ? 3 : 8;
        const double lh = english ? 30 : 15;
        const double w3 = english ? 65 : 60;
        platform::setFrame(background, QRectF(0, 0, width, h));
        platform::setFrame(line, QRectF(0, h - 0.5, width, 0.5));
        // Column i starts at (i + 1) * g + 60 * i, and the switch sits 4.5 further in. With g = 35
        // the switches start at 39.5, 134.5 and 229.5.
        const double switchX[3] = {g + 4.5, 2 * g + 64.5, 3 * g + 124.5};
        const double labelX[3] = {g - 2, 2 * g + 60, 3 * g + 124};
        const double labelW[3] = {60, 60, w3};
        for (int i = 0; i < 3; ++i) {
            // Both states are set each time, since a reused cell may have hidden the third pair
            // earlier.
            const bool shown = i < 2 || privateRow;
            platform::setHidden(switches[i], !shown);
            platform::setHidden(captions[i], !shown);
            platform::setFrame(switches[i], QRectF(switchX[i], 8, platform::Switch::kWidth,
                                                   platform::Switch::kHeight));
            platform::setFrame(captions[i], QRectF(labelX[i], b + d, labelW[i], lh));
            captions[i]->setNumberOfLines(english ? 2 : 1);
        }
    }

    platform::ImageView* background = nullptr;
    platform::ImageView* line = nullptr;
    platform::Switch* switches[3] = {};
    platform::Label* captions[3] = {};
};

} // namespace

KivTerminalViewController::KivTerminalViewController(QObject* parent)
    : ViewController(parent) {}

KivTerminalViewController::~KivTerminalViewController() = default;

void KivTerminalViewController::loadView() {
    const QSizeF size = platform::mainScreenSize();
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    platform::setFrame(root, QRectF(QPointF(0, 0), size));
    m_titleBar =
        new platform::TitleBar(root, platform::localized(QStringLiteral("terminal_title")));
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this,
            [this] { onTerminalViewBackPress(); });
    blackListBtn = m_titleBar->setRightButtonImage(
        platform::imageNamed(QStringLiteral("terminal_blacklist_icon")));
    // Stays hidden until an answer carries can_blacklist "1"; parseRespResult decides that anew
    // for every answer.
    platform::setHidden(blackListBtn, true);
    connect(m_titleBar, &platform::TitleBar::rightClicked, this, [this] { blackListClick(); });

    // The table's height: the phone's screen below the title bar.
    const double tableHeight =
        (size.height() > 480.0 ? 568.0 : 480.0) - platform::TitleBar::kHeight;
    terminalTable = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setFrame(terminalTable,
                       QRectF(0, platform::TitleBar::kHeight, size.width(), tableHeight));
    terminalNullTxt = new platform::Label(root);
    terminalNullTxt->setTextAlignment(Qt::AlignHCenter);
    terminalNullTxt->setTextColor(platform::theme::captionTextColor());
    terminalNullTxt->setFont(platform::systemFont(14));
    platform::setFrame(terminalNullTxt, QRectF(20, size.height() / 2 - 20, size.width() - 40, 20));
    platform::setHidden(terminalNullTxt, true);
    // Headers live here while the table does not show them.
    m_headerHolder = new QWidget(root);
    m_headerHolder->hide();
    setView(root);
}

// Prepares the table and creates the objects that viewWillAppear uses at once, m_api and
// m_popView, so it has to run first. With no headers yet, the table starts with zero sections.
void KivTerminalViewController::viewDidLoad() {
    XolUtils::setTableViewStyle(terminalTable);
    terminalTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    platform::setBackgroundColor(terminalTable, Qt::white);
    terminalTable->setDataSource(this);
    terminalTable->setDelegate(this);
    currentSection = -1;
    terminalNullTxt->setText(platform::localized(QStringLiteral("terminal_is_null")));
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    m_popView = new Dialog(this);
}

void KivTerminalViewController::viewWillAppear(bool) {
    // A flag left set from an earlier visit would make getTerminalInfo return at every tick, and
    // the list would stop refreshing.
    isReqing = false;
    sendList(true);
    terminalTable->reloadData();
    // Remote mode gets no polling. The m_timer test keeps a second appearance without a
    // disappearance from starting another timer.
    if (!Env::sharedEnv().isRemoteMode() && !m_timer) {
        m_timer = platform::makeRepeatingTimer(kRefreshMs, this, [this] { getTerminalInfo(); });
        m_timer->start();
    }
}

// Ends everything viewWillAppear and the switches may have started, on both the local and the
// relayed route. The overlay is hidden here as well, because a cancelled request cannot be relied
// on to reach the callbacks that hide it.
void KivTerminalViewController::viewWillDisappear(bool) {
    for (qint64 tag : {RequestTag::kTerminals.local, RequestTag::kTerminalPrivilege.local,
                       RequestTag::kTerminals.relayed, RequestTag::kTerminalPrivilege.relayed})
        m_api->cancelRequestWithTag(tag);
    m_popView->hideProgress();
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
    }
}

// Does not look at isReqing, so the list is asked for even while a timer's request is under way.
// The overlay appears only if the query call returned true; otherwise no answer would come to take
// it down.
void KivTerminalViewController::sendList(bool withOverlay) {
    if (m_api->queryTerminalInfo() && withOverlay)
        m_popView->showProgress(this);
}

// The timer's refresh, without overlay and with at most one of its requests pending. isReqing is
// set before the call so that a callback running inside it would not have its reset overwritten; a
// list answer or failure clears it.
void KivTerminalViewController::getTerminalInfo() {
    if (isReqing)
        return;
    isReqing = true;
    if (!m_api->queryTerminalInfo())
        isReqing = false;
}

void KivTerminalViewController::parseRespResult(const QString& text) {
    const KivTerminalRules::ListAnswer answer = KivTerminalRules::readListAnswer(text);
    // Kept as text and compared with "1" wherever it is used, so an answer without the field hides
    // the button and withholds blocking from the detail page.
    can_blackList = answer.canBlacklist;
    platform::setHidden(blackListBtn, can_blackList != QLatin1String("1"));
    terminalArray = KivTerminalRules::listOrder(answer.devices, terminalMac());
    rebuildHeaders();
}

// Makes header i stand for terminalArray[i]. terminalArray must already hold the new order, while
// m_headerDevices still holds the devices the headers were last filled from.
void KivTerminalViewController::rebuildHeaders() {
    // Headers are kept, and only those whose device changed are filled anew:
    // the list refreshes every few seconds, mostly with the same devices.
    const QString phone = terminalMac();
    const int count = int(terminalArray.size());
    while (headViewArray.size() > count)
        platform::removeFromSuperview(headViewArray.takeLast());
    // Found again below by MAC, since sorting may have moved the open device. If the device has
    // left the list this stays -1 and handleSwitchEvent does nothing; its MAC is kept, so the
    // device opens again when it returns.
    currentSection = -1;
    for (int i = 0; i < count; ++i) {
        if (i == headViewArray.size()) {
            auto* header = new KivTermiHeadView(QRectF(), m_headerHolder);
            header->callback = this;
            headViewArray.append(header);
        }
        KivTermiHeadView* header = headViewArray.at(i);
        const KivTerminalStatusResp& device = terminalArray.at(i);
        // onArrowBtnClick and selectedWith use this number as an index into terminalArray.
        header->section = i;
        if (i >= m_headerDevices.size() || !(m_headerDevices.at(i) == device)) {
            KivDeviceLogo::load(header->logImgView, device.logo_path);
            header->setNameLblText(device.name);
            header->setUpValueLblText(XolUtils::handSpeedValueKB(device.upload_speed));
            header->setDownValueLblText(XolUtils::handSpeedValueKB(device.download_speed));
        } else if (KivDeviceLogo::showsPlaceholder(header->logImgView)) {
            // A logo that failed to arrive is asked for again.
            KivDeviceLogo::load(header->logImgView, device.logo_path);
        }
        // Set outside the change test above, because the phone's MAC comes from Env and can become
        // known while the device's record stays the same.
        platform::setHidden(header->mineImgView, !KivTerminalRules::isOwnPhone(device, phone));
        // The null test matters: a null QString equals an empty one, so with nothing open a device
        // without a MAC would otherwise open by itself.
        header->open = !currentConfigTermiMac.isNull() && currentConfigTermiMac == device.mac;
        header->arrowRightImg->setImage(
            platform::imageNamed(header->open ? QStringLiteral("terminal_turn_down")
                                              : QStringLiteral("terminal_turn_right")));
        if (header->open)
            currentSection = i;
    }
    // Must follow the loop, which compares against the previous devices. Afterwards this list and
    // headViewArray have the same length again.
    m_headerDevices = terminalArray;
}

// Opens the tapped header and closes the rest, or closes it if it was open. Opening records the
// MAC first, so that the next refresh finds the same device even at another position.
void KivTerminalViewController::onArrowBtnClick(KivTermiHeadView* header) {
    currentSection = header->section;
    if (!header->open) {
        // value() yields a default record for an index out of range, where at() would not be
        // allowed.
        currentConfigTermiMac = terminalArray.value(currentSection).mac;
        reset();
        return;
    }
    for (KivTermiHeadView* h : std::as_const(headViewArray)) {
        h->open = false;
        h->arrowRightImg->setImage(platform::imageNamed(QStringLiteral("terminal_turn_right")));
    }
    terminalTable->reloadData();
    // Forgetting the MAC keeps the next refresh from opening the section again.
    currentConfigTermiMac = QString();
}

// Brings every header's open flag and arrow in line with currentSection. The reload then asks
// numberOfRows again, which is what shows or removes the switch row.
void KivTerminalViewController::reset() {
    for (KivTermiHeadView* h : std::as_const(headViewArray)) {
        h->open = h->section == currentSection;
        h->arrowRightImg->setImage(
            platform::imageNamed(h->open ? QStringLiteral("terminal_turn_down")
                                         : QStringLiteral("terminal_turn_right")));
    }
    terminalTable->reloadData();
}

void KivTerminalViewController::selectedWith(KivTermiHeadView* header) {
    if (header->section < 0 || header->section >= terminalArray.size())
        return;
    auto* page = new KivTerminalInfoViewController;
    // The page gets its own copy of the record, so later refreshes of this list do not alter it.
    // Both setters come before the push because the page fixes its sections when it loads.
    page->setATerminal(terminalArray.at(header->section));
    page->setCan_blackList(can_blackList == QLatin1String("1"));
    KivRazAvIvUIOps::pushToViewController(page);
}

void KivTerminalViewController::blackListClick() {
    KivRazAvIvUIOps::pushToViewController(new KivTerminalBlackListViewController);
}

void KivTerminalViewController::onTerminalViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

// Finds the switch with this tag in the first visible cell that has one. A hidden switch counts as
// absent, as does a row scrolled out of view.
platform::Switch* KivTerminalViewController::accessSwitch(int tag) const {
    if (!terminalTable)
        return nullptr;
    for (platform::TableViewCell* cell : terminalTable->visibleCells()) {
        if (auto* sw = qobject_cast<platform::Switch*>(platform::viewWithTag(cell, tag)))
            return sw->isHidden() ? nullptr : sw;
    }
    return nullptr;
}

// Sends the change for the device in the open section. Switching tag 1011 off, for example, sends
// can_store_public "1" with that device's MAC and no other right.
void KivTerminalViewController::handleSwitchEvent(platform::Switch* sender) {
    const int tag = platform::tag(sender);
    if (!KivTerminalRules::isAccessTag(tag) || currentSection < 0 ||
        currentSection >= terminalArray.size())
        return;
    // Kept as a member because the answer does not tell this page what was asked:
    // connectionSucessed takes the MAC and the flag from here.
    m_req = KivTerminalRules::accessRequest(terminalArray.at(currentSection).mac, Access(tag),
                                            sender->isOn());
    if (m_api->terminalConfigWith(m_req))
        m_popView->showProgress(this);
    else
        showRecords();
}

// Also serves as the undo for a refused change: the user has already moved the switch, but the
// record is untouched, and cellForRow sets the switch from the record.
void KivTerminalViewController::showRecords() {
    terminalTable->reloadData();
}

int KivTerminalViewController::numberOfSections(platform::TableView*) {
    return int(headViewArray.size());
}

int KivTerminalViewController::numberOfRows(platform::TableView*, int section) {
    // value() gives a null pointer for a section without a header, which then counts as closed.
    const KivTermiHeadView* header = headViewArray.value(section);
    return header && header->open ? 1 : 0;
}

double KivTerminalViewController::heightForRow(platform::TableView*, const platform::IndexPath&) {
    // Has to choose by the same test as AccessRowCell::layout, or the background and line would
    // not fit the row.
    return Env::isEnglish() ? kRowHeightEnglish : kRowHeight;
}

double KivTerminalViewController::heightForHeader(platform::TableView*, int) {
    return KivTermiHeadView::kHeight;
}

double KivTerminalViewController::heightForFooter(platform::TableView*, int) {
    return 0.1;
}

QWidget* KivTerminalViewController::viewForHeader(platform::TableView*, int section) {
    return headViewArray.value(section);
}

platform::TableViewCell* KivTerminalViewController::cellForRow(platform::TableView* table,
                                                               const platform::IndexPath& ip) {
    // The unchecked cast holds because cells with kCellId are created only below, as
    // AccessRowCell. A new cell type needs an identifier of its own.
    auto* cell = static_cast<AccessRowCell*>(table->dequeueReusableCell(kCellId));
    if (!cell)
        cell = new AccessRowCell(this);
    const bool disk = hasDisk();
    // Repeated for reused cells too, since the disk, the model and the width are read anew on each
    // call.
    cell->layout(platform::bounds(view()).width(), Env::isEnglish(), disk,
                 KivTerminalRules::hasPrivateStorage(disk, model()));
    const KivTerminalStatusResp device = terminalArray.value(ip.section);
    for (int i = 0; i < 3; ++i)
        cell->switches[i]->setOn(KivTerminalRules::accessAllowed(
            KivTerminalRules::accessFlagOf(device, Access(int(Access::Internet) + i))));
    return cell;
}

// Being called means only that an answer arrived; it may still carry an error. List answers are
// handled first, then those to a switch change, and other tags are ignored.
void KivTerminalViewController::connectionSucessed(const platform::HttpRequest& request) {
    const qint64 tag = request.tag;
    if (RequestTag::kTerminals.has(tag)) {
        m_popView->hideProgress();
        // Cleared before the error checks, so that an answer with an error does not block the
        // timer's next refresh. The early returns below leave the previous list on screen.
        isReqing = false;
        if (XolUtils::handleResponseError(request, true))
            return;
        const QString text = XolUtils::handleResponseString(request);
        if (text.isNull())
            return;
        parseRespResult(text);
        platform::setHidden(terminalNullTxt, !terminalArray.isEmpty());
        terminalTable->reloadData();
        return;
    }
    if (tag != RequestTag::kTerminalPrivilege.local &&
        tag != RequestTag::kTerminalPrivilege.relayed)
        return;
    m_popView->hideProgress();
    // An answer with any status but 200 counts as refused even when no error was recognised in it,
    // and the switch goes back.
    if (XolUtils::handleResponseError(request, true) || request.statusCode != 200) {
        showRecords();
        return;
    }
    KivRazAvIvUIOps::showToastMessage(
        platform::localized(QStringLiteral("response_terminal_setting_success")), this);
    for (KivTerminalStatusResp& device : terminalArray) {
        // Matched by MAC, not by currentSection: a refresh may have reordered the list while the
        // request was under way.
        if (device.mac == m_req.mac) {
            KivTerminalRules::applyAccess(device, m_req);
            break;
        }
    }
    // The record already has the accepted flags, so redraws before this answer arrives show the
    // new position; the answer then replaces it with the router's own state.
    sendList(true);
}

// A failed list request shows no message, as the timer may repeat it every few seconds. The
// devices already listed stay, and the hint for an empty list appears only when there are none.
void KivTerminalViewController::connectionFailed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (RequestTag::kTerminals.has(request.tag)) {
        isReqing = false;
        platform::setHidden(terminalNullTxt, !terminalArray.isEmpty());
        return;
    }
    if (RequestTag::kTerminalPrivilege.has(request.tag)) {
        KivRazAvIvUIOps::showToastMessage(
            platform::localized(QStringLiteral("error_network_error")));
        // Nothing was applied to the record, so redrawing moves the switch back to where it was.
        showRecords();
    }
}

void KivTerminalViewController::networkNotAvailable() {
    m_popView->hideProgress();
}

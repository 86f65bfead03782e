/*
 * Shows the blocked devices in a table and lifts a block when a row's button is tapped.
 * viewDidLoad wires the table, the API object and the progress dialog, then fetch asks for the
 * list; the answer comes back through connectionSucessed, which replaces blackListArray and
 * reloads the table. A tap sends the change under a different request tag, and its success starts
 * another fetch instead of removing the row here. The answer callbacks close the progress dialog
 * before anything else.
 */
#include "home/KivTerminalBlackListViewController.h"

#include "api/VuzAvuruzApi.h"
#include "core/RequestTag.h"
#include "core/XolUtils.h"
#include "home/KivDeviceLogo.h"
#include "home/KivTerminalRules.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

const QString kCellId = QStringLiteral("KivTerminalBlackListCell");

} // namespace

KivTerminalBlackListViewController::KivTerminalBlackListViewController(QObject* parent)
    : ViewController(parent) {}

KivTerminalBlackListViewController::~KivTerminalBlackListViewController() = default;

void KivTerminalBlackListViewController::loadView() {
    const QSizeF size = platform::mainScreenSize();
    auto* root = new platform::View;
    platform::setFrame(root, QRectF(QPointF(0, 0), size));
    m_titleBar =
        new platform::TitleBar(root, platform::localized(QStringLiteral("terminal_blacklist")));
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this,
            [this] { onTerminalBlackListViewBackPress(); });
    blackListTableView = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setFrame(blackListTableView, QRectF(0, platform::TitleBar::kHeight, size.width(),
                                                  size.height() - platform::TitleBar::kHeight));
    blacklistNullTxt = new platform::Label(root);
    blacklistNullTxt->setTextAlignment(Qt::AlignHCenter);
    blacklistNullTxt->setTextColor(platform::theme::captionTextColor());
    blacklistNullTxt->setFont(platform::systemFont(14));
    blacklistNullTxt->setNumberOfLines(0);
    platform::setFrame(blacklistNullTxt, QRectF(20, size.height() / 2 - 20, size.width() - 40, 40));
    // Hidden until a list request has ended, so the empty table during the first fetch is not
    // taken for an empty list.
    platform::setHidden(blacklistNullTxt, true);
    setView(root);
}

void KivTerminalBlackListViewController::viewDidLoad() {
    XolUtils::setTableViewStyle(blackListTableView);
    static_cast<platform::View*>(view())->setBackgroundColor(Qt::white);
    blackListTableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    platform::setBackgroundColor(blackListTableView, Qt::white);
    blackListTableView->setDataSource(this);
    blackListTableView->setDelegate(this);
    blacklistNullTxt->setText(platform::localized(QStringLiteral("terminal_blacklist_is_null")));
    // fetch uses both m_api and m_popView, so they have to exist before it is called, and the
    // callback must be set before a request can be answered.
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    m_popView = new Dialog(this);
    fetch();
}

// The dialog opens only when the call reports true, since it is the request callbacks that close
// it again.
void KivTerminalBlackListViewController::fetch() {
    if (m_api->getTerminalBlackList())
        m_popView->showProgress(this);
}

// Each request has a local and a relayed tag, and both are cancelled because the page does not
// note which way a request went.
void KivTerminalBlackListViewController::viewWillDisappear(bool) {
    for (qint64 tag : {RequestTag::kBlockList.local, RequestTag::kBlockList.relayed,
                       RequestTag::kBlockListSet.local, RequestTag::kBlockListSet.relayed})
        m_api->cancelRequestWithTag(tag);
}

void KivTerminalBlackListViewController::onTerminalBlackListViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivTerminalBlackListViewController::recoveryTerminalBtn(KivTerminalBlackListCell* cell) {
    // The MAC is read from the label, so it fits the row the user sees without looking up a row
    // number.
    const QString mac = cell->macLbl ? cell->macLbl->text() : QString();
    if (mac.isEmpty())
        return;
    // The value "0" lifts the block; the detail page sends "1" to set it.
    if (m_api->setTerminalBlack(mac, QStringLiteral("0")))
        m_popView->showProgress(this);
}

int KivTerminalBlackListViewController::numberOfRows(platform::TableView*, int) {
    return int(blackListArray.size());
}

double KivTerminalBlackListViewController::heightForRow(platform::TableView*,
                                                        const platform::IndexPath&) {
    return KivTerminalBlackListCell::kHeight;
}

platform::TableViewCell*
KivTerminalBlackListViewController::cellForRow(platform::TableView* table,
                                               const platform::IndexPath& ip) {
    // The cast holds because this page uses the id for no other cell class. A reused cell keeps
    // its callback and selection style, so they are set just once.
    auto* cell = static_cast<KivTerminalBlackListCell*>(table->dequeueReusableCell(kCellId));
    if (!cell) {
        cell = new KivTerminalBlackListCell(kCellId);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->callback = this;
    }
    // value() gives a default record for a row outside the list instead of failing.
    const KivTerminalStatusResp device = blackListArray.value(ip.row);
    KivDeviceLogo::load(cell->logImgView, device.logo_path);
    cell->nameLbl->setText(device.name);
    cell->macLbl->setText(device.mac);
    return cell;
}

void KivTerminalBlackListViewController::connectionSucessed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (XolUtils::handleResponseError(request, true))
        return;
    if (RequestTag::kBlockList.has(request.tag)) {
        const QString text = XolUtils::handleResponseString(request);
        // A null text leaves the old rows and message as they are, while an empty list is a valid
        // answer and brings up the message.
        if (text.isNull())
            return;
        blackListArray = KivTerminalRules::readListAnswer(text).devices;
        platform::setHidden(blacklistNullTxt, !blackListArray.isEmpty());
        blackListTableView->reloadData();
        return;
    }
    if (RequestTag::kBlockListSet.has(request.tag)) {
        if (request.statusCode != 200)
            return;
        KivRazAvIvUIOps::showToastForKey("setting_success");
        // The new list is what takes the restored row away; fetch also reopens the dialog closed
        // above.
        fetch();
    }
}

void KivTerminalBlackListViewController::connectionFailed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
    // The old rows stay after a failed fetch, and the message appears only if there are none.
    if (RequestTag::kBlockList.has(request.tag))
        platform::setHidden(blacklistNullTxt, !blackListArray.isEmpty());
}

void KivTerminalBlackListViewController::networkNotAvailable() {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

/*
 * Draws the router's partition list as a grouped table and keeps it in step with the router's
 * answers. loadView builds the table and the empty view, viewDidLoad the request object and the
 * overlay dialog, and viewWillAppear then starts a partition request. Answers come in through
 * connectionSucessed, are told apart by tag, and a good partition answer replaces m_groups, which
 * the table callbacks read. A successful eject ends by asking for the list again. m_isLoading
 * holds back a second partition request while one is out, so each way such a request ends here has
 * to clear it.
 */
#include "storage/KivFileMngViewController.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"
#include "storage/FileDiskCell.h"
#include "storage/FileMngVC.h"

namespace {

// The request's tag has a local and a relayed value, so the test goes through has() instead of
// comparing with one number.
bool isPartitionTag(qint64 tag) {
    return RequestTag::kPartitions.has(tag);
}

bool isEjectTag(qint64 tag) {
    return RequestTag::kEjectDisk.has(tag);
}

} // namespace

KivFileMngViewController::KivFileMngViewController(QObject* parent)
    : ViewController(parent) {}

KivFileMngViewController::~KivFileMngViewController() = default;

void KivFileMngViewController::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));

    auto* bar = new platform::TitleBar(root, platform::localized("file_disk_title"));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onFileMngViewBackPress(); });

    const double top = platform::TitleBar::kHeight;
    const QRectF area(0, top, screen.width(), screen.height() - top);
    m_diskInfoTable = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setFrame(m_diskInfoTable, area);
    m_diskInfoTable->setBackgroundColor(Qt::white);
    m_diskInfoTable->setRowHeight(FileDiskCell::kRowHeight);
    m_diskInfoTable->setDataSource(this);
    m_diskInfoTable->setDelegate(this);

    // Made after the table and with the same frame, so it covers the table when shown. It starts
    // hidden: until the first answer the screen must not claim that there is no partition.
    m_emptyView = new platform::View(root);
    m_emptyView->setBackgroundColor(Qt::white);
    platform::setFrame(m_emptyView, area);
    const double side = 96;
    // Icon and text stand around the middle of the area. With an area 600 high the icon runs from
    // 184 to 280, 20 above the middle, and the label from 294 to 334.
    const double iconTop = area.height() / 2 - side - 20;
    auto* icon = new platform::ImageView(platform::imageNamed("file_no_disk"), m_emptyView);
    platform::setFrame(icon, QRectF((area.width() - side) / 2, iconTop, side, side));
    auto* label = new platform::Label(platform::localized("file_no_partition"), m_emptyView);
    label->setFont(platform::systemFont(15));
    label->setTextColor(platform::theme::secondaryTextColor());
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(2);
    platform::setFrame(label, QRectF(20, iconTop + side + 14, area.width() - 40, 40));
    platform::setHidden(m_emptyView, true);
    setView(root);
}

// Has to run before the first appearance, since viewWillAppear uses m_api and m_popView without a
// null check. The callback is set here so that it is in place before any request goes out.
void KivFileMngViewController::viewDidLoad() {
    m_groups = PartitionGroups();
    m_isLoading = false;
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
}

void KivFileMngViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    refeshNetDataBtnPress();
}

void KivFileMngViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Which route a request took is not recorded here, so both tags of each request are cancelled.
    for (const qint64 tag : {RequestTag::kPartitions.local, RequestTag::kPartitions.relayed,
                             RequestTag::kEjectDisk.local, RequestTag::kEjectDisk.relayed})
        m_api->cancelRequestWithTag(tag);
    // A cancelled request never answers: its overlay and flag end here, so
    // that the next appearance asks again.
    m_popView->hideProgress();
    m_isLoading = false;
}

void KivFileMngViewController::refeshNetDataBtnPress() {
    if (m_isLoading)
        return;
    // Flag and overlay go up only when the call returns true. After false nothing is waited for,
    // and the next call may try again at once.
    if (m_api->getPartionInfo()) {
        m_popView->showProgress(this);
        m_isLoading = true;
    }
}

void KivFileMngViewController::onFileMngViewBackPress() {
    // The two paths live in the shared Env, not in this screen, and would outlast it if they were
    // not removed here.
    Env& env = Env::sharedEnv();
    env.removeItemForKey(SettingsKeys::kBeingCopyFilePath);
    env.removeItemForKey(SettingsKeys::kBeingMoveFilePath);
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivFileMngViewController::unInstallBntPress() {
    // Nothing is sent yet; the answer comes to clickedButtonAtIndex, where cancel is index 0 and
    // confirm, the first of the other buttons, is index 1.
    auto* alert = new platform::AlertView(
        platform::localized("prompt_warm_text"),
        platform::localized("file_uninstall_external_disk_confirm"), this,
        platform::localized("prompt_cancel_text"), {platform::localized("prompt_confirm_text")});
    alert->show();
}

// An eject raises the overlay but leaves m_isLoading alone, as that flag stands for the partition
// request only. Were it set here, the refresh at the end of ejectAnswer would be dropped.
void KivFileMngViewController::clickedButtonAtIndex(platform::AlertView*, int index) {
    if (index == 1 && m_api->unInstallExternalDisk())
        m_popView->showProgress(this);
}

// ---- answers ----

void KivFileMngViewController::connectionSucessed(const platform::HttpRequest& request) {
    if (isPartitionTag(request.tag))
        partitionAnswer(request);
    else if (isEjectTag(request.tag))
        ejectAnswer(request);
}

// An error or a null answer leaves the groups and the empty view as they were, so a list already
// on screen survives a failed refresh. The flag is cleared on both paths, or no later refresh
// could start.
void KivFileMngViewController::partitionAnswer(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (XolUtils::handleResponseError(request, true)) {
        m_isLoading = false;
        return;
    }
    m_isLoading = false;
    const QString answer = XolUtils::handleResponseString(request);
    if (answer.isNull())
        return;
    // The groups are replaced before the reload because the table callbacks read them. Pointers
    // got earlier from m_groups.partition() are invalid from here on. An answer that cannot be
    // parsed into a list gives empty groups and so brings up the empty view.
    m_groups = PartitionGroups::parseResultDict(XolUtils::jsonObject(answer));
    m_diskInfoTable->reloadData();
    showEmptyViewWhenEmpty();
}

void KivFileMngViewController::ejectAnswer(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (XolUtils::handleResponseError(request, true))
        return;
    // An answer may pass the error check and still not be a 200; it then ends without the success
    // message and without a refresh.
    if (request.statusCode != 200)
        return;
    KivRazAvIvUIOps::showToastMessage(platform::localized("file_uninstall_external_disk_success"),
                                      this);
    // The USB group is not removed by hand: it goes when the new answer no longer lists it. The
    // overlay was hidden above, so the refresh can raise it for its own wait.
    refeshNetDataBtnPress();
}

void KivFileMngViewController::connectionFailed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
    // Only a failed partition request releases the flag; a failed eject must not, as a list
    // request could still be out. The groups are kept, so the empty view appears only if there was
    // nothing to show before.
    if (isPartitionTag(request.tag)) {
        m_isLoading = false;
        showEmptyViewWhenEmpty();
    }
}

// No request is passed in, so flag and overlay are reset whatever was asked for.
void KivFileMngViewController::networkNotAvailable() {
    m_isLoading = false;
    m_popView->hideProgress();
}

void KivFileMngViewController::showEmptyViewWhenEmpty() {
    // Works in both directions: it also hides the view again once partitions have arrived.
    platform::setHidden(m_emptyView, !m_groups.isEmpty());
}

// ---- table ----

int KivFileMngViewController::numberOfSections(platform::TableView*) {
    return m_groups.numberOfSections();
}

int KivFileMngViewController::numberOfRows(platform::TableView*, int section) {
    return int(m_groups.partitions(m_groups.groupOfSection(section)).size());
}

double KivFileMngViewController::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return FileDiskCell::kRowHeight;
}

double KivFileMngViewController::heightForHeader(platform::TableView*, int) {
    return kHeaderHeight;
}

double KivFileMngViewController::heightForFooter(platform::TableView*, int) {
    return 0.0;
}

QWidget* KivFileMngViewController::viewForHeader(platform::TableView* table, int section) {
    const double w = platform::frame(table).width();
    // The group decides on title and eject button, not the section number: with only a USB disk
    // present, section 0 is the external group.
    const PartitionGroups::Group group = m_groups.groupOfSection(section);
    auto* header = new platform::View;
    platform::setFrame(header, QRectF(0, 0, w, kHeaderHeight));
    auto* background =
        new platform::ImageView(platform::imageNamed(QStringLiteral("背景-1.png")), header);
    platform::setFrame(background, QRectF(0, 0, w, kHeaderHeight));

    auto* title = new platform::Label(header);
    title->setTextColor(platform::theme::tintColor());
    title->setFont(platform::systemFont(16));
    title->setNumberOfLines(0);
    title->setText(platform::localized(group == PartitionGroups::Group::Internal
                                           ? "file_internal_partition"
                                           : "file_external_partition"));
    const QRectF titleFrame(9, (kHeaderHeight - 20) / 2, 105, 20);
    platform::setFrame(title, titleFrame);

    if (group == PartitionGroups::Group::External) {
        auto* line = new platform::ImageView(platform::imageNamed("splite_line"), header);
        const QRectF lineFrame(titleFrame.right(), 12, 1, 22);
        platform::setFrame(line, lineFrame);
        auto* eject = new platform::Button(header);
        const QImage picture = platform::imageNamed(QStringLiteral("卸载U盘图标.png"));
        eject->setBackgroundImage(picture);
        // The same picture for the pressed state, so that a press does not change the button's
        // look.
        eject->setBackgroundImage(picture, platform::Button::Highlighted);
        platform::setFrame(eject, QRectF(lineFrame.right() + 4, 9, 28, 28));
        connect(eject, &platform::Button::touchUpInside, this, [this] { unInstallBntPress(); });
    }

    auto* space = new platform::Label(header);
    space->setTextColor(Qt::black);
    space->setFont(platform::systemFont(12));
    space->setTextAlignment(Qt::AlignRight);
    // The group goes along because internal partitions with equal figures are counted once,
    // external ones each time.
    space->setText(PartitionGroups::calDiskSpace(m_groups.partitions(group), group));
    platform::setFrame(space, QRectF(w - 10 - 220, (kHeaderHeight - 17) / 2, 220, 17));
    return header;
}

platform::TableViewCell*
KivFileMngViewController::cellForRow(platform::TableView* table,
                                     const platform::IndexPath& indexPath) {
    // The table's own separators are off because each cell carries its own line, added below.
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    auto* cell =
        qobject_cast<FileDiskCell*>(table->dequeueReusableCell(FileDiskCell::kReuseIdentifier));
    // The line is added only to a new cell; a reused one already has it and would otherwise gain
    // another at each reuse. Icon and title are set outside this branch, since a reused cell still
    // shows its former row.
    if (!cell) {
        cell = new FileDiskCell;
        auto* line =
            new platform::ImageView(platform::imageNamed("splite_line"), cell->contentView());
        platform::setFrame(
            line, QRectF(0, FileDiskCell::kRowHeight - 0.3, platform::frame(view()).width(), 0.5));
    }
    cell->setBackgroundColor(Qt::white);
    if (const KivQuotaResp* partition = m_groups.partition(indexPath.section, indexPath.row)) {
        cell->iconImg()->setImage(platform::imageNamed(PartitionGroups::rowIcon(*partition)));
        cell->titleLbl()->setText(PartitionGroups::rowTitle(*partition, indexPath.row));
    }
    return cell;
}

void KivFileMngViewController::didSelectRow(platform::TableView* table,
                                            const platform::IndexPath& indexPath) {
    table->deselectRow(indexPath, false);
    // The pointer leads into m_groups and is used only within this call. A row whose partition has
    // no usable name stays listed but opens nothing.
    const KivQuotaResp* partition = m_groups.partition(indexPath.section, indexPath.row);
    if (!partition || !PartitionGroups::opensBrowser(partition->partion_name))
        return;
    auto* browser = new FileMngVC;
    // The path is set before the push, so the browser has it by the time it comes on screen.
    browser->setFpathString(partition->partion_name);
    KivRazAvIvUIOps::pushToViewController(browser);
}

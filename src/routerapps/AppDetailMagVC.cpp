/*
 * Manages one installed app: speed limits, automatic upgrade, upgrade and uninstall. viewDidLoad()
 * builds the header first, because the parts it shows decide the table's frame, then derives the
 * rows from appInfo and loads the table. Control requests go through send(), which notes what was
 * asked; the answer handler uses that note to decide which field of appInfo to change. The record
 * changes only after an accepted answer, and the rows and the switch are drawn from it, so a
 * refused change does not stay on display.
 */
#include "routerapps/AppDetailMagVC.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/KivAppControlReq.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "routerapps/AppDetailHeader.h"
#include "routerapps/AppDetailShowCell.h"
#include "routerapps/PartnerAppCheck.h"
#include "routerapps/PartnerButton.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <algorithm>

namespace {

using AppDetailRules::MagRow;

constexpr double kInset = AppDetailHeader::kInset;
constexpr double kIconSide = AppDetailHeader::kIconSide;
constexpr double kTextLeft = AppDetailHeader::kTextLeft;
constexpr double kHeaderTop = AppDetailHeader::kTop;
// The detail line starts 72 below kHeaderTop, which is 12 below the icon.
constexpr double kDetailTop = kHeaderTop + kIconSide + 12.0;
constexpr double kDetailHeight = 40.0;
constexpr double kSwitchWidth = 51.0;
constexpr double kSwitchHeight = 31.0;

// Answers may carry the local or the relayed tag of the same request.
bool isControlTag(qint64 tag) {
    return RequestTag::kAppControl.has(tag);
}

} // namespace

AppDetailMagVC::AppDetailMagVC(QObject* parent)
    : ViewController(parent) {}

AppDetailMagVC::~AppDetailMagVC() = default;

void AppDetailMagVC::loadView() {
    const AppDetailHeader header(this, platform::localized("app_manage_title"),
                                 [this] { onBackPress(); });
    platform::View* root = header.root();
    const QSizeF screen = header.screenSize();
    const double width = screen.width();
    m_appIconImg = header.icon();
    m_appNewVerImg = header.newMark();
    m_appNameLbl = new platform::Label(root);
    m_appNameLbl->setFont(platform::boldSystemFont(15));
    // The width is provisional: buildHeader() fits the name again once it knows whether the
    // upgrade button shows.
    platform::setFrame(m_appNameLbl, QRectF(kTextLeft, kHeaderTop + 4, width - kTextLeft - 95, 24));
    m_appVersionLbl = new platform::Label(platform::localized("app_version_title"), root);
    m_appVersionLbl->setFont(platform::systemFont(13));
    m_appVersionLbl->setTextColor(platform::theme::secondaryTextColor());
    m_appVersionCodeLbl = new platform::Label(root);
    m_appVersionCodeLbl->setFont(platform::systemFont(13));

    // The upgrade button sits on a button-shaped background of its own.
    m_fastInstallBg = new platform::View(root);
    m_fastInstallBg->setBackgroundColor(platform::theme::barColor());
    m_fastInstallBg->setCornerRadius(4);
    platform::setFrame(m_fastInstallBg, QRectF(width - kInset - 68, kHeaderTop + 2, 68, 28));
    // Created after the background so that it lies on top of it, and given the same frame. The two
    // have to be shown and hidden together.
    m_fastInstallBtn = new platform::Button(root);
    m_fastInstallBtn->setTitle(platform::localized("app_upgrade"));
    m_fastInstallBtn->setTitleFont(platform::systemFont(14));
    m_fastInstallBtn->setTitleColor(Qt::white);
    platform::setFrame(m_fastInstallBtn, platform::frame(m_fastInstallBg));
    connect(m_fastInstallBtn, &platform::Button::clicked, this, [this] { onFastUpgradePress(); });

    m_mobileAppInstallBtn = platform::makeOutlinedButton(root, QString(), platform::systemFont(14),
                                                         platform::theme::barColor(), 4);
    // The upgrade button above ends at kHeaderTop + 30, so both fit in the header with a gap of 6.
    platform::setFrame(m_mobileAppInstallBtn,
                       QRectF(width - kInset - 110, kHeaderTop + 36, 110, 28));
    connect(m_mobileAppInstallBtn, &platform::Button::clicked, this, [this] { installAndStart(); });

    m_detailBtn = new platform::Button(root);
    m_detailBtn->setTitle(platform::localized("app_view_detail"));
    m_detailBtn->setTitleFont(platform::systemFont(15));
    m_detailBtn->setTitleColor(platform::theme::barColor());
    m_detailBtn->setContentHorizontalAlignment(Qt::AlignLeft);
    // Its title starts in line with the icon above it.
    m_detailBtn->setContentEdgeInsets(QMarginsF(kInset, 0, 0, 0));
    platform::setFrame(m_detailBtn, QRectF(0, kDetailTop, width, kDetailHeight));
    connect(m_detailBtn, &platform::Button::clicked, this, [this] { onDetailInfoPress(); });
    m_detailBtnBottomLine = new platform::View(root);
    m_detailBtnBottomLine->setBackgroundColor(platform::theme::separatorColor());
    platform::setFrame(m_detailBtnBottomLine,
                       QRectF(0, kDetailTop + kDetailHeight - 0.5, width, 0.5));

    // The table gets its frame later, in layoutTable(), because its top and bottom depend on the
    // app.
    m_infoTableView = new platform::TableView(platform::TableView::Style::Plain, root);
    m_infoTableView->setBackgroundColor(Qt::white);
    m_infoTableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_infoTableView->setDataSource(this);
    m_infoTableView->setDelegate(this);

    m_uninstallBtn = new platform::Button(root);
    m_uninstallBtn->setTitle(platform::localized("app_uninstall"));
    m_uninstallBtn->setTitleFont(platform::systemFont(17));
    m_uninstallBtn->setTitleColor(Qt::white);
    m_uninstallBtn->setBackgroundColor(platform::theme::destructiveColor());
    m_uninstallBtn->setCornerRadius(6);
    // The button is 44 high and starts 54 above the bottom, which leaves 10 beneath it.
    platform::setFrame(m_uninstallBtn,
                       QRectF(kInset, screen.height() - 54, width - 2 * kInset, 44));
    connect(m_uninstallBtn, &platform::Button::clicked, this, [this] { onUninstallPress(); });
    setView(root);
}

// layoutTable() reads the hidden flag of the detail button and the bottom space, both set by
// buildHeader(), so the two cannot be swapped.
void AppDetailMagVC::viewDidLoad() {
    buildHeader();
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    layoutTable();
    // The rows are worked out once, here. Later reloads redraw the same rows with new values.
    m_rows = AppDetailRules::magRows(appInfo ? *appInfo : KivAppListResp());
    m_infoTableView->reloadData();
}

void AppDetailMagVC::buildHeader() {
    // A missing appInfo is shown as a default record, which spares null checks in the rest of the
    // method.
    const KivAppListResp empty;
    const KivAppListResp& app = appInfo ? *appInfo : empty;
    m_appNameLbl->setText(app.name);
    m_appVersionCodeLbl->setText(app.app_version);
    const double versionTop = kHeaderTop + 34;
    // The version number follows its caption directly: a caption measured at 50 becomes 52 wide,
    // and the number starts at 88 + 52 = 140.
    const double captionWidth = XolUtils::getLabelWidth(m_appVersionLbl) + 2;
    platform::setFrame(m_appVersionLbl, QRectF(kTextLeft, versionTop, captionWidth, 18));
    platform::setFrame(m_appVersionCodeLbl,
                       QRectF(kTextLeft + captionWidth, versionTop,
                              XolUtils::getLabelWidth(m_appVersionCodeLbl) + 4, 18));

    platform::setHidden(m_appNewVerImg, !app.hasNew);
    platform::setHidden(m_fastInstallBg, !app.hasNew);
    platform::setHidden(m_fastInstallBtn, !app.hasNew);
    // On a screen 320 wide the name may reach 231 when the upgrade button shows, since that starts
    // at 237, and 305 when it does not. The room from 88 is then 143 or 217.
    const double nameRight = app.hasNew ? platform::frame(m_fastInstallBg).left() - 6
                                        : platform::mainScreenSize().width() - kInset;
    AppDetailHeader::placeName(m_appNameLbl, kHeaderTop + 4, nameRight);

    const QString iconId = app.getIconId();
    // The way to the details page opens only for an app that has an icon id and a summary and is
    // not a user's own package; otherwise this stays false.
    bool showDetail = false;
    if (!iconId.isEmpty()) {
        const QImage cached = platform::ImageCache::shared().imageFromDiskCache(iconId);
        // A cached picture wins. When it is missing, a user's own package gets a picture of its
        // own and other apps the default one.
        m_appIconImg->setImage(!cached.isNull()  ? cached
                               : app.is_user_ipk ? platform::imageNamed("app_user_icon")
                                                 : platform::imageNamed("app_default_icon"));
        showDetail = !app.is_user_ipk && !app.summary.isEmpty();
    } else {
        m_appIconImg->setImage(platform::imageNamed("app_default_icon"));
    }
    platform::setHidden(m_detailBtn, !showDetail);
    platform::setHidden(m_detailBtnBottomLine, !showDetail);

    platform::setHidden(m_uninstallBtn, !app.canUninstall);
    // The table ends above the uninstall button, or at the screen's bottom when the app cannot be
    // removed.
    m_tableViewBottomConstraints = app.canUninstall ? kUninstallSpace : 0;

    switch (AppDetailRules::partnerButton(app)) {
    case AppDetailRules::PartnerButton::Experience:
        m_mobileAppInstallBtn->setTitle(platform::localized("app_immediately_experience"));
        platform::setHidden(m_mobileAppInstallBtn, false);
        break;
    case AppDetailRules::PartnerButton::FollowsPartnerApp:
        // Shown before the check starts; the title comes from the partner check, which is given
        // the button.
        platform::setHidden(m_mobileAppInstallBtn, false);
        checkIsInstalled();
        break;
    case AppDetailRules::PartnerButton::None:
        // Other apps have no partner: the button stays away.
        platform::setHidden(m_mobileAppInstallBtn, true);
        break;
    }
}

void AppDetailMagVC::layoutTable() {
    const QSizeF screen = platform::mainScreenSize();
    // Without the detail line the table moves up into its place, from kHeaderTop + 112 to
    // kHeaderTop + 72.
    const double top = m_detailBtn->isHidden() ? kDetailTop : kDetailTop + kDetailHeight;
    platform::setFrame(m_infoTableView,
                       QRectF(0, top, screen.width(),
                              std::max(0.0, screen.height() - m_tableViewBottomConstraints - top)));
}

// The request may have gone out under either tag, so both are cancelled when the page goes out of
// view.
void AppDetailMagVC::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    m_api->cancelRequestWithTag(RequestTag::kAppControl.local);
    m_api->cancelRequestWithTag(RequestTag::kAppControl.relayed);
}

// The checker pointer starts null, so it is tested before its state is asked.
bool AppDetailMagVC::isCheckingPartnerApp() const {
    return m_timerCheckPartnerApp && m_timerCheckPartnerApp->isRunning();
}

void AppDetailMagVC::checkIsInstalled() {
    if (appInfo)
        PartnerButton::followTitle(m_timerCheckPartnerApp, appInfo->app_id, m_mobileAppInstallBtn,
                                   this);
}

// ---- table ----

int AppDetailMagVC::numberOfRows(platform::TableView*, int) {
    return int(m_rows.size());
}

double AppDetailMagVC::heightForRow(platform::TableView*, const platform::IndexPath&) {
    // Both kinds of row get this height, while the edit cell arranges its contents for its own
    // kRowHeight, so the two constants have to agree.
    return AppDetailShowCell::kRowHeight;
}

platform::TableViewCell* AppDetailMagVC::cellForRow(platform::TableView* table,
                                                    const platform::IndexPath& indexPath) {
    const int index = indexPath.row;
    const double width = platform::mainScreenSize().width();
    // A row that is out of range, or a page without a record, gets a plain empty cell, so the
    // table receives a cell in these cases too.
    if (index < 0 || index >= m_rows.size() || !appInfo)
        return new platform::TableViewCell;
    const MagRow row = m_rows[index];
    const QString caption = platform::localized(AppDetailRules::magRowCaptionKey(row));

    if (row == MagRow::UploadLimit || row == MagRow::DownloadLimit) {
        // The two kinds of row have separate reuse identifiers. The cast gives null when there is
        // nothing to reuse, and a new cell is then made.
        auto* cell = qobject_cast<AppDetailEditCell*>(
            table->dequeueReusableCell(AppDetailEditCell::kReuseIdentifier));
        if (!cell) {
            // The delegate and the save handler are attached at creation and not at reuse;
            // connecting again for each reuse would send one press several times.
            cell = new AppDetailEditCell(width);
            cell->callBack = this;
            // Runs after the row's own save handling; the row it shows
            // now decides which limit it saves.
            connect(cell->saveBtn(), &platform::Button::touchUpInside, this, [this, cell] {
                // The index is checked at the press because the cell outlives the binding it was
                // created for.
                if (cell->index < 0 || cell->index >= m_rows.size())
                    return;
                if (m_rows[cell->index] == MagRow::UploadLimit)
                    uploadLimitAction();
                else if (m_rows[cell->index] == MagRow::DownloadLimit)
                    downloadLimitAction();
            });
        }
        // From here on everything a reused cell may still hold from its former row is overwritten.
        cell->index = index;
        cell->lineImage()->setBackgroundColor(AppDetailRules::markerColor(index));
        cell->fieldName()->setText(caption);
        // The direction also decides which pointer remembers the field, and limitAction() reads
        // the typed text through that pointer.
        const bool upload = row == MagRow::UploadLimit;
        // The field is set to the recorded limit, so a reload replaces text that was typed but not
        // accepted.
        cell->fieldEdit()->setText(upload ? appInfo->limitUpload : appInfo->limitDownload);
        cell->speedLbl()->setText(AppDetailRules::magRowValue(row, *appInfo));
        (upload ? m_uploadEdit : m_downloadEdit) = cell->fieldEdit();
        return cell;
    }

    auto* cell = qobject_cast<AppDetailShowCell*>(
        table->dequeueReusableCell(AppDetailShowCell::kReuseIdentifier));
    if (!cell)
        cell = new AppDetailShowCell(width);
    cell->index = index;
    cell->lineImg()->setBackgroundColor(AppDetailRules::markerColor(index));
    cell->fieldName()->setText(caption);
    cell->fieldValue()->setText(AppDetailRules::magRowValue(row, *appInfo));
    if (row == MagRow::AutoUpgrade) {
        // One switch serves the whole page. It is created with the first automatic-upgrade row and
        // connected that one time, then moved to whichever cell shows the row.
        if (!m_switch) {
            m_switch = new platform::Switch;
            m_switch->setOnTintColor(platform::theme::lightBarColor());
            connect(m_switch, &platform::Switch::valueChanged, this,
                    [this] { switchBtnAutoUpgradeEvent(); });
        }
        // Qt hides a widget when it gets a new parent, hence the show() below.
        m_switch->setParent(cell->contentView());
        platform::setFrame(m_switch,
                           QRectF(width - 10 - kSwitchWidth, 6, kSwitchWidth, kSwitchHeight));
        // The text "1" means on; any other value, an empty one included, means off.
        m_switch->setOn(appInfo->autoinstall == QLatin1String("1"));
        m_switch->show();
    } else if (m_switch && m_switch->parentWidget() == cell->contentView()) {
        // A reused row that showed the switch before.
        m_switch->hide();
    }
    return cell;
}

// Scrolling ends the editing, which puts the keyboard away but saves nothing.
void AppDetailMagVC::scrollViewDidScroll(platform::ScrollView*) {
    platform::endEditing(view());
}

// Brings the table back to its first row without animation when a limit is about to be edited.
void AppDetailMagVC::AppDetailEditCellDidEditBtnClick(AppDetailEditCell*) {
    m_infoTableView->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top, false);
}

// This only scrolls. The limit itself is sent by the handler that cellForRow() connected to the
// save button, which runs after this call.
void AppDetailMagVC::AppDetailEditCellDidSaveBtnClick(AppDetailEditCell*) {
    m_infoTableView->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top, false);
}

// ---- actions ----

void AppDetailMagVC::send(const KivAppControlReq& req) {
    // Noted before the request goes out, since the answer is interpreted by it. It is empty for a
    // limit and otherwise names the control, such as "uninstall".
    m_control = req.control;
    if (m_api->appControl(req))
        m_popView->showProgress(this);
    else
        showRecordedSwitch();
}

// The automatic-upgrade switch shows the record, that is what the router
// last accepted: a change it refused, or that failed or could not go, does
// not stay on the switch.
void AppDetailMagVC::showRecordedSwitch() {
    if (m_switch && appInfo)
        m_switch->setOn(appInfo->autoinstall == QLatin1String("1"), true);
}

// The control is chosen from the record and not from the switch's new position, so the record must
// still hold the state from before the press.
void AppDetailMagVC::switchBtnAutoUpgradeEvent() {
    if (!appInfo)
        return;
    KivAppControlReq req;
    req.appId = appInfo->app_id;
    req.control = AppDetailRules::switchControl(*appInfo);
    send(req);
}

void AppDetailMagVC::uploadLimitAction() {
    limitAction(true);
}

void AppDetailMagVC::downloadLimitAction() {
    limitAction(false);
}

// Checks the typed limit against the recorded one and sends it if it passes. The record is left
// alone here; connectionSucessed() writes the limit once the router has accepted it.
void AppDetailMagVC::limitAction(bool upload) {
    platform::TextField* field = upload ? m_uploadEdit : m_downloadEdit;
    // The field is unknown until its row has been shown once, and there is then nothing to read.
    if (!field || !appInfo)
        return;
    const QString typed = field->text();
    const AppDetailRules::LimitCheck check =
        AppDetailRules::checkLimit(typed, upload ? appInfo->limitUpload : appInfo->limitDownload);
    // A refused value ends here with a toast. The check also decides whether the text is cleared
    // or left for the user to correct.
    if (!check.toastKey.isEmpty()) {
        if (check.clearField)
            field->setText(QString());
        KivRazAvIvUIOps::showToastForKey(check.toastKey);
        return;
    }
    // No toast and nothing to send: the press ends silently.
    if (!check.send)
        return;
    // The control is left unset, and that is how the answer is later recognised as one about a
    // limit.
    KivAppControlReq req;
    req.appId = appInfo->app_id;
    (upload ? req.limitUpload : req.limitDownload) = typed;
    // Both are kept for the answer. If "200" is typed over an upload limit of "100", these hold
    // true and "200", and the record stays at "100" until the router agrees.
    m_sentUploadLimit = upload;
    m_sentLimit = typed;
    send(req);
}

// Stops following the partner app before the page is popped; without a navigation controller just
// the check ends.
void AppDetailMagVC::leave() {
    if (m_timerCheckPartnerApp)
        m_timerCheckPartnerApp->stop();
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void AppDetailMagVC::onBackPress() {
    leave();
}

// Takes the same path as an upgrade asked for on the details page.
void AppDetailMagVC::onFastUpgradePress() {
    onDetailInfoVCInstallBtnPress();
}

// Passes the request on to this page's own delegate and then closes this page. When it comes from
// the details page, that page has already popped itself, so this pop removes the management page.
void AppDetailMagVC::onDetailInfoVCInstallBtnPress() {
    AppDetailInfoVCDelegate* target = callBack;
    if (target)
        target->onDetailInfoVCInstallBtnPress();
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

// Goes through send() like the other controls, so the noted "uninstall" later makes the answer
// close the page.
void AppDetailMagVC::onUninstallPress() {
    if (!appInfo)
        return;
    KivAppControlReq req;
    req.appId = appInfo->app_id;
    req.control = QStringLiteral("uninstall");
    send(req);
}

void AppDetailMagVC::onDetailInfoPress() {
    auto* detail = new AppDetailInfoVC;
    detail->appInfo = appInfo;
    detail->isFromInstalled = true;
    // Makes this page the receiver of an install press on the details page, so it has to stay
    // alive while that page is open.
    detail->callBack = this;
    KivRazAvIvUIOps::pushToViewController(detail);
}

void AppDetailMagVC::installAndStart() {
    if (appInfo)
        PartnerButton::press(appInfo->app_id);
}

// ---- answers ----

void AppDetailMagVC::connectionSucessed(const platform::HttpRequest& request) {
    // An error takes the progress down whatever the request was, and puts the switch back to the
    // recorded state.
    if (XolUtils::handleResponseError(request, true)) {
        m_popView->hideProgress();
        showRecordedSwitch();
        return;
    }
    // Answers to other requests end here and leave the progress and the record untouched.
    if (!isControlTag(request.tag))
        return;
    m_popView->hideProgress();
    const QString answer = XolUtils::handleResponseString(request);
    // A null answer is treated as a refusal, and without a record there is nowhere to store the
    // change. An empty but present answer goes on as success.
    if (answer.isNull() || !appInfo) {
        showRecordedSwitch();
        return;
    }
    WELOG("str:%1", WeLog::maskAnswer(answer));
    // The app is gone from the router, so the page closes without updating the record.
    if (m_control == QLatin1String("uninstall")) {
        KivRazAvIvUIOps::showToastForKey("uninstall_successfully");
        if (platform::NavigationController* nav = navigationController())
            nav->popViewController(false);
        return;
    }
    // The accepted change is written to the record: an empty control means the limit kept by
    // limitAction(), and the two install controls set "1" or "0".
    if (m_control.isEmpty())
        (m_sentUploadLimit ? appInfo->limitUpload : appInfo->limitDownload) = m_sentLimit;
    else if (m_control == QLatin1String("autoinstall"))
        appInfo->autoinstall = QStringLiteral("1");
    else if (m_control == QLatin1String("manualinstall"))
        appInfo->autoinstall = QStringLiteral("0");
    // Redraws the rows from the changed record, which puts the new limit into both the label and
    // the field.
    m_infoTableView->reloadData();
}

// The record was not touched when the request was sent, so resetting the switch is enough to undo
// what the user sees.
void AppDetailMagVC::connectionFailed(const platform::HttpRequest&) {
    m_popView->hideProgress();
    showRecordedSwitch();
}

void AppDetailMagVC::networkNotAvailable() {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

/*
 * Shows the accounts bound to the router in a table and lets the user unbind one or go on to bind
 * another. Each appearance asks for the list through m_api, and connectionSucessed sorts the
 * answers by tag. A list answer refills userListArray and reloads the table, and drawing the rows
 * may send portrait requests of their own. Unbinding goes from a row's button through an alert to
 * a request, whose answer leads to a delayed reload or, for the signed-in account, to a router
 * list request.
 */
#include "accounts/SettingAccountVC.h"

#include "accounts/KivPersonalRules.h"
#include "accounts/KivUserBindVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivLoginSession.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

// Looking up a cell and creating one must use the same key, or no cell would be found for reuse.
const QString kCellId = QStringLiteral("userAccountCell");
// The account an open confirmation is about, kept on the alert itself.
const char* const kAlertAccount = "account";
constexpr double kHeaderHeight = 44.0;

} // namespace

SettingAccountVC::SettingAccountVC(QObject* parent)
    : ViewController(parent) {}

SettingAccountVC::~SettingAccountVC() = default;

void SettingAccountVC::loadView() {
    const QSizeF size = platform::mainScreenSize();
    auto* root = new platform::View;
    root->setBackgroundColor(platform::rgb(240, 240, 244));
    platform::setFrame(root, QRectF(QPointF(0, 0), size));
    auto* bar = new platform::TitleBar(root, platform::localized("screen_bound_accounts"));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onSettingCloudAccountToBack(); });
    bindUserBtn = bar->setRightButtonTitle(platform::localized("bound_users_bind"));
    connect(bar, &platform::TitleBar::rightClicked, this, [this] { onBindAccountClick(); });

    auto* header = new platform::View(root);
    header->setBackgroundColor(Qt::white);
    platform::setFrame(header, QRectF(0, platform::TitleBar::kHeight, size.width(), kHeaderHeight));
    aRouterNameLbl = new platform::Label(header);
    aRouterNameLbl->setFont(platform::boldSystemFont(15));
    aRouterNameLbl->setTextColor(platform::theme::textColor());
    platform::setFrame(aRouterNameLbl, QRectF(16, 0, size.width() - 32, kHeaderHeight));

    // The table starts 8 points below the header and takes the rest of the screen, so a change to
    // kHeaderHeight moves and resizes it too.
    const double tableY = platform::TitleBar::kHeight + kHeaderHeight + 8;
    userTableView = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setBackgroundColor(userTableView, Qt::white);
    platform::setFrame(userTableView, QRectF(0, tableY, size.width(), size.height() - tableY));
    setView(root);
}

void SettingAccountVC::viewDidLoad() {
    layoutConstraintForTop = platform::kSystemVersion >= 7.0 ? 20.0 : 0.0;
    XolUtils::setTableViewStyle(userTableView);
    userTableView->setDataSource(this);
    userTableView->setDelegate(this);
    // viewWillAppear and the answer handlers use m_api and m_popView without a null check, so both
    // must exist, and the callback must be set, before the first request.
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    m_popView = new Dialog(this);
    const QString name = Env::sharedEnv().getTextForKey(SettingsKeys::kRouterName);
    aRouterNameLbl->setText(name.isEmpty() ? platform::localized("Dravonel_Router") : name);
    // Decided once: binding needs the router's own network.
    platform::setHidden(bindUserBtn, Env::sharedEnv().isRemoteMode());
}

void SettingAccountVC::viewWillAppear(bool) {
    // A fresh record for each appearance lets portraits that are still missing be asked for again,
    // and lets a portrait failure be reported once more.
    m_portraitAsks = {};
    // The overlay goes up only after a call that returned true. A refusal for want of network is
    // reported inside the call, so an overlay raised after it would have no answer to take it
    // down.
    if (m_api->getBindUserList())
        m_popView->showProgress(this);
}

void SettingAccountVC::viewWillDisappear(bool) {
    // The list and unbinding tags of both the router and the cloud are cancelled, whichever was in
    // use. Portrait and router list requests are left running, so their answers can still be
    // handled while the screen is covered.
    for (qint64 tag : {RequestTag::kAdminBoundUsers, RequestTag::kAdminUnbind,
                       RequestTag::kCloudBoundUsers, RequestTag::kCloudUnbind})
        m_api->cancelRequestWithTag(tag);
    // A covered screen must not come back under an overlay that no answer will lift.
    m_popView->hideProgress();
}

void SettingAccountVC::updateUserList() {
    m_api->getBindUserList();
}

void SettingAccountVC::onBindAccountClick() {
    KivRazAvIvUIOps::pushToViewController(new KivUserBindVC);
}

void SettingAccountVC::onSettingCloudAccountToBack() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

// An answer that cannot be read hides the table and leaves userListArray as it was. A readable one
// replaces the array, even when it holds no entries.
void SettingAccountVC::parseResultDic(const QString& answerText) {
    const auto entries = KivBoundUsers::read(answerText);
    if (!entries) {
        platform::setHidden(userTableView, true);
        return;
    }
    // cloudUnbindAnswer looks for the signed-in account only at index 0, so it relies on the order
    // made here.
    userListArray = KivBoundUsers::sorted(
        *entries, Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount));
    // An earlier unreadable answer may have hidden the table, so it is shown again before the
    // reload.
    platform::setHidden(userTableView, false);
    userTableView->reloadData();
}

// ---- rows ----

int SettingAccountVC::numberOfRows(platform::TableView*, int) {
    return int(userListArray.size());
}

double SettingAccountVC::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return BindUserTableCell::kHeight;
}

platform::TableViewCell* SettingAccountVC::cellForRow(platform::TableView* table,
                                                      const platform::IndexPath& ip) {
    // The cast holds because only BindUserTableCell objects are created under this key. A reused
    // cell still carries its former row, so everything that depends on the row is set again below.
    auto* cell = static_cast<BindUserTableCell*>(table->dequeueReusableCell(kCellId));
    if (!cell) {
        cell = new BindUserTableCell(kCellId);
        cell->callback = this;
        XolUtils::setTableCellStyle(cell);
    }
    // value() gives a default entry for a row outside the list, where at() would require a valid
    // index.
    const KivBoundUsers::Entry entry = userListArray.value(ip.row);
    cell->setBackgroundColor(Qt::white);
    cell->setMineImgIsShow(entry.account ==
                           Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount));
    cell->setUserLblText(entry.account);
    cell->setHeadVisable(true);
    // portraitAnswer finds its cells by this id. Since it is replaced on reuse, a late picture
    // does not land on a cell that now shows another portrait.
    cell->portraitId = entry.portraitId;
    QImage portrait;
    if (!entry.portraitId.isEmpty())
        portrait = platform::ImageCache::shared().imageFromDiskCache(entry.portraitId);
    if (!portrait.isNull()) {
        cell->setHeadImg(portrait);
    } else {
        cell->setHeadImg(platform::imageNamed(QStringLiteral("icon_head")));
        // Rows are drawn again on every scroll and reload: the portrait is
        // asked for once while the screen shows.
        if (m_portraitAsks.shouldAsk(entry.portraitId)) {
            // networkNotAvailable receives no request and runs inside the refused call, so this
            // flag is how it knows that a portrait was being asked for. It must be cleared right
            // after the call, or a later refusal of the list would be taken for a portrait's.
            m_askingPortrait = true;
            m_api->getUserPortrait(entry.portraitId);
            m_askingPortrait = false;
        }
    }
    return cell;
}

// ---- unbinding ----

void SettingAccountVC::bindButtonPress(BindUserTableCell* cell) {
    // Cells move between rows, so the row is looked up at the moment of the press. A cell that is
    // no longer in the table, or a row past the end of the list, opens no alert.
    const platform::IndexPath ip = userTableView->indexPathForCell(cell);
    if (!ip.isValid() || ip.row >= userListArray.size())
        return;
    auto* alert = new platform::AlertView(platform::localized("prompt_unbind_account"),
                                          platform::localized("prompt_unbind_account_text"), this,
                                          platform::localized("prompt_cancel_text"),
                                          {platform::localized("prompt_confirm_text")});
    alert->setTag(ip.row);
    // The confirmation unbinds the account it was asked about, even when the
    // list is replaced while it is open.
    alert->setProperty(kAlertAccount, userListArray.at(ip.row).account);
    alert->show();
}

void SettingAccountVC::clickedButtonAtIndex(platform::AlertView* alert, int index) {
    // Index 1 is the confirm button, which follows the cancel button. Any other index leaves the
    // account bound.
    if (index != 1)
        return;
    const QString account = alert->property(kAlertAccount).toString();
    if (m_api->unBindWithAccount(account))
        m_popView->showProgress(this);
}

// ---- answers ----

void SettingAccountVC::connectionSucessed(const platform::HttpRequest& request) {
    // Done before the tag is looked at, so that no early return below leaves the overlay up. Any
    // answer lifts it, a portrait's included.
    m_popView->hideProgress();
    // A portrait answer carries picture bytes, so it is taken out before the checks for an error
    // code.
    if (request.tag == RequestTag::kPortrait) {
        portraitAnswer(request);
        return;
    }
    if (request.tag == RequestTag::kAdminBoundUsers ||
        request.tag == RequestTag::kCloudBoundUsers) {
        // An empty code and "0" both count as success and go on to parseResultDic. With a code
        // such as "7" the user gets its text and the rows already shown stay.
        const QString code = XolUtils::getResponseError(request);
        if (!code.isEmpty() && code != QLatin1String("0")) {
            KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(code));
            return;
        }
        parseResultDic(XolUtils::handleResponseString(request));
        return;
    }
    if (XolUtils::handleResponseError(request, true)) {
        // The shared handling leaves the router's own answer to unbinding
        // unspoken: a refusal must not pass for success.
        if (request.tag == RequestTag::kAdminUnbind)
            KivRazAvIvUIOps::showToastMessage(
                XolUtils::errorCodeText(XolUtils::getResponseError(request)));
        return;
    }
    switch (request.tag) {
    case RequestTag::kAdminUnbind:
        if (request.statusCode != 200)
            return;
        KivRazAvIvUIOps::showToastForKey("response_account_unbind_success");
        // The row is not removed here: it goes when the list asked for after kReloadDelayMs, 1000
        // ms, arrives.
        platform::runAfter(kReloadDelayMs, this, [this] { updateUserList(); });
        return;
    case RequestTag::kCloudUnbind:
        cloudUnbindAnswer(request);
        return;
    case RequestTag::kRouterList:
        routerListAnswer(request);
        return;
    default:
        return;
    }
}

void SettingAccountVC::portraitAnswer(const platform::HttpRequest& request) {
    WELOG("GetUserPortrait");
    if (request.statusCode != 200)
        return;
    const QImage picture = platform::ImageLoader::decode(request.responseData);
    // The id comes from what was stored with the request, not from the answer, so the picture is
    // matched to the portrait that was asked for.
    const QString id = request.userInfo.value(QStringLiteral("portrait_id")).toString();
    // Bytes that are no picture are not kept: the row keeps its stand-in.
    if (picture.isNull() || id.isEmpty())
        return;
    // Only cells on screen are updated directly, and every one with this id gets the picture. Rows
    // drawn later find it in the disk cache through cellForRow.
    for (platform::TableViewCell* visible : userTableView->visibleCells()) {
        auto* cell = qobject_cast<BindUserTableCell*>(visible);
        if (cell && cell->portraitId == id)
            cell->setHeadImg(picture);
    }
    platform::ImageCache& cache = platform::ImageCache::shared();
    cache.removeImage(id);
    cache.storeImage(picture, id, request.responseData);
}

// Signed in as A with the rows A and B, unbinding B only reloads the list after the delay.
// Unbinding A drops row 0 at once, forgets the stored bound router and asks for the router list.
void SettingAccountVC::cloudUnbindAnswer(const platform::HttpRequest& request) {
    if (request.statusCode != 200)
        return;
    KivRazAvIvUIOps::showToastMessage(platform::localized("response_account_unbind_success"), this);
    const QString account = request.userInfo.value(QStringLiteral("account")).toString();
    if (account != Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount)) {
        platform::runAfter(kReloadDelayMs, this, [this] { updateUserList(); });
        return;
    }
    // The first row is compared again because the list may have been replaced since the request
    // was sent. The router list is asked for whether or not a row was removed.
    if (!userListArray.isEmpty() && userListArray.first().account == account) {
        userListArray.removeFirst();
        userTableView->reloadData();
        Env::sharedEnv().removeItemForKey(SettingsKeys::kRidIrurBindRouterMac);
    }
    m_api->getRouterList();
}

// Follows the unbinding of the signed-in account. An error code or a list without a related router
// ends it silently, with the shown name unchanged.
void SettingAccountVC::routerListAnswer(const platform::HttpRequest& request) {
    const QString code = XolUtils::getResponseError(request);
    if (!code.isEmpty() && code != QLatin1String("0"))
        return;
    const QVariantList entries =
        KivPersonalRules::routerEntries(XolUtils::handleResponseString(request));
    const int related = KivPersonalRules::relatedIndex(entries);
    if (related < 0)
        return;
    // The router is adopted before the main page is refreshed, so that the refresh comes after the
    // change.
    aRouterNameLbl->setText(KivPersonalRules::adoptRouter(entries.at(related).toMap()));
    Env::sharedEnv().updateMainPageInfo();
}

void SettingAccountVC::connectionFailed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    networkError(request.tag == RequestTag::kPortrait);
}

void SettingAccountVC::networkNotAvailable() {
    m_popView->hideProgress();
    networkError(m_askingPortrait);
}

void SettingAccountVC::networkError(bool portrait) {
    // Each row's portrait can fail on its own: the user hears of it once.
    if (!portrait || m_portraitAsks.failed())
        KivRazAvIvUIOps::showToastForKey("error_network_error");
}

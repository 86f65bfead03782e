/*
 * Runs a personal page with a portrait, a nickname and a list of routers to choose from. loadView
 * makes the views and layoutPage gives them their frames, using two stored sizes; viewDidLoad sets
 * those sizes, shows what is stored locally and starts the first requests. User actions that send
 * a request raise the overlay, and connectionSucessed lowers it and passes the answer by tag to
 * the matching handler. The router entry or picture bytes needed when an answer comes are attached
 * to the request rather than read back from the page.
 */
#include "accounts/PersonalBindDeviceVC.h"

#include "accounts/BindDeviceCell.h"
#include "accounts/KivPersonalRules.h"
#include "accounts/KivUserBindVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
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

#include <QBuffer>
#include <algorithm>

namespace {

const QString kCellId = QStringLiteral("BindDeviceCell");
const QString kImgData = QStringLiteral("imgData");
// The entry a relate request was sent for travels with the request.
const QString kRelateEntry = QStringLiteral("relate_entry");
const QColor kPageGrey = platform::rgb(240, 240, 244);
const QColor kNicknameGrey = platform::rgb(117, 117, 117);

constexpr double kMargin = 16.0;
constexpr double kCardPadding = 14.0;
constexpr double kRowTitleHeight = 34.0;
constexpr double kNicknameRowHeight = 30.0;
constexpr double kSmallButtonWidth = 56.0;
constexpr int kAccountSize = 16;
constexpr int kNicknameSize = 14;
constexpr int kSmallestNameSize = 11;
constexpr int kButtonFontSize = 14;
// Room beside a text button's title, both sides together.
constexpr double kButtonTitleRoom = 12.0;

QImage defaultPortrait() {
    return platform::imageNamed(QStringLiteral("personal_head_default"));
}

platform::Button* textButton(const QString& title, QWidget* parent) {
    return platform::makeTitleButton(parent, title, platform::systemFont(kButtonFontSize),
                                     platform::theme::barColor(), platform::rgb(0, 110, 170));
}

// Both an empty code and "0" count as success, so an answer that names no error passes.
bool isSuccessCode(const QString& code) {
    return code.isEmpty() || code == QLatin1String("0");
}

} // namespace

PersonalBindDeviceVC::PersonalBindDeviceVC(QObject* parent)
    : ViewController(parent) {}

PersonalBindDeviceVC::~PersonalBindDeviceVC() {
    // The sheet is off the page whenever it is closed, and then ours alone.
    delete iconView;
}

// Creates and wires the views but sets a frame here only for the root; the rest wait for
// layoutPage, as their places depend on values that viewDidLoad sets.
void PersonalBindDeviceVC::loadView() {
    const QSizeF size = platform::mainScreenSize();
    auto* root = new platform::View;
    root->setBackgroundColor(kPageGrey);
    platform::setFrame(root, QRectF(QPointF(0, 0), size));
    auto* bar = new platform::TitleBar(root, platform::localized("screen_personal"));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onPersonalBindDeviceToBack(); });

    m_card = new platform::View(root);
    m_card->setBackgroundColor(Qt::white);
    headIconBtn = new platform::Button(platform::Button::Type::Custom, m_card);
    connect(headIconBtn, &platform::Button::touchUpInside, this, [this] { userIconBtnPress(); });
    accountLbl = new platform::Label(m_card);
    accountLbl->setFont(platform::boldSystemFont(kAccountSize));
    accountLbl->setTextColor(platform::theme::textColor());
    nicknameTitleLbl = new platform::Label(platform::localized("user_info_nickname"), m_card);
    nicknameTitleLbl->setFont(platform::systemFont(14));
    nicknameTitleLbl->setTextColor(kNicknameGrey);

    // The label and edit views lie in the same frame with their own button each;
    // setNicknameEditing shows one and hides the other.
    nicknameLblModeView = new platform::View(m_card);
    nicknameLbl = new platform::Label(nicknameLblModeView);
    nicknameLbl->setFont(platform::systemFont(kNicknameSize));
    m_modifyBtn = textButton(platform::localized("user_info_modify"), nicknameLblModeView);
    connect(m_modifyBtn, &platform::Button::touchUpInside, this,
            [this] { onModifyNicknamePress(); });

    nicknameEditModeView = new platform::View(m_card);
    nicknameField = new platform::TextField(nicknameEditModeView);
    nicknameField->setFont(platform::systemFont(14));
    nicknameField->setBorderStyle(platform::TextField::BorderStyle::RoundedRect);
    nicknameField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    nicknameField->setDelegate(this);
    m_saveBtn = textButton(platform::localized("user_info_save"), nicknameEditModeView);
    connect(m_saveBtn, &platform::Button::touchUpInside, this, [this] { onSaveNicknamePress(); });

    m_routersTitle = new platform::Label(platform::localized("user_info_my_routers"), root);
    m_routersTitle->setFont(platform::systemFont(13));
    m_routersTitle->setTextColor(platform::theme::captionTextColor());
    m_refreshBtn = textButton(platform::localized("user_info_refresh"), root);
    connect(m_refreshBtn, &platform::Button::touchUpInside, this,
            [this] { onRefreshDevicePress(); });

    m_foundView = new platform::View(root);
    m_foundView->setBackgroundColor(platform::rgb(255, 250, 230));
    foundDeviceLbl = new platform::Label(m_foundView);
    foundDeviceLbl->setFont(platform::systemFont(13));
    foundDeviceLbl->setTextColor(platform::rgb(88, 88, 88));
    foundDeviceLbl->setNumberOfLines(2);
    m_bindBtn = textButton(platform::localized("user_info_bind"), m_foundView);
    m_bindBtn->setBorder(1, platform::theme::barColor());
    m_bindBtn->setCornerRadius(4);
    connect(m_bindBtn, &platform::Button::touchUpInside, this, [this] { onBindDeviceBtnPress(); });

    devicesTable = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setBackgroundColor(devicesTable, Qt::white);
    devicesTable->setDataSource(this);
    devicesTable->setDelegate(this);
    setView(root);
}

// Computes the frames afresh from the screen size, cstForNicknameTitleWidth and
// cstForFoundDeviceViewHeight. Call it after changing either value, which has no effect on the
// page until then.
void PersonalBindDeviceVC::layoutPage() {
    const QSizeF size = platform::mainScreenSize();
    const double w = size.width();
    const double side = w * kPortraitScale;
    const double cardTop = platform::TitleBar::kHeight;
    // The card is as high as the taller of the portrait and the text column, plus padding: with a
    // side of 50 it is 28 + max(50, 56) = 84, with 80 it is 108.
    const double cardHeight = 2 * kCardPadding + qMax(side, 26.0 + kNicknameRowHeight);
    platform::setFrame(m_card, QRectF(0, cardTop, w, cardHeight));
    platform::setFrame(headIconBtn, QRectF(kMargin, kCardPadding, side, side));
    const double left = kMargin + side + kCardPadding;
    platform::setFrame(accountLbl, QRectF(left, kCardPadding, w - left - kMargin, 22));
    const double rowY = kCardPadding + 26;
    platform::setFrame(nicknameTitleLbl,
                       QRectF(left, rowY, cstForNicknameTitleWidth, kNicknameRowHeight));
    const double modeX = left + cstForNicknameTitleWidth;
    const QRectF modeFrame(modeX, rowY, w - modeX - kMargin / 2, kNicknameRowHeight);
    platform::setFrame(nicknameLblModeView, modeFrame);
    platform::setFrame(nicknameEditModeView, modeFrame);
    // The edit and save buttons take what their titles need, the nickname the rest.
    const QFont buttonFont = platform::systemFont(kButtonFontSize);
    // The wider title decides for both buttons, so switching modes does not shift the edge. Title
    // widths of 24 and 30 give 42; a title of 50 would need 62 and is held to 56.
    const double buttonWidth =
        std::min(kSmallButtonWidth,
                 kButtonTitleRoom +
                     std::max(platform::Label::textSize(m_modifyBtn->title(), buttonFont).width(),
                              platform::Label::textSize(m_saveBtn->title(), buttonFont).width()));
    const double buttonX = modeFrame.width() - buttonWidth;
    platform::setFrame(nicknameLbl, QRectF(0, 0, buttonX - 4, kNicknameRowHeight));
    platform::setFrame(m_modifyBtn, QRectF(buttonX, 0, buttonWidth, kNicknameRowHeight));
    // One point is left free above and below the field, which makes it 28 high in the label's
    // place.
    platform::setFrame(nicknameField, QRectF(0, 1, buttonX - 4, kNicknameRowHeight - 2));
    platform::setFrame(m_saveBtn, QRectF(buttonX, 0, buttonWidth, kNicknameRowHeight));

    const double titleY = cardTop + cardHeight + 8;
    platform::setFrame(m_routersTitle,
                       QRectF(kMargin, titleY, w - 2 * kMargin - 90, kRowTitleHeight));
    platform::setFrame(m_refreshBtn, QRectF(w - kMargin / 2 - 90, titleY, 90, kRowTitleHeight));
    m_refreshBtn->setContentHorizontalAlignment(Qt::AlignRight);
    const double foundY = titleY + kRowTitleHeight;
    platform::setFrame(m_foundView, QRectF(0, foundY, w, cstForFoundDeviceViewHeight));
    // A height of zero hides the strip and, through tableY, moves the table up into its place.
    platform::setHidden(m_foundView, cstForFoundDeviceViewHeight <= 0);
    constexpr double kBindWidth = 64.0;
    // Label and button use the full row height, not the present one, so they keep their places
    // while the strip is folded.
    platform::setFrame(foundDeviceLbl,
                       QRectF(kMargin, 0, w - 2 * kMargin - kBindWidth - 8, kFoundRowHeight));
    platform::setFrame(
        m_bindBtn, QRectF(w - kMargin - kBindWidth, (kFoundRowHeight - 28) / 2, kBindWidth, 28));
    const double tableY = foundY + cstForFoundDeviceViewHeight;
    platform::setFrame(devicesTable, QRectF(0, tableY, w, size.height() - tableY));
}

void PersonalBindDeviceVC::viewDidLoad() {
    XolUtils::setTableViewStyle(devicesTable);
    // Both stored sizes must be set before the layoutPage call below: the strip starts folded, and
    // the nickname row is divided by the measured title width plus 22.
    cstForFoundDeviceViewHeight = 0;
    const double side = platform::mainScreenSize().width() * kPortraitScale;
    headIconBtn->setCornerRadius(side / 2);

    accountLbl->setText(QString());
    nicknameLbl->setText(QString());
    nicknameField->setText(QString());
    platform::setHidden(nicknameEditModeView, true);
    cstForNicknameTitleWidth = XolUtils::getLabelWidth(nicknameTitleLbl) + 22;
    // Must come before the font is fitted to the account: that step reads the label's width, which
    // this call sets.
    layoutPage();

    imagePicker = new platform::ImagePicker(this);
    imagePicker->setDelegate(this);
    imagePicker->setAllowsEditing(true);

    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);

    // The page fetches no portrait: only what the cache holds shows.
    const QString portraitId = Env::sharedEnv().getTextForKey(SettingsKeys::kRidIrurPortraitId);
    // Stays null both when no id is stored and when the cache has no such picture; the default
    // portrait stands in for either case.
    QImage portrait;
    if (!portraitId.isEmpty())
        portrait = platform::ImageCache::shared().imageFromDiskCache(portraitId);
    showPortrait(portrait.isNull() ? defaultPortrait() : portrait);
    const QString account = Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount);
    accountLbl->setFont(
        platform::Label::fittingFont(account, platform::boldSystemFont(kAccountSize),
                                     kSmallestNameSize, platform::frame(accountLbl).width()));
    accountLbl->setText(account);

    // The results are kept in two variables so that both requests go out. Joined directly with ||,
    // a first success would skip the second call.
    const bool infoSent = m_api->getUserInfo();
    const bool listSent = m_api->getRouterList();
    if (infoSent || listSent)
        m_popView->showProgress(this);
}

// Asks again at each appearance, so a router bound on the page pushed over this one can show up on
// return. It works without an overlay, unlike onRefreshDevicePress.
void PersonalBindDeviceVC::viewWillAppear(bool) {
    m_api->getRouterList();
}

void PersonalBindDeviceVC::viewWillDisappear(bool) {
    m_api->cancelRequestWithTag(RequestTag::kUserInfo);
    m_api->cancelRequestWithTag(RequestTag::kUserInfoUpdate);
    // A covered page must not come back under an overlay that no answer will lift.
    m_popView->hideProgress();
}

void PersonalBindDeviceVC::showPortrait(const QImage& picture) {
    headIconBtn->setBackgroundImage(picture);
}

// ---- nickname ----

void PersonalBindDeviceVC::setNickname(const QString& nickname) {
    nicknameLbl->setTextColor(kNicknameGrey);
    // A blank nickname shows the placeholder on the label, but the edit field gets the real text,
    // so the placeholder does not become input.
    const QString shown = KivPersonalRules::isBlankNickname(nickname)
                              ? platform::localized("user_info_not_filled")
                              : nickname;
    // A long nickname takes a smaller size before its end is cut.
    nicknameLbl->setFont(platform::Label::fittingFont(shown, platform::systemFont(kNicknameSize),
                                                      kSmallestNameSize,
                                                      platform::frame(nicknameLbl).width()));
    nicknameLbl->setText(shown);
    nicknameField->setText(nickname);
    // An empty nickname is not written, so the one stored before stays.
    if (!nickname.isEmpty())
        Env::sharedEnv().updateObject(nickname, SettingsKeys::kRidIrurNickname);
}

// Swaps visibility first and then moves the input focus, so the field is already showing when it
// is asked to take it.
void PersonalBindDeviceVC::setNicknameEditing(bool editing) {
    platform::setHidden(nicknameLblModeView, editing);
    platform::setHidden(nicknameEditModeView, !editing);
    if (editing)
        nicknameField->becomeFirstResponder();
    else
        nicknameField->resignFirstResponder();
}

void PersonalBindDeviceVC::onModifyNicknamePress() {
    setNicknameEditing(true);
}

void PersonalBindDeviceVC::onSaveNicknamePress() {
    const QString typed = nicknameField->text();
    switch (KivPersonalRules::save(nicknameLbl->text(), typed)) {
    // Refusal keeps the edit view open with the typed text; just the keyboard goes.
    case KivPersonalRules::Save::Refuse:
        nicknameField->resignFirstResponder();
        KivRazAvIvUIOps::showToastForKey("nickname_is_null");
        return;
    case KivPersonalRules::Save::Leave:
        setNicknameEditing(false);
        return;
    case KivPersonalRules::Save::Send:
        setNicknameEditing(false);
        // userInfo takes the new name before the answer is known, because the request body is
        // built from it. The label keeps the old name until modifyAnswer succeeds and reads the
        // name back from userInfo.
        userInfo.setNickname(typed);
        if (m_api->updateUserInfo(userInfo.createUserInfoDict()))
            m_popView->showProgress(this);
        return;
    }
}

// Return only closes the keyboard; saving takes the save button.
bool PersonalBindDeviceVC::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}

// ---- routers ----

void PersonalBindDeviceVC::onRefreshDevicePress() {
    if (m_api->getRouterList())
        m_popView->showProgress(this);
}

void PersonalBindDeviceVC::onBindDeviceBtnPress() {
    auto* bind = new KivUserBindVC;
    // Has to be set before the push, since the bind page copies it into its field in viewDidLoad.
    bind->needBindAccountStr = accountLbl->text();
    KivRazAvIvUIOps::pushToViewController(bind);
}

void PersonalBindDeviceVC::onPersonalBindDeviceToBack() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void PersonalBindDeviceVC::onRelateRouterPress(int row) {
    WELOG("onRelateRouterPress:%1", row);
    // The row comes from a button's tag, and the list may have shrunk since the cell was filled; a
    // row past the end is ignored.
    if (row < 0 || row >= routerList.size())
        return;
    currentRelateIndex = row;
    const QVariantMap entry = routerList.at(row).toMap();
    // The answer acts on this entry, whatever list the page shows by then.
    m_api->setUserInfoDic({{kRelateEntry, entry}});
    const bool sent = m_api->relateRouter(KivPersonalRules::entryText(entry, "device_id"));
    // Emptied right after sending, so that the next request does not carry this entry along.
    m_api->setUserInfoDic({});
    if (sent)
        m_popView->showProgress(this);
}

int PersonalBindDeviceVC::numberOfRows(platform::TableView*, int) {
    return int(routerList.size());
}

double PersonalBindDeviceVC::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return BindDeviceCell::kHeight;
}

platform::TableViewCell* PersonalBindDeviceVC::cellForRow(platform::TableView* table,
                                                          const platform::IndexPath& ip) {
    // The cast holds because the cells given this id are made below, as BindDeviceCell.
    auto* cell = static_cast<BindDeviceCell*>(table->dequeueReusableCell(kCellId));
    if (!cell) {
        cell = new BindDeviceCell(kCellId);
        cell->setBackgroundColor(Qt::white);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setSeparator(false, QColor(), 0);
        // Connected once per cell. The row is read from the tag at the moment of the press, as a
        // reused cell serves other rows later; a captured row number would go stale.
        connect(cell->selectBtn, &platform::Button::touchUpInside, this,
                [this, cell] { onRelateRouterPress(platform::tag(cell->selectBtn)); });
    }
    // value() gives an empty entry for a row outside the list, where at() requires a valid one.
    const QVariantMap entry = routerList.value(ip.row).toMap();
    const bool online = KivPersonalRules::online(entry);
    cell->nameLbl->setText(KivPersonalRules::entryText(entry, "device_name"));
    cell->iconImg->setImage(platform::imageNamed(online
                                                     ? QStringLiteral("personal_router_on_line")
                                                     : QStringLiteral("personal_router_off_line")));
    cell->nameLbl->setTextColor(online ? platform::rgb(15, 124, 205) : platform::rgb(88, 88, 88));
    cell->selectBtn->setImage(platform::imageNamed(KivPersonalRules::rowRelated(entry)
                                                       ? QStringLiteral("personal_radio_btn_on")
                                                       : QStringLiteral("personal_radio_btn_off")));
    cell->macLbl->setText(KivPersonalRules::entryText(entry, "mac"));
    // Needed on each pass, reused cells included, or the button would report the row it had
    // before.
    platform::setTag(cell->selectBtn, ip.row);
    return cell;
}

// ---- portrait ----

void PersonalBindDeviceVC::userIconBtnPress() {
    // The sheet is made once, sized to the view at that time, and kept for later taps because
    // closing only detaches it.
    if (!iconView) {
        iconView = new KivUploadUserIconView(platform::bounds(view()));
        iconView->callBack = this;
    }
    platform::detachFromSuperview(iconView);
    platform::addSubview(view(), iconView);
}

void PersonalBindDeviceVC::onUploadUserIconViewCameraSeleted() {
    // Not every phone has a camera; asking for one that is missing fails.
    if (!platform::ImagePicker::isSourceTypeAvailable(platform::ImagePicker::SourceType::Camera)) {
        KivRazAvIvUIOps::showToastForKey("prompt_no_camera");
        return;
    }
    imagePicker->setSourceType(platform::ImagePicker::SourceType::Camera);
    imagePicker->setMediaTypes({platform::PickedMedia::Type::Image});
    presentViewController(imagePicker, true);
}

void PersonalBindDeviceVC::onUploadUserIconViewAlbumSeleted() {
    using Source = platform::ImagePicker::SourceType;
    const bool library = platform::ImagePicker::isSourceTypeAvailable(Source::PhotoLibrary);
    const bool saved = platform::ImagePicker::isSourceTypeAvailable(Source::SavedPhotosAlbum);
    // The saved photos are used only when the library is missing and they are there; in the other
    // cases the library is chosen.
    imagePicker->setSourceType(!library && saved ? Source::SavedPhotosAlbum : Source::PhotoLibrary);
    presentViewController(imagePicker, true);
}

void PersonalBindDeviceVC::imagePickerDidFinishPicking(platform::ImagePicker*,
                                                       const platform::PickedMedia& media) {
    // Editing is allowed, so the edited picture is preferred; the original serves when there is
    // none.
    const QImage picture = media.editedImage.isNull() ? media.originalImage : media.editedImage;
    // Other media and empty pictures send nothing, but the picker is still dismissed below.
    if (media.mediaType == platform::PickedMedia::Type::Image && !picture.isNull()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Qt takes a JPEG quality from 0 to 100, so the fraction is scaled: 0.5 would become 50.
        picture.save(&buffer, "JPEG", int(kJpegQuality * 100));
        // The exact bytes sent travel with the request, so uploadAnswer can show and cache them
        // without fetching the picture back.
        m_api->setUserInfoDic({{kImgData, bytes}});
        const bool sent = m_api->uploadUserPortrait(bytes);
        m_api->setUserInfoDic({});
        if (sent)
            m_popView->showProgress(this);
    }
    dismissViewController(false);
}

void PersonalBindDeviceVC::imagePickerDidCancel(platform::ImagePicker*) {
    dismissViewController(false);
}

// ---- answers ----

void PersonalBindDeviceVC::connectionSucessed(const platform::HttpRequest& request) {
    // Done before the tag is looked at, so the early returns in the handlers cannot leave the
    // overlay up.
    m_popView->hideProgress();
    switch (request.tag) {
    case RequestTag::kUserInfo:
        profileAnswer(request);
        break;
    case RequestTag::kUserInfoUpdate:
        modifyAnswer(request);
        break;
    case RequestTag::kRouterList:
        routerListAnswer(request);
        break;
    case RequestTag::kRelateRouter:
        relateAnswer(request);
        break;
    case RequestTag::kPortraitUpload:
        uploadAnswer(request);
        break;
    default:
        break;
    }
}

// Gives up silently on an unreadable answer, an error code or an empty object, leaving userInfo
// and the shown nickname as they were.
void PersonalBindDeviceVC::profileAnswer(const platform::HttpRequest& request) {
    const QString answer = XolUtils::handleResponseString(request);
    if (answer.isNull() || !isSuccessCode(XolUtils::getResponseError(request)))
        return;
    const QVariantMap dic = XolUtils::jsonObject(answer).value_or(QVariantMap());
    if (dic.isEmpty())
        return;
    userInfo = UserInfoReq(dic, Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount));
    WELOG("user info: %1",
          WeLog::maskAnswer(QString::fromUtf8(XolUtils::jsonText(userInfo.createUserInfoDict()))));
    setNickname(userInfo.nickname());
}

void PersonalBindDeviceVC::modifyAnswer(const platform::HttpRequest& request) {
    // An answer that cannot be opened proves nothing was changed.
    if (XolUtils::handleResponseString(request).isNull() ||
        !isSuccessCode(XolUtils::getResponseError(request))) {
        KivRazAvIvUIOps::showToastForKey("response_modify_failure");
        return;
    }
    KivRazAvIvUIOps::showToastForKey("response_modify_success");
    // userInfo already holds the name that was sent, so this puts it on the label and into the
    // settings.
    setNickname(userInfo.nickname());
}

void PersonalBindDeviceVC::routerListAnswer(const platform::HttpRequest& request) {
    const QString code = XolUtils::getResponseError(request);
    if (!isSuccessCode(code)) {
        KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(code));
        return;
    }
    const QString answer = XolUtils::handleResponseString(request);
    // Text that is not a JSON object leaves the old list on screen. An empty object passes, as
    // this tests for the presence of a result and not for its content.
    if (!XolUtils::jsonObject(answer))
        return;
    routerList = KivPersonalRules::routerEntries(answer);
    const int related = KivPersonalRules::relatedIndex(routerList);
    if (related >= 0) {
        KivPersonalRules::adoptRouter(routerList.at(related).toMap());
        Env::sharedEnv().updateMainPageInfo();
    }
    // The rule weighs the new list against the discovered router. Keep leaves the strip as it was,
    // folded or open; the other results set its height for layoutPage.
    switch (KivPersonalRules::foundRow(
        routerList, Env::sharedEnv().getTextForKey(SettingsKeys::kDiscoveryRouter))) {
    case KivPersonalRules::FoundRow::Keep:
        break;
    case KivPersonalRules::FoundRow::Hide:
        cstForFoundDeviceViewHeight = 0;
        break;
    case KivPersonalRules::FoundRow::Show:
        cstForFoundDeviceViewHeight = kFoundRowHeight;
        foundDeviceLbl->setText(platform::localized("user_info_page_find_new_device") +
                                Env::sharedEnv().getTextForKey(SettingsKeys::kDiscoveryRouterName));
        break;
    }
    // The strip's height may have changed, which shifts the table; reloading the rows alone would
    // not move it.
    layoutPage();
    devicesTable->reloadData();
}

void PersonalBindDeviceVC::relateAnswer(const platform::HttpRequest& request) {
    const QString code = XolUtils::getResponseError(request);
    if (!isSuccessCode(code)) {
        KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(code));
        return;
    }
    const QString answer = XolUtils::handleResponseString(request);
    // Taken from the request and not from currentRelateIndex, which may point at another router
    // once the list has been replaced.
    const QVariantMap entry = request.userInfo.value(kRelateEntry).toMap();
    if (answer.isNull() || entry.isEmpty())
        return;
    WELOG("relate answer: %1", WeLog::maskAnswer(answer));
    m_api->getRouterList();
    // adoptRouter returns the name that completes the message below, so it has to run first.
    const QString name = KivPersonalRules::adoptRouter(entry);
    KivRazAvIvUIOps::showToastMessage(platform::localized("prompt_totast_use_new_relate_router") +
                                      name);
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void PersonalBindDeviceVC::uploadAnswer(const platform::HttpRequest& request) {
    // A failed status changes the screen alone: the stored id and the cache are untouched, so
    // viewDidLoad can show the cached portrait next time.
    if (request.statusCode != 200) {
        showPortrait(defaultPortrait());
        return;
    }
    // Without a new id the cloud kept nothing: the old portrait stays.
    const QString id = KivPersonalRules::uploadedPortraitId(request.responseData);
    const QByteArray bytes = request.userInfo.value(kImgData).toByteArray();
    const QImage picture = QImage::fromData(bytes);
    // Both are tested before anything changes, so a missing id or an unreadable picture leaves the
    // screen, the stored id and the cache alone.
    if (id.isNull() || picture.isNull())
        return;
    showPortrait(picture);
    Env::sharedEnv().updateObject(id, SettingsKeys::kRidIrurPortraitId);
    platform::ImageCache& cache = platform::ImageCache::shared();
    // Removing first makes sure that a picture kept earlier under the same id does not survive.
    cache.removeImage(id);
    cache.storeImage(picture, id, bytes);
    KivRazAvIvUIOps::showToastForKey("response_portrait_upload_success");
}

// Takes no account of the tag, so a failed quiet refresh from viewWillAppear shows the message
// too.
void PersonalBindDeviceVC::connectionFailed(const platform::HttpRequest&) {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void PersonalBindDeviceVC::networkNotAvailable() {
    WELOG("networkNotAvailable");
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

/*
 * Builds the router page in code and drives it with two requests, one for the base information and
 * one for a rename. viewDidLoad sends the first; its answer passes through connectionSucessed and
 * baseInfoAnswer to parseRespResult, which stores the name and fills the values the table shows. A
 * rename goes from the save button through the name rule to the API, and its success asks for the
 * base information again instead of storing the typed name. The label is filled from the name held
 * in Env, so Env has to be updated before the label is refreshed.
 */
#include "home/KivRouterStatusViewController.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "home/KivHomeAnswers.h"
#include "home/KivRouterInfoRows.h"
#include "home/KivRouterNameRule.h"
#include "platform/system/MainThread.h"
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

namespace {

const QString kDefaultRouterName = QStringLiteral("Dravonel_Router");
const QString kCellId = QStringLiteral("statusCell");

// ---- layout, in points ----
constexpr double kNameAreaHeight = 60.0;
constexpr double kTableGap = 10.0;
constexpr double kInset = 16.0;
constexpr double kEditSize = 44.0;
constexpr double kSaveWidth = 64.0;
constexpr double kSaveHeight = 34.0;
constexpr double kFieldHeight = 36.0;

// The three views of a row, found again by tag when the cell is reused.
enum CellTag { MarkerTag = 101, NameTag = 102, ValueTag = 103 };

const QColor kValueInk(44, 162, 233);

platform::Label* makeRowLabel(QWidget* parent, const QColor& color, int tag) {
    platform::Label* label =
        platform::makeLabel(parent, platform::systemFont(14), color, Qt::AlignLeft, 0);
    platform::setTag(label, tag);
    return label;
}

} // namespace

KivRouterStatusViewController::KivRouterStatusViewController(QObject* parent)
    : ViewController(parent) {
    platform::assertMainThread("KivRouterStatusViewController::KivRouterStatusViewController");
}

KivRouterStatusViewController::~KivRouterStatusViewController() = default;

void KivRouterStatusViewController::loadView() {
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    // Added to the title bar's height below to find where the name area starts; before system
    // version 7.0 the status bar is left out of that sum.
    layoutConstraintForTop = platform::kSystemVersion >= 7.0 ? platform::kStatusBarHeight : 0.0;
    auto* root = new platform::View;
    root->setBackgroundColor(QColor(238, 242, 246));
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));

    // The status bar's backdrop; the title bar, which takes the status bar
    // into its own height, lies over it.
    auto* statusBar = new platform::ImageView(platform::imageNamed(QStringLiteral("标题")), root);
    platform::setFrame(statusBar, QRectF(0, 0, w, platform::kStatusBarHeight));
    auto* bar = new platform::TitleBar(root, platform::localized(QStringLiteral("status_title")));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onStatusViewBackPress(); });
    const double top = layoutConstraintForTop + platform::TitleBar::kBarHeight;

    // ---- the name area: the name and its edit button, or the field and save ----
    auto* nameArea = new platform::View(root);
    nameArea->setBackgroundColor(Qt::white);
    platform::setFrame(nameArea, QRectF(0, top, w, kNameAreaHeight));
    routerNaneLbl = new platform::Label(nameArea);
    routerNaneLbl->setFont(platform::boldSystemFont(17));
    routerNaneLbl->setTextColor(platform::theme::textColor());
    platform::setFrame(routerNaneLbl,
                       QRectF(kInset, 0, w - 2 * kInset - kEditSize, kNameAreaHeight));
    editNameBtn = new platform::Button(nameArea);
    editNameBtn->setImage(platform::imageNamed(QStringLiteral("router_name_edit")));
    // With w = 320 the label runs from 16 to 260 and this button from 268 to 312, so the 8 added
    // to its left edge becomes the gap between them.
    platform::setFrame(editNameBtn,
                       QRectF(w - kInset - kEditSize + 8, (kNameAreaHeight - kEditSize) / 2,
                              kEditSize, kEditSize));
    connect(editNameBtn, &platform::Button::clicked, this, [this] { onInfoViewEditBtnClick(); });

    // With w = 320 this is 214: the background spans 12 to 234, the text 22 to 224, and the save
    // button starts at 240.
    const double fieldWidth = w - 2 * kInset - kSaveWidth - 10;
    const double fieldTop = (kNameAreaHeight - kFieldHeight) / 2;
    // Created before the field because Qt stacks later siblings on top; the other way round the
    // picture would cover the text.
    inputBgImg = new platform::ImageView(
        platform::imageNamed(QStringLiteral("router_name_input_bg")), nameArea);
    platform::setFrame(inputBgImg, QRectF(kInset - 4, fieldTop, fieldWidth + 8, kFieldHeight));
    inputField = new platform::TextField(nameArea);
    inputField->setFont(platform::systemFont(16));
    inputField->setTextColor(platform::theme::textColor());
    inputField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    inputField->setDelegate(this);
    platform::setFrame(inputField, QRectF(kInset + 6, fieldTop, fieldWidth - 12, kFieldHeight));
    saveNameBtn = new platform::Button(nameArea);
    saveNameBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("router_name_save_btn")));
    saveNameBtn->setTitle(platform::localized(QStringLiteral("router_name_save")));
    saveNameBtn->setTitleColor(Qt::white);
    saveNameBtn->setTitleFont(platform::systemFont(15));
    platform::setFrame(saveNameBtn,
                       QRectF(w - kInset - kSaveWidth, (kNameAreaHeight - kSaveHeight) / 2,
                              kSaveWidth, kSaveHeight));
    connect(saveNameBtn, &platform::Button::clicked, this, [this] { onInfoViewSaveBtnClick(); });

    // ---- the facts ----
    const double tableTop = top + kNameAreaHeight + kTableGap;
    statusTable = new platform::TableView(platform::TableView::Style::Plain, root);
    statusTable->setBackgroundColor(Qt::white);
    platform::setFrame(statusTable, QRectF(0, tableTop, w, screen.height() - tableTop));
    statusTable->setRowHeight(kRowHeight);
    statusTable->setDataSource(this);
    statusTable->setDelegate(this);

    setView(root);
}

// The page starts in reading mode and shows its row labels without values until the first answer
// arrives.
void KivRouterStatusViewController::viewDidLoad() {
    setEditing(false);
    XolUtils::setTableViewStyle(statusTable);
    statusTable->setShowsVerticalScrollIndicator(false);
    // Localised once here. The size of this list is also the row count, so it must be filled
    // before reloadData.
    for (const QString& key : KivRouterInfoRows::labelKeys())
        statusNameArray.append(platform::localized(key));
    // The dialog and the API object must both exist before requestBaseInfo, which uses them, and
    // the callback must be set before a request can answer.
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    statusTable->reloadData();
    requestBaseInfo();
}

// Takes the stored name afresh on each appearance. Text typed but not saved is replaced by it,
// while the editing mode stays as it was.
void KivRouterStatusViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    showStoredName();
    inputField->setText(routerNaneLbl->text());
}

void KivRouterStatusViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Nothing may answer into a page that has gone: no toast after leaving.
    for (qint64 tag : {RequestTag::kRouterBaseInfo.local, RequestTag::kRouterBaseInfo.relayed,
                       RequestTag::kRouterName.local, RequestTag::kRouterName.relayed})
        m_api->cancelRequestWithTag(tag);
    // Elsewhere the progress is hidden when an answer or a failure arrives, and after the
    // cancellations above the page no longer waits for one.
    m_popView->hideProgress();
}

void KivRouterStatusViewController::showStoredName() {
    const QString name = Env::sharedEnv().getTextForKey(SettingsKeys::kRouterName);
    // Tests for null, not for empty: a missing name falls back to the default, but a name stored
    // as an empty string is shown as it is.
    routerNaneLbl->setText(name.isNull() ? kDefaultRouterName : name);
}

bool KivRouterStatusViewController::isEditingName() const {
    // The field's hidden state doubles as the editing flag, so there is no second variable to keep
    // in step with setEditing.
    return !inputField->isHidden();
}

// The two sets of views overlap in the name area, so a call has to switch all five: the field, its
// background and the save button against the edit button and the label.
void KivRouterStatusViewController::setEditing(bool editing) {
    platform::setHidden(inputField, !editing);
    platform::setHidden(inputBgImg, !editing);
    platform::setHidden(saveNameBtn, !editing);
    platform::setHidden(editNameBtn, editing);
    platform::setHidden(routerNaneLbl, editing);
}

// The progress goes up only if the API call returns true; the answer and failure callbacks take it
// down again.
void KivRouterStatusViewController::requestBaseInfo() {
    if (m_api->getRouterBaseInfo())
        m_popView->showProgress(this);
}

// ---- actions ----

void KivRouterStatusViewController::onStatusViewBackPress() {
    // Without a navigation controller there is nothing to pop, and back does nothing.
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

// Seeds the field from the label, so when no name is stored the user starts from the default one.
void KivRouterStatusViewController::onInfoViewEditBtnClick() {
    setEditing(true);
    inputField->setText(routerNaneLbl->text());
}

// A name that breaks a rule leaves the page in editing mode with the text intact, ready to be
// corrected. A name that passes ends editing at once, and the label goes on showing the old name
// until a new base-information answer arrives.
void KivRouterStatusViewController::onInfoViewSaveBtnClick() {
    inputField->resignFirstResponder();
    const QString name = inputField->text();
    const QString broken = KivRouterNameRule::check(name);
    // A null result means that the name passed; a broken rule gives a non-null key, which is the
    // toast's key as well.
    if (!broken.isNull()) {
        KivRazAvIvUIOps::showToastForKey(broken);
        return;
    }
    setEditing(false);
    if (m_api->modifyRouterName(name))
        m_popView->showProgress(this);
}

// The return key closes the keyboard without sending anything; a rename starts from the save
// button.
bool KivRouterStatusViewController::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}

// ---- table ----

int KivRouterStatusViewController::numberOfRows(platform::TableView*, int) {
    return int(statusNameArray.size());
}

platform::TableViewCell*
KivRouterStatusViewController::cellForRow(platform::TableView* table,
                                          const platform::IndexPath& indexPath) {
    // The views are built once per cell. A reused cell still carries the content of its former
    // row, so the colour and the texts are set below the block, for new and reused cells alike.
    platform::TableViewCell* cell = table->dequeueReusableCell(kCellId);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, kCellId);
        platform::setBackgroundColor(cell->contentView(), Qt::white);
        XolUtils::setTableCellStyle(cell);
        // The name starts at 24 and is half - 14 wide, so it ends at half + 10, exactly where the
        // value begins: on a screen 320 wide they meet at 170.
        const double half = platform::mainScreenSize().width() / 2;
        auto* marker = new platform::View(cell->contentView());
        platform::setTag(marker, MarkerTag);
        platform::setFrame(marker, QRectF(11, 14, 1, 12));
        auto* name = makeRowLabel(cell->contentView(), platform::theme::textColor(), NameTag);
        platform::setFrame(name, QRectF(24, 10, half - 14, 20));
        auto* value = makeRowLabel(cell->contentView(), kValueInk, ValueTag);
        platform::setFrame(value, QRectF(half + 10, 10, 150, 20));
    }
    const int row = indexPath.row;
    QWidget* content = cell->contentView();
    // The casts rely on the tags given above: the marker is a View, the other two are Labels.
    // Moving a tag to another kind of view would make them invalid.
    static_cast<platform::View*>(platform::viewWithTag(content, MarkerTag))
        ->setBackgroundColor(KivRouterInfoRows::markerColor(row));
    static_cast<platform::Label*>(platform::viewWithTag(content, NameTag))
        ->setText(statusNameArray.value(row));
    // Until the first answer there are no values and the label is left alone. Afterwards
    // value(row) gives an empty string for a row beyond the end of the list.
    if (!statusValueArray.isEmpty())
        static_cast<platform::Label*>(platform::viewWithTag(content, ValueTag))
            ->setText(statusValueArray.value(row));
    return cell;
}

// ---- answers ----

void KivRouterStatusViewController::connectionSucessed(const platform::HttpRequest& request) {
    // Comes before the checks so that the progress is gone whichever way the method returns.
    m_popView->hideProgress();
    if (XolUtils::handleResponseError(request, true))
        return;
    switch (request.tag) {
    case RequestTag::kRouterBaseInfo.local:
    case RequestTag::kRouterBaseInfo.relayed:
        baseInfoAnswer(request);
        break;
    case RequestTag::kRouterName.local:
    case RequestTag::kRouterName.relayed:
        // The new name shows once the router reports it in its base information.
        if (request.statusCode == 200) {
            KivRazAvIvUIOps::showToastForKey("router_name_modify_success");
            // Puts the progress up again for the second request, whose answer brings the new name
            // to Env and from there to the label.
            requestBaseInfo();
        }
        break;
    default:
        break;
    }
}

void KivRouterStatusViewController::baseInfoAnswer(const platform::HttpRequest& request) {
    // Only a JSON object speaks about the router: a portal's page or a cut
    // answer would otherwise pass for a router with every ability and no model.
    const auto answer = XolUtils::jsonObject(XolUtils::handleResponseString(request));
    // The stored name and the rows on show stay as they were.
    if (!answer)
        return;
    parseRespResult(*answer);
    statusTable->reloadData();
}

// Updates the name label itself but does not reload the table; baseInfoAnswer does that once
// statusValueArray holds the new rows.
void KivRouterStatusViewController::parseRespResult(const QVariantMap& answer) {
    Env& env = Env::sharedEnv();
    const QString name = KivHomeAnswers::text(answer, "name");
    // An answer without a name keeps the stored one. The update has to precede showStoredName,
    // which reads the name back from Env.
    if (!name.isNull())
        env.updateObject(name, SettingsKeys::kRouterName);
    showStoredName();
    // The bound router's MAC is read before updateRouterBaseStatus runs, so the rows reflect the
    // binding as it stood when the answer came.
    const QStringList values = KivRouterInfoRows::values(
        answer, Env::sharedEnv().getTextForKey(SettingsKeys::kRidIrurBindRouterMac));
    env.updateRouterBaseStatus(answer);
    statusValueArray = values;
}

// Rows from an earlier answer stay on show. After a failed rename the label still has the old
// name, as the typed one was never stored.
void KivRouterStatusViewController::connectionFailed(const platform::HttpRequest&) {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void KivRouterStatusViewController::networkNotAvailable() {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

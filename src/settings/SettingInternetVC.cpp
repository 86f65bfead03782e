/*
 * Shows the router's WAN settings as three pages side by side, PPPoE, dynamic IP and static IP,
 * and sends the page the user saves. loadView builds the pages; viewDidLoad adds the check boxes
 * and delegates and asks for the current settings, so it needs the widgets in place. The answer
 * fills m_loaded, netType and the fields through applyAnswer. Each save button gathers a form,
 * lets SettingInternetRules judge it against those two, and sends the resulting body. Answers come
 * back by request tag, and a successful save closes the screen. A second strand moves the pages up
 * under the keyboard and back to originY.
 */
#include "settings/SettingInternetVC.h"

#include "accounts/KivAccountForm.h"
#include "api/VuzAvuruzApi.h"
#include "api/records/KivStaticipSetReq.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/network/HttpRequest.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/SettingScreenKit.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/widgets/CheckBoxView.h"

#include <QMouseEvent>
#include <functional>

namespace {

using Rules = SettingInternetRules;

constexpr double kSelectorHeight = 86.0;
constexpr double kSelectorImageSide = 40.0;
constexpr double kSelectorImageTop = 10.0;
constexpr double kSelectorLabelTop = 56.0;
constexpr double kSelectorLabelHeight = 20.0;
constexpr double kPagesGap = 4.0;

constexpr double kRowInset = 16.0;
constexpr double kRowHeight = 40.0;
constexpr double kRowStep = 50.0;
constexpr double kFirstRowTop = 12.0;
constexpr double kCaptionWidth = 112.0;
constexpr double kEyeSide = 26.0;
constexpr double kSaveHeight = 44.0;
constexpr double kCheckHolderHeight = 24.0;
constexpr double kDnsAreaHeight = 110.0;

// Where the custom-DNS parts of the two pages stand (page coordinates).
constexpr double kPppoeCheckTop = 114.0;
constexpr double kPppoeDnsTop = 146.0;
constexpr double kDynamicNoteHeight = 60.0;
constexpr double kDynamicCheckTop = 84.0;
constexpr double kDynamicDnsTop = 116.0;
constexpr double kStaticSaveTop = 272.0;

// The save buttons and the margins that follow the custom-DNS boxes.
struct DnsLayout {
    // The top of the save button clears whatever stands above it. On the PPPoE page the server
    // area ends at 146 + 110 = 256, so the button goes to 265; unchecked, the box's holder ends at
    // 114 + 24 = 138 and the button moves up to 157. The dynamic page follows the same pattern
    // with 226 and 240, then 108 and 127.
    double saveTop;
    double margin;
};
constexpr DnsLayout kPppoeOn{265, 128};
constexpr DnsLayout kPppoeOff{157, 10};
constexpr DnsLayout kDynamicOn{240, 123};
constexpr DnsLayout kDynamicOff{127, 10};

const QColor kPlaceholder(170, 180, 190);
const QColor kRim(214, 226, 236);

// A background that takes the touches no control takes.
class TouchPad : public platform::View {
public:
    TouchPad(std::function<void()> touched, QWidget* parent)
        : View(parent)
        , m_touched(std::move(touched)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (m_touched)
            m_touched();
        // An accepted press is not handed on to the parent widget, so one touch runs the callback
        // of one pad only.
        event->accept();
    }

private:
    std::function<void()> m_touched;
};

// A white row with a caption on the left and a field filling the rest.
platform::TextField* makeRow(QWidget* page, double top, double width, const char* captionKey,
                             const QString& placeholder = {}, double rightRoom = 0) {
    auto* row = new platform::View(page);
    row->setBackgroundColor(Qt::white);
    row->setCornerRadius(6);
    row->setBorder(1, kRim);
    const double rowWidth = width - 2 * kRowInset;
    platform::setFrame(row, QRectF(kRowInset, top, rowWidth, kRowHeight));
    auto* caption = new platform::Label(platform::localized(captionKey), row);
    caption->setFont(platform::systemFont(14));
    caption->setTextColor(platform::theme::formNoteTextColor());
    platform::setFrame(caption, QRectF(10, 0, kCaptionWidth - 10, kRowHeight));
    auto* field = new platform::TextField(row);
    field->setFont(platform::systemFont(15));
    field->setTextColor(platform::theme::fieldTextColor());
    field->setPlaceholderColor(kPlaceholder);
    field->setPlaceholderText(placeholder);
    field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    field->setAutocorrectionEnabled(false);
    // rightRoom keeps the text clear of a control at the row's end. At a width of 320 the row is
    // 288 wide and a plain field 170. With a room of 32 the field is 138 wide and ends at 250,
    // just before the eye button at 254.
    platform::setFrame(
        field, QRectF(kCaptionWidth, 0, rowWidth - kCaptionWidth - 6 - rightRoom, kRowHeight));
    return field;
}

platform::TextField* makeAddressRow(QWidget* page, double top, double width, const char* captionKey,
                                    bool optional = false) {
    // The placeholder marks the second server as optional, in line with the save rules, which
    // accept it empty.
    platform::TextField* field = makeRow(
        page, top, width, captionKey, optional ? platform::localized("wan_optional") : QString());
    field->setKeyboardType(platform::TextField::KeyboardType::DecimalPad);
    return field;
}

platform::Button* makeSaveButton(QWidget* page, double top, double width) {
    auto* save = new platform::Button(page);
    save->setTitle(platform::localized("wan_save"));
    save->setTitleFont(platform::systemFont(17));
    save->setTitleColor(Qt::white);
    save->setBackgroundImage(platform::imageNamed(QStringLiteral("green_btn_bg")));
    save->setCornerRadius(6);
    platform::setFrame(save, QRectF(kRowInset, top, width - 2 * kRowInset, kSaveHeight));
    return save;
}

// The holder of a custom-DNS check box, its caption inside the box so that a
// tap on the words toggles it too.
CheckBoxView* makeCheckBox(platform::View* holder) {
    auto* box = new CheckBoxView(QRectF(0, 2, 200, 20), false, holder);
    auto* caption = new platform::Label(platform::localized("wan_custom_dns"), box);
    caption->setFont(platform::systemFont(14));
    caption->setTextColor(platform::theme::formNoteTextColor());
    // The caption starts 8 after the box's picture, or at 28 when there is none, and takes the
    // rest of the 200 wide box, so the whole width reacts to a tap.
    const double left =
        box->checkBoxImageView() ? platform::frame(box->checkBoxImageView()).right() + 8 : 28;
    platform::setFrame(caption, QRectF(left, 0, 200 - left, 20));
    return box;
}

// A value of a save's body; null (left out) when the body has no such key.
QString bodyValue(const QVariantMap& body, const char* key) {
    // Looking the key up keeps a missing key, which gives null, apart from a key sent with an
    // empty text. The saves use this to leave out the servers when custom DNS is off.
    const auto it = body.constFind(QLatin1String(key));
    return it == body.constEnd() ? QString() : it->toString();
}

// Shows why a save sends nothing; true then.
bool refused(const Rules::Save& save) {
    if (save.sends())
        return false;
    KivRazAvIvUIOps::showToastForKey(save.toast);
    return true;
}

void moveTop(QWidget* view, double y, double seconds) {
    // Only the y changes; the x and the size come from the view's present frame. The same helper
    // moves the pages and the save buttons.
    QRectF to = platform::frame(view);
    to.moveTop(y);
    platform::animateFrame(view, to, seconds);
}

} // namespace

SettingInternetVC::SettingInternetVC(QObject* parent)
    : ViewController(parent) {}

SettingInternetVC::~SettingInternetVC() = default;

QColor SettingInternetVC::selectedLabelColor() {
    return platform::theme::tintColor();
}

QColor SettingInternetVC::labelColor() {
    return platform::theme::barColor();
}

void SettingInternetVC::loadView() {
    platform::TitleBar* bar = nullptr;
    platform::View* root = settingkit::makeRoot(this, platform::localized("screen_wan_settings"),
                                                &bar, [this] { onInternetSettingToBack(); });
    m_titleBar = bar;
    const QSizeF screen = platform::mainScreenSize();
    const double width = screen.width();
    // The backdrop spans the whole screen, so a press beside the controls ends editing as well. It
    // is lowered beneath its siblings, otherwise it would cover the title bar.
    auto* backdrop = new TouchPad([this] { touchesBegan(); }, root);
    platform::setFrame(backdrop, QRectF(QPointF(0, 0), screen));
    backdrop->lower();

    const double top = platform::TitleBar::kHeight;
    buildSelector(root, top, width);

    ScrollContentView = new platform::ScrollView(root);
    ScrollContentView->setBackgroundColor(platform::theme::groupedBackgroundColor());
    ScrollContentView->setPagingEnabled(true);
    ScrollContentView->setBounces(false);
    ScrollContentView->setShowsHorizontalScrollIndicator(false);
    ScrollContentView->setShowsVerticalScrollIndicator(false);
    // Taller than what shows, so that moving the pages up while a field is
    // edited leaves no gap at the bottom.
    const double pagesTop = top + kSelectorHeight + kPagesGap;
    platform::setFrame(ScrollContentView, QRectF(0, pagesTop, width, screen.height()));
    // Three screen widths side by side, one for each page. With paging on, a drag comes to rest on
    // a whole page.
    ScrollContentView->setContentSize(QSizeF(3 * width, screen.height()));
    const std::function<void()> touched = [this] { touchesBegan(); };
    // The index here is the page number everywhere else: it must follow the order of Rules::Page,
    // because showPage scrolls to that number times the width.
    QWidget* pages[3];
    for (int i = 0; i < 3; ++i) {
        // The pages are children of the scrolled content, so they move with the offset. Each is a
        // pad of its own because it covers the backdrop.
        pages[i] = new TouchPad(touched, ScrollContentView->contentView());
        platform::setFrame(pages[i], QRectF(i * width, 0, width, screen.height()));
    }
    buildPppoePage(pages[0], width);
    buildDynamicPage(pages[1], width);
    buildStaticPage(pages[2], width);
    // While a field is edited on a small screen the pages slide over the
    // header; the title bar stays under them then.
    ScrollContentView->raise();
    setView(root);
}

void SettingInternetVC::buildSelector(QWidget* root, double top, double width) {
    const double column = width / 3;
    const char* keys[3] = {"wan_page_pppoe", "wan_page_dynamic", "wan_page_static"};
    // The arrays run in the order of Rules::Page. They hold the addresses of the member pointers,
    // so that the one loop below can fill all nine members.
    QPointer<platform::ImageView>* images[3] = {&daikuanImgView, &dongtaiIpImgView,
                                                &jingtaiIpImgView};
    QPointer<platform::Button>* buttons[3] = {&daikuanBtn, &dongtaiIpBtn, &jingtaiIpBtn};
    QPointer<platform::Label>* labels[3] = {&daikuanLbl, &dongtaiLbl, &jingtaiLbl};
    const std::function<void()> actions[3] = {[this] { daikuanBtnClick(); },
                                              [this] { dongtaiIpBtnClick(); },
                                              [this] { jingtaiIpBtnClick(); }};
    for (int i = 0; i < 3; ++i) {
        auto* image = new platform::ImageView(root);
        image->setContentMode(platform::ImageView::ContentMode::AspectFit);
        // The picture is centred in its column. At a width of 360 the columns are 120 wide and the
        // pictures start at 40, 160 and 280.
        platform::setFrame(image,
                           QRectF(i * column + (column - kSelectorImageSide) / 2,
                                  top + kSelectorImageTop, kSelectorImageSide, kSelectorImageSide));
        *images[i] = image;
        auto* label = new platform::Label(platform::localized(keys[i]), root);
        label->setFont(platform::systemFont(14));
        label->setTextAlignment(Qt::AlignHCenter);
        platform::setFrame(
            label, QRectF(i * column, top + kSelectorLabelTop, column, kSelectorLabelHeight));
        *labels[i] = label;
        // The button is made after the picture and the label and covers the whole column, so it
        // lies on top of them and takes a tap anywhere in it.
        auto* button = new platform::Button(platform::Button::Type::Custom, root);
        platform::setFrame(button, QRectF(i * column, top, column, kSelectorHeight));
        connect(button, &platform::Button::clicked, this, actions[i]);
        *buttons[i] = button;
    }
    auto* line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")), root);
    platform::setFrame(line, QRectF(0, top + kSelectorHeight, width, 0.5));
}

void SettingInternetVC::buildPppoePage(QWidget* page, double width) {
    daikuanAccountField = makeRow(page, kFirstRowTop, width, "wan_account");
    // The extra room of kEyeSide + 6 at the right is for the button that shows and hides the
    // password.
    daiKuanPwdField =
        makeRow(page, kFirstRowTop + kRowStep, width, "wan_password", QString(), kEyeSide + 6);
    // makeRow returns only the field, so the row is reached as the field's parent. The eye button
    // is placed in row coordinates, centred in height: (40 - 26) / 2 = 7 from the top.
    QWidget* pwdRow = platform::superview(daiKuanPwdField);
    daikuanShowPwdBtn = new platform::Button(platform::Button::Type::Custom, pwdRow);
    daikuanShowPwdBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("eye_off")));
    platform::setFrame(daikuanShowPwdBtn, QRectF(platform::frame(pwdRow).width() - kEyeSide - 8,
                                                 (kRowHeight - kEyeSide) / 2, kEyeSide, kEyeSide));
    connect(daikuanShowPwdBtn, &platform::Button::clicked, this,
            [this] { daikuanShowPwdBtnClick(); });

    daikuanDnsCheckView = new platform::View(page);
    platform::setFrame(daikuanDnsCheckView, QRectF(kRowInset, kPppoeCheckTop, width - 2 * kRowInset,
                                                   kCheckHolderHeight));
    daikuanDnsView = new platform::View(page);
    platform::setFrame(daikuanDnsView, QRectF(0, kPppoeDnsTop, width, kDnsAreaHeight));
    // These tops count from the server area, not from the page. The rows stand at 4 and 54, and
    // the second ends at 94, inside the area's height of 110.
    daikuanDns = makeAddressRow(daikuanDnsView, 4, width, "wan_dns1");
    daikuanDns_b = makeAddressRow(daikuanDnsView, 4 + kRowStep, width, "wan_dns2", true);
    // The hidden area, the button's top and the margin together form the unchecked state. They
    // must agree with the check box, which viewDidLoad creates unchecked.
    platform::setHidden(daikuanDnsView, true);
    daikuanSaveBtn = makeSaveButton(page, kPppoeOff.saveTop, width);
    connect(daikuanSaveBtn, &platform::Button::clicked, this, [this] { dialConnectBtnClick(); });
    daikuanMarginTop = kPppoeOff.margin;
}

void SettingInternetVC::buildDynamicPage(QWidget* page, double width) {
    auto* note = new platform::Label(platform::localized("wan_dynamic_note"), page);
    note->setFont(platform::systemFont(14));
    note->setTextColor(platform::theme::formNoteTextColor());
    note->setNumberOfLines(0);
    platform::setFrame(
        note, QRectF(kRowInset + 4, kFirstRowTop, width - 2 * kRowInset - 8, kDynamicNoteHeight));
    dongtaiDnsCheckView = new platform::View(page);
    platform::setFrame(dongtaiDnsCheckView, QRectF(kRowInset, kDynamicCheckTop,
                                                   width - 2 * kRowInset, kCheckHolderHeight));
    dongtaiDnsView = new platform::View(page);
    platform::setFrame(dongtaiDnsView, QRectF(0, kDynamicDnsTop, width, kDnsAreaHeight));
    // The rows start at 12 here, lower than on the PPPoE page, which leaves room for the separator
    // line that viewDidLoad puts at 2. The second row ends at 102 of 110.
    dongtaiDns = makeAddressRow(dongtaiDnsView, 12, width, "wan_dns1");
    dongtaiDns_b = makeAddressRow(dongtaiDnsView, 12 + kRowStep, width, "wan_dns2", true);
    platform::setHidden(dongtaiDnsView, true);
    dongtaiSaveBtn = makeSaveButton(page, kDynamicOff.saveTop, width);
    connect(dongtaiSaveBtn, &platform::Button::clicked, this, [this] { dynamicIpSaveBtnClick(); });
    dongtaiMarginTop = kDynamicOff.margin;
}

void SettingInternetVC::buildStaticPage(QWidget* page, double width) {
    // The five rows start at 12, 62, 112, 162 and 212. The last one ends at 252, and the save
    // button follows at 272. Nothing on this page is hidden or shown, so the button keeps its
    // place.
    jingtaiIpAddressField = makeAddressRow(page, kFirstRowTop, width, "wan_ip_address");
    jingtaiIpYanMaField = makeAddressRow(page, kFirstRowTop + kRowStep, width, "wan_subnet_mask");
    jingtaiIpWangGuanField =
        makeAddressRow(page, kFirstRowTop + 2 * kRowStep, width, "wan_gateway");
    jingtaiIpDnsField = makeAddressRow(page, kFirstRowTop + 3 * kRowStep, width, "wan_dns1");
    jingtaiIpDns_b = makeAddressRow(page, kFirstRowTop + 4 * kRowStep, width, "wan_dns2", true);
    jingtaiSaveBtn = makeSaveButton(page, kStaticSaveTop, width);
    connect(jingtaiSaveBtn, &platform::Button::clicked, this, [this] { staticIpSaveClick(); });
}

void SettingInternetVC::viewDidLoad() {
    layoutConstraintForTop = platform::kSystemVersion >= 7.0 ? platform::kStatusBarHeight : 0.0;
    // The resting top of the pages is read from the frame that loadView set. Every move back ends
    // there, so it has to be taken before anything lifts the pages.
    originY = platform::frame(ScrollContentView).y();
    scrollViewMarginTop = originY;
    daiKuanPwdField->setSecureTextEntry(true);
    for (platform::TextField* f :
         {daikuanAccountField.data(), daiKuanPwdField.data(), jingtaiIpAddressField.data(),
          jingtaiIpYanMaField.data(), jingtaiIpWangGuanField.data(), jingtaiIpDnsField.data(),
          jingtaiIpDns_b.data()})
        f->setText(QStringLiteral(""));
    for (platform::Label* label : {daikuanLbl.data(), jingtaiLbl.data(), dongtaiLbl.data()})
        label->setTextColor(labelColor());
    auto* separator = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")),
                                              dongtaiDnsView);
    platform::setFrame(separator, QRectF(25, 2, platform::mainScreenSize().width() - 50, 0.5));

    // Both boxes report to checkBoxSelect, which tells them apart by comparing the pointer with
    // these two members, so the members must be set before a box can report.
    daikuanCheckBox = makeCheckBox(daikuanDnsCheckView);
    daikuanCheckBox->setStateChangedTarget(this, &SettingInternetVC::checkBoxSelect);
    dongtaiCheckBox = makeCheckBox(dongtaiDnsCheckView);
    dongtaiCheckBox->setStateChangedTarget(this, &SettingInternetVC::checkBoxSelect);
    // All eleven fields share this screen as delegate. The delegate methods therefore have to ask
    // which field they were called for.
    for (platform::TextField* f : fields())
        f->setDelegate(this);
    ScrollContentView->setDelegate(this);
    // A keyboard that comes up under a field already being edited lifts the
    // pages then; one that goes puts them back, as the return key does.
    connect(&platform::Keyboard::instance(), &platform::Keyboard::shownChanged, this,
            [this](bool shown) {
                if (!shown) {
                    moveTop(ScrollContentView, originY, kMoveSeconds);
                    return;
                }
                // Editing can begin before the keyboard reports itself as shown, and
                // liftAboveKeyboard does nothing at that moment. The field with the focus is
                // looked up here to make up for it.
                for (platform::TextField* f : fields()) {
                    if (f->hasFocus())
                        liftAboveKeyboard(f);
                }
            });

    // The dialog and the callback have to exist before the request below, since its answer uses
    // both.
    popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);

    // Until an answer names the type, kOther equals none of the three types the saves compare
    // with, so no save is refused as unchanged.
    netType = Rules::kOther;
    allOff();
    // Progress is shown only if the request was taken. Its answer, or its failure, hides it again.
    if (m_api->getNetWorkInfo())
        popView->showProgress(this);
}

void SettingInternetVC::viewWillDisappear(bool animated) {
    (void)animated;
    // m_api is still null if the view was never loaded.
    if (!m_api)
        return;
    // Every request has a local and a relayed tag, and either may be the one in flight, so both
    // are cancelled. This covers the saves as well as the first load.
    for (int tag : {RequestTag::kNetworkInfo.local, RequestTag::kDialConfig.local,
                    RequestTag::kDynamicIpConfig.local, RequestTag::kStaticIpConfig.local,
                    RequestTag::kNetworkInfo.relayed, RequestTag::kDialConfig.relayed,
                    RequestTag::kDynamicIpConfig.relayed, RequestTag::kStaticIpConfig.relayed})
        m_api->cancelRequestWithTag(tag);
}

QList<platform::TextField*> SettingInternetVC::fields() const {
    // The order is a contract with Rules::Field: field() turns the enum value into an index here,
    // and liftAboveKeyboard turns the index back into the enum. Index 7, for example, is
    // StaticMask and the mask field. A field added or moved in one place has to change in the
    // other too.
    return {daikuanAccountField,   daiKuanPwdField,     daikuanDns,
            daikuanDns_b,          dongtaiDns,          dongtaiDns_b,
            jingtaiIpAddressField, jingtaiIpYanMaField, jingtaiIpWangGuanField,
            jingtaiIpDnsField,     jingtaiIpDns_b};
}

platform::TextField* SettingInternetVC::field(Rules::Field which) const {
    // value() gives a null pointer for an index outside the list, where at() would not be allowed.
    return fields().value(int(which));
}

QList<platform::ImageView*> SettingInternetVC::pageImages() const {
    // This list and the two below follow the order of Rules::Page, because applyPageState uses the
    // page number as an index into the pictures and the labels.
    return {daikuanImgView, dongtaiIpImgView, jingtaiIpImgView};
}

QList<platform::Button*> SettingInternetVC::pageButtons() const {
    return {daikuanBtn, dongtaiIpBtn, jingtaiIpBtn};
}

QList<platform::Label*> SettingInternetVC::pageLabels() const {
    return {daikuanLbl, dongtaiLbl, jingtaiLbl};
}

// ---- page state ----

void SettingInternetVC::applyPageState(Rules::Page page) {
    // Each row of the table holds a page's "off" and "on" picture. For Dynamic the number is 1, so
    // the second row takes its "on" name and the other two take "off". m_imageNames is rebuilt to
    // hold the names now shown.
    const int selected = int(page);
    static const char* const names[3][2] = {
        {"broadband_connection_off.png", "broadband_connection_on.png"},
        {"dynamic_ip_selected_off.png", "dynamic_ip_selected_on.png"},
        {"static_ip_selected_off.png", "static_ip_selected_on.png"}};
    const QList<platform::ImageView*> images = pageImages();
    const QList<platform::Label*> labels = pageLabels();
    m_imageNames.clear();
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(names[i][i == selected ? 1 : 0]);
        m_imageNames << name;
        images.at(i)->setImage(platform::imageNamed(name));
        labels.at(i)->setTextColor(i == selected ? selectedLabelColor() : labelColor());
    }
    // Changing the page ends editing. scrollViewDidScroll comes here too, so dragging the pages
    // sideways also takes the focus from the field.
    resignAllFields();
}

void SettingInternetVC::allOff() {
    // Until the router's answer picks a page, none is marked as selected. The names are kept in
    // step with the pictures, as in applyPageState.
    m_imageNames = {QStringLiteral("broadband_connection_off.png"),
                    QStringLiteral("dynamic_ip_selected_off.png"),
                    QStringLiteral("static_ip_selected_off.png")};
    const QList<platform::ImageView*> images = pageImages();
    for (int i = 0; i < 3; ++i)
        images.at(i)->setImage(platform::imageNamed(m_imageNames.at(i)));
    for (platform::Button* button : pageButtons())
        button->setTitleColor(labelColor());
}

void SettingInternetVC::daikuanViewStatus() {
    applyPageState(Rules::Page::Pppoe);
}

void SettingInternetVC::dongtaiIpViewStatus() {
    applyPageState(Rules::Page::Dynamic);
}

void SettingInternetVC::jingtaiIPViewStatus() {
    applyPageState(Rules::Page::Static);
}

void SettingInternetVC::resignAllFields() {
    for (platform::TextField* f : fields())
        f->resignFirstResponder();
}

void SettingInternetVC::showPage(Rules::Page page) {
    // The selection is drawn at once and does not wait for a scroll report. The PPPoE page lies at
    // offset 0, where the pages already stand when the screen opens, so there may be no movement
    // to report.
    applyPageState(page);
    const double width = platform::mainScreenSize().width();
    // The target is the page number times the screen width: Static on a 320 wide screen goes to
    // 640. pageForOffset reads that offset back as the same page.
    ScrollContentView->setContentOffset(QPointF(int(page) * width, 0), true);
}

void SettingInternetVC::daikuanBtnClick() {
    showPage(Rules::Page::Pppoe);
}

void SettingInternetVC::dongtaiIpBtnClick() {
    showPage(Rules::Page::Dynamic);
}

void SettingInternetVC::jingtaiIpBtnClick() {
    showPage(Rules::Page::Static);
}

void SettingInternetVC::scrollViewDidScroll(platform::ScrollView* scrollView) {
    const double x = scrollView->contentOffset().x();
    WeLog::writeSystemLog(QString::asprintf("scrollView.contentOffset.x : %f", x));
    // The selection follows every reported offset, so it changes as the pages pass 200 and 480 and
    // not only when they come to rest.
    switch (Rules::pageForOffset(x)) {
    case Rules::Page::Pppoe:
        daikuanViewStatus();
        WeLog::writeSystemLog(QStringLiteral("daikuanView"));
        break;
    case Rules::Page::Dynamic:
        dongtaiIpViewStatus();
        WeLog::writeSystemLog(QStringLiteral("dongtaiView"));
        break;
    case Rules::Page::Static:
        jingtaiIPViewStatus();
        WeLog::writeSystemLog(QStringLiteral("jintaiView"));
        break;
    }
}

void SettingInternetVC::scrollViewDidEndDecelerating(platform::ScrollView* scrollView) {
    (void)scrollView;
    // Scrolling has already taken the focus from the fields, so the pages go back to their resting
    // height too.
    moveScrollContentView(originY);
}

// ---- custom DNS, password, touches ----

void SettingInternetVC::checkBoxSelect(CheckBoxView* box) {
    // The page's parts are picked first, and then one set of steps at the end serves both pages.
    // The box's state is read after the change, and repeating the call with the same state gives
    // the same layout, so applyAnswer can call this directly.
    if (!box)
        return;
    platform::View* area = nullptr;
    platform::Button* save = nullptr;
    double* margin = nullptr;
    DnsLayout layout{};
    if (box == daikuanCheckBox) {
        area = daikuanDnsView;
        save = daikuanSaveBtn;
        margin = &daikuanMarginTop;
        layout = box->checked() ? kPppoeOn : kPppoeOff;
    } else if (box == dongtaiCheckBox) {
        area = dongtaiDnsView;
        save = dongtaiSaveBtn;
        margin = &dongtaiMarginTop;
        layout = box->checked() ? kDynamicOn : kDynamicOff;
    } else {
        // A box that is neither of the two has no layout here, and the pointers below would still
        // be null.
        return;
    }
    platform::setHidden(area, !box->checked());
    // Only the button slides; the server area appears or vanishes at once. The target is a fixed
    // top from the layout, so quick repeated taps do not add up.
    moveTop(save, layout.saveTop, kSaveButtonSeconds);
    *margin = layout.margin;
}

void SettingInternetVC::daikuanShowPwdBtnClick() {
    KivAccountForm::toggleMask(daiKuanPwdField, daikuanShowPwdBtn);
}

bool SettingInternetVC::shouldChangeCharacters(platform::TextField* textField,
                                               platform::TextRange range,
                                               const QString& replacement) {
    // This is called for an edit in any of the fields, not just the password. The result of
    // applyMaskedEdit is handed back as the answer to the field.
    return KivAccountForm::applyMaskedEdit(textField, range, replacement);
}

void SettingInternetVC::touchesBegan() {
    // Editing ends across the whole view, whichever page the field is on, and then the pages
    // return to their resting place.
    platform::endEditing(view());
    moveScrollContentView(originY);
}

// ---- moves while editing ----

void SettingInternetVC::moveScrollContentView(double y) {
    // This is the move to use when scrollViewMarginTop has to follow: it keeps the height the
    // pages were last sent to.
    moveTop(ScrollContentView, y, kMoveSeconds);
    scrollViewMarginTop = y;
}

bool SettingInternetVC::textFieldShouldReturn(platform::TextField* textField) {
    textField->resignFirstResponder();
    moveTop(ScrollContentView, originY, kMoveSeconds);
    return true;
}

void SettingInternetVC::textFieldDidBeginEditing(platform::TextField* textField) {
    if (textField == jingtaiIpAddressField) {
        const QString prefix =
            Rules::ipFromGateway(jingtaiIpAddressField->text(), jingtaiIpWangGuanField->text());
        // Null means there is nothing to offer, because the field has text or the gateway is not
        // valid. Setting it regardless would wipe what was typed.
        if (!prefix.isNull())
            jingtaiIpAddressField->setText(prefix);
    }
    if (textField == jingtaiIpYanMaField && jingtaiIpYanMaField->text().isEmpty())
        setSubnetMask(jingtaiIpYanMaField, jingtaiIpAddressField->text());
    if (textField == jingtaiIpWangGuanField && jingtaiIpWangGuanField->text().isEmpty())
        setDefaultGateway(jingtaiIpWangGuanField, jingtaiIpAddressField->text(),
                          jingtaiIpYanMaField->text());

    liftAboveKeyboard(textField);
}

// Only a keyboard on screen covers the lower fields: without one, lifting the
// pages would push them over the title bar and its back button.
void SettingInternetVC::liftAboveKeyboard(platform::TextField* textField) {
    if (!platform::Keyboard::instance().isShown())
        return;
    // The position in fields() doubles as the Rules::Field value. A field that is not in the list
    // gives -1 and is ignored before the cast.
    const int index = int(fields().indexOf(textField));
    if (index < 0)
        return;
    // On a screen 480 high the static page's DNS field sends the pages to -65, while on one 568
    // high they go to 0. Above 650 there is no target and nothing moves.
    if (const auto y =
            Rules::scrollTargetFor(Rules::Field(index), platform::mainScreenSize().height()))
        moveScrollContentView(*y);
}

void SettingInternetVC::setSubnetMask(platform::TextField* maskField, const QString& ip) {
    // At most one of the two results is set: a toast when the address is not valid, or a mask. For
    // an address from 224 up both are null and the field stays empty.
    const Rules::Fill fill = Rules::subnetMaskFor(maskField->text(), ip);
    if (!fill.toast.isNull())
        KivRazAvIvUIOps::showToastForKey(fill.toast);
    if (!fill.text.isNull())
        maskField->setText(fill.text);
}

void SettingInternetVC::setDefaultGateway(platform::TextField* gatewayField, const QString& ip,
                                          const QString& mask) {
    // The address is checked before the mask, so if both are wrong only the address is reported.
    const Rules::Fill fill = Rules::defaultGatewayFor(gatewayField->text(), ip, mask);
    if (!fill.toast.isNull())
        KivRazAvIvUIOps::showToastForKey(fill.toast);
    if (!fill.text.isNull())
        gatewayField->setText(fill.text);
}

// ---- saving ----

void SettingInternetVC::dialConnectBtnClick() {
    // The pages are put back first, so a refusal's toast appears over a screen in its normal
    // layout. The form is then read from the fields as they stand.
    moveScrollContentView(originY);
    for (platform::TextField* f : {daikuanAccountField.data(), daiKuanPwdField.data(),
                                   daikuanDns.data(), daikuanDns_b.data()})
        f->resignFirstResponder();
    Rules::PppoeForm form;
    form.account = daikuanAccountField->text();
    form.password = daiKuanPwdField->text();
    form.dns = daikuanDns->text();
    form.dns_b = daikuanDns_b->text();
    form.customDns = daikuanCheckBox->checked();
    // m_loaded and netType come from the last answer read. They are not updated by a save, which
    // is enough because a successful one closes the screen.
    const Rules::Save save = Rules::savePppoe(form, m_loaded, netType);
    if (refused(save))
        return;
    const QVariantMap& b = save.body;
    // With custom DNS off the body has no server keys, so both servers are passed as null and only
    // the flag "0" tells the state. Progress is shown only if the request was taken.
    if (m_api->dialConfigWith(bodyValue(b, "account"), bodyValue(b, "password"),
                              bodyValue(b, "dns"), bodyValue(b, "dns_b"),
                              bodyValue(b, "is_defined_dns")))
        popView->showProgress(this);
}

void SettingInternetVC::dynamicIpSaveBtnClick() {
    moveScrollContentView(originY);
    dongtaiDns->resignFirstResponder();
    dongtaiDns_b->resignFirstResponder();
    Rules::DynamicForm form;
    form.dns = dongtaiDns->text();
    form.dns_b = dongtaiDns_b->text();
    // The box decides whether the two servers matter. Texts left in the hidden fields are neither
    // checked nor sent while it is unchecked.
    form.customDns = dongtaiCheckBox->checked();
    const Rules::Save save = Rules::saveDynamic(form, m_loaded, netType);
    if (refused(save))
        return;
    const QVariantMap& b = save.body;
    // The account and password of the other page play no part here: this request carries just the
    // two servers and the flag.
    if (m_api->dynamicipConfig(bodyValue(b, "dns"), bodyValue(b, "dns_b"),
                               bodyValue(b, "is_defined_dns")))
        popView->showProgress(this);
}

void SettingInternetVC::staticIpSaveClick() {
    moveScrollContentView(originY);
    for (platform::TextField* f :
         {jingtaiIpAddressField.data(), jingtaiIpYanMaField.data(), jingtaiIpWangGuanField.data(),
          jingtaiIpDnsField.data(), jingtaiIpDns_b.data()})
        f->resignFirstResponder();
    // Reading and sending are kept apart from the press, so doStaticIpSetting works on the field
    // texts alone.
    doStaticIpSetting();
}

void SettingInternetVC::doStaticIpSetting() {
    Rules::StaticForm form;
    form.ip = jingtaiIpAddressField->text();
    form.mask = jingtaiIpYanMaField->text();
    form.gateway = jingtaiIpWangGuanField->text();
    form.dns = jingtaiIpDnsField->text();
    form.dns_b = jingtaiIpDns_b->text();
    const Rules::Save save = Rules::saveStatic(form, m_loaded, netType);
    if (refused(save))
        return;
    const QVariantMap& b = save.body;
    // This save takes a record where the other two pass single texts. The body always holds all
    // five keys once it may be sent, so an empty second server arrives as an empty text and not as
    // null.
    KivStaticipSetReq req;
    req.ipAddress = bodyValue(b, "ip_address");
    req.subnetMask = bodyValue(b, "subnet_mask");
    req.defGateway = bodyValue(b, "default_gateway");
    req.dns = bodyValue(b, "dns");
    req.dns_b = bodyValue(b, "dns_b");
    if (m_api->staticipConfigWith(req))
        popView->showProgress(this);
}

// ---- the router's answers ----

void SettingInternetVC::parseRespResult(const QVariantMap& answer) {
    applyAnswer(Rules::parseRespResult(answer));
}

void SettingInternetVC::applyAnswer(const Rules::Answer& read) {
    // The loaded values are stored before anything else, because the steps below and the later "no
    // change" tests all read them from m_loaded.
    m_loaded = read.loaded;
    daikuanCheckBox->setChecked(m_loaded.dns_is_define == QLatin1String("1"));
    dongtaiCheckBox->setChecked(m_loaded.dns_is_define_dhcp == QLatin1String("1"));
    // The layout is applied by hand after both boxes are set, so the server areas and the buttons
    // are right whether or not setChecked reports a change.
    checkBoxSelect(daikuanCheckBox);
    checkBoxSelect(dongtaiCheckBox);
    daikuanAccountField->setText(m_loaded.default_account);
    daiKuanPwdField->setText(m_loaded.default_password);
    daikuanDns->setText(m_loaded.default_defined_dns);
    daikuanDns_b->setText(m_loaded.default_defined_dns_b);
    dongtaiDns->setText(m_loaded.default_defined_dns_dhcp);
    dongtaiDns_b->setText(m_loaded.default_defined_dns_b_dhcp);
    jingtaiIpAddressField->setText(m_loaded.default_ip_addess);
    jingtaiIpYanMaField->setText(m_loaded.default_subnet_mask);
    jingtaiIpWangGuanField->setText(m_loaded.default_gateway);
    jingtaiIpDnsField->setText(m_loaded.default_dns);
    jingtaiIpDns_b->setText(m_loaded.default_dns_b);
    // Without a usable type the fields are still filled, but netType and the visible page stay as
    // they were.
    if (!read.netType)
        return;
    netType = *read.netType;
    // The page is opened through the same handlers as a tap on the selector. Type 3 goes to the
    // dynamic-IP page by the default branch, while netType keeps the 3, so a dynamic save is then
    // sent even if its values are unchanged.
    switch (netType) {
    case Rules::kPppoe:
        daikuanBtnClick();
        break;
    case Rules::kStatic:
        jingtaiIpBtnClick();
        break;
    default:
        dongtaiIpBtnClick();
        break;
    }
}

void SettingInternetVC::connectionSucessed(const platform::HttpRequest& request) {
    // The network answer carries the account and its password, so the text passes through
    // maskAnswer before it reaches the log.
    WeLog::output(__FILE__, __LINE__, QStringLiteral("responese string is %1"),
                  WeLog::maskAnswer(request.responseString()));
    // A true result ends the handling here. The branches below, which would hide the progress, are
    // skipped, so it has to be hidden first.
    if (XolUtils::handleResponseError(request, true)) {
        popView->hideProgress();
        return;
    }
    // A request can come back under its local or its relayed tag, and both lead to the same
    // handling.
    switch (request.tag) {
    case RequestTag::kNetworkInfo.local:
    case RequestTag::kNetworkInfo.relayed: {
        popView->hideProgress();
        const QString answer = XolUtils::handleResponseString(request);
        // Null means there is no text to read, and the screen keeps its fields and page. An empty
        // text would still go on to the parser.
        if (answer.isNull())
            return;
        applyAnswer(Rules::parseAnswerText(answer));
        return;
    }
    case RequestTag::kDialConfig.local:
    case RequestTag::kDialConfig.relayed:
        afterSaveAnswer(request, "response_internet_connect_set_success");
        return;
    case RequestTag::kDynamicIpConfig.local:
    case RequestTag::kDynamicIpConfig.relayed:
        afterSaveAnswer(request, "response_dynamic_ip_set_success");
        return;
    case RequestTag::kStaticIpConfig.local:
    case RequestTag::kStaticIpConfig.relayed:
        afterSaveAnswer(request, "response_static_ip_set_success");
        return;
    default:
        return;
    }
}

void SettingInternetVC::afterSaveAnswer(const platform::HttpRequest& request,
                                        const char* successKey) {
    popView->hideProgress();
    // Any other status leaves the screen open with the typed values, and no success is reported.
    if (request.statusCode != 200)
        return;
    // The screen closes in the same step and would take a toast on its own
    // view with it: every save reports on the key window.
    KivRazAvIvUIOps::showToastForKey(successKey);
    // The screen is left only after a successful save, so the values it loaded never have to be
    // brought up to date with what was sent.
    onInternetSettingToBack();
}

void SettingInternetVC::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    // This serves the first load and the saves alike. The fields and m_loaded are untouched, so
    // the user can press save again.
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void SettingInternetVC::networkNotAvailable() {
    // The same message as for a failed request; here there is no request to look at, only the
    // progress to take down.
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void SettingInternetVC::onInternetSettingToBack() {
    settingkit::popWithoutAnimation(this);
}

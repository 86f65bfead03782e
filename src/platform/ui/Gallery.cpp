/*
 * Builds one scrolling screen of sample controls and acts as data source for its table, grid and
 * picker. viewDidLoad stacks the controls from top to bottom with a running y, which ends up as
 * the content height. The table, grid and picker take their counts, cells and titles from the
 * controller's callbacks, which answer with fixed sample data. Buttons open an alert or a sheet,
 * and a selected row pushes a plain detail screen with its own back button.
 */
#include "platform/ui/Gallery.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"

namespace platform {

namespace {
constexpr double kSide = 16.0;

// Leaves y to the caller, who adds 24 afterwards: 18 for the label and 6 of gap before the
// controls.
Label* sectionLabel(QWidget* parent, const QString& text, double y) {
    Label* label = makeLabel(text.toUpper(), parent, systemFont(12), QColor(109, 109, 114));
    setFrame(label, QRectF(kSide, y, kScreenWidth - 2 * kSide, 18));
    return label;
}

// A plain screen pushed from the gallery's list: its own title bar and a back button.
class DetailViewController : public ViewController {
public:
    explicit DetailViewController(const QString& title) { setTitle(title); }
    void viewDidLoad() override {
        auto* bar = new TitleBar(view(), title());
        bar->showBackButton();
        // Passing the controller as context ends the connection when it is destroyed, so the
        // lambda can't run on a dead object.
        connect(bar, &TitleBar::leftClicked, this, [this] {
            if (NavigationController* nav = navigationController())
                nav->popViewController(true);
        });
        auto* note = new Label(localized(QStringLiteral("gallery_notes_text")), view());
        note->setNumberOfLines(0);
        note->setTextColor(theme::secondaryTextColor());
        note->setTextAlignment(Qt::AlignHCenter);
        setFrame(note, QRectF(24, 120, kScreenWidth - 48, 60));
    }
};

// A grid tile with an icon above a caption; a border in the tint colour marks it as selected. Both
// parts are children of contentView() and get their frames only in layoutSubviews, so they follow
// the tile's size.
class TileCell : public CollectionViewCell {
public:
    // The identifier has to stay equal to the one that viewDidLoad registers and cellForItem
    // dequeues.
    TileCell()
        : CollectionViewCell(QStringLiteral("tile")) {
        setBackgroundColor(theme::groupedBackgroundColor());
        setCornerRadius(10);
        icon = new ImageView(imageNamed(QStringLiteral("router")), contentView());
        icon->setContentMode(ImageView::ContentMode::Center);
        label = new Label(contentView());
        label->setFont(systemFont(11));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setTextColor(QColor(60, 60, 67));
    }
    void setSelected(bool selected) override {
        // The base call stores the flag that isSelected() returns; without it only the border
        // would change.
        CollectionViewCell::setSelected(selected);
        setBorder(selected ? 2 : 0, theme::tintColor());
    }
    ImageView* icon;
    Label* label;

protected:
    void layoutSubviews() override {
        CollectionViewCell::layoutSubviews();
        // In a 64 by 64 tile the icon takes y 8 to 40 and the label 42 to 58, so 2 remain between
        // them. A tile lower than 62 would make the two overlap.
        const QRectF b = bounds(this);
        setFrame(icon, QRectF(0, 8, b.width(), 32));
        setFrame(label, QRectF(2, b.height() - 22, b.width() - 4, 16));
    }
};
} // namespace

GalleryViewController::GalleryViewController(QObject* parent)
    : ViewController(parent) {
    setTitle(localized(QStringLiteral("gallery_title")));
}

// Null until viewDidLoad has made the scroll view, so callers must have the view loaded first.
QWidget* GalleryViewController::contentWidget() const {
    return m_scroll ? m_scroll->contentView() : nullptr;
}

void GalleryViewController::viewDidLoad() {
    QWidget* root = view();
    setBackgroundColor(root, Qt::white);
    m_bar = new TitleBar(root, title());
    m_bar->setRightButtonTitle(localized(QStringLiteral("button.ok"), QStringLiteral("commonlib")));
    connect(m_bar, &TitleBar::rightClicked, this, &GalleryViewController::showSheet);

    m_scroll = new ScrollView(root);
    m_scroll->setBackgroundColor(Qt::white);
    m_scroll->setAlwaysBounceVertical(true);
    setFrame(m_scroll,
             QRectF(0, TitleBar::kHeight, kScreenWidth, kScreenHeight - TitleBar::kHeight));
    // Siblings made later stack higher in Qt, so the bar is lifted back above the scroll view.
    m_bar->raise();
    QWidget* c = m_scroll->contentView();
    setBackgroundColor(c, Qt::white);
    const double full = kScreenWidth - 2 * kSide;
    // From here on y is measured in the scroll view's content. Each block places its controls at y
    // and then adds their height plus a gap, as in 40 + 12 = 52 after the buttons. A control that
    // changes height needs its step changed too, or the blocks below overlap it.
    double y = 12;

    // Buttons, switches, spinner, page dots.
    sectionLabel(c, localized(QStringLiteral("gallery_buttons")), y);
    y += 24;
    auto* primary = new Button(c);
    primary->setTitle(localized(QStringLiteral("gallery_signin")));
    primary->setTitleFont(boldSystemFont(16));
    primary->setBackgroundColor(theme::barColor());
    primary->setBackgroundColor(theme::barColor().darker(120), Button::Highlighted);
    primary->setBackgroundColor(QColor(200, 205, 212), Button::Disabled);
    primary->setCornerRadius(6);
    // Two buttons share the row with 10 between them. If full were 288, each would be 139 wide and
    // the second would start 149 after the first.
    setFrame(primary, QRectF(kSide, y, (full - 10) / 2, 40));
    connect(primary, &Button::clicked, this, &GalleryViewController::showAlert);
    auto* secondary = new Button(c);
    secondary->setTitle(localized(QStringLiteral("gallery_cancel")));
    secondary->setTitleFont(systemFont(16));
    secondary->setTitleColor(theme::barColor());
    secondary->setTitleColor(Qt::white, Button::Highlighted);
    secondary->setBackgroundColor(Qt::white);
    secondary->setBackgroundColor(theme::barColor(), Button::Highlighted);
    secondary->setBorder(1, theme::barColor());
    secondary->setCornerRadius(6);
    setFrame(secondary, QRectF(kSide + (full + 10) / 2, y, (full - 10) / 2, 40));
    y += 52;
    auto* on = new Switch(c);
    on->setOn(true);
    setOrigin(on, QPointF(kSide, y));
    auto* off = new Switch(c);
    setOrigin(off, QPointF(kSide + 63, y));
    auto* spinner = new ActivityIndicator(ActivityIndicator::Style::Gray, c);
    setOrigin(spinner, QPointF(kSide + 130, y + 5.5));
    spinner->startAnimating();
    auto* dots = new PageControl(c);
    dots->setNumberOfPages(4);
    dots->setCurrentPage(1);
    dots->setPageIndicatorTintColor(QColor(199, 199, 204));
    dots->setCurrentPageIndicatorTintColor(theme::barColor());
    setFrame(dots, QRectF(kSide + 170, y, full - 170, 31));
    y += 47;

    // Inputs.
    sectionLabel(c, localized(QStringLiteral("gallery_inputs")), y);
    y += 24;
    auto* user = new TextField(c);
    user->setBorderStyle(TextField::BorderStyle::RoundedRect);
    user->setPlaceholderText(localized(QStringLiteral("gallery_username")));
    user->setText(QStringLiteral("admin"));
    user->setClearButtonMode(TextField::ClearButtonMode::Always);
    setFrame(user, QRectF(kSide, y, full, 38));
    y += 46;
    auto* password = new TextField(c);
    password->setBorderStyle(TextField::BorderStyle::RoundedRect);
    password->setPlaceholderText(localized(QStringLiteral("gallery_password")));
    password->setSecureTextEntry(true);
    password->setText(QStringLiteral("secret"));
    // The 40 equals the width of the eye button that covers the right end of the field; change
    // both together.
    password->setTextMargins(6, 0, 40, 0);
    setFrame(password, QRectF(kSide, y, full, 38));
    // Made after the field and with the same parent, so it lies above the field and gets the
    // clicks there.
    auto* eye = new Button(c);
    eye->setImage(imageNamed(QStringLiteral("eye_off")));
    setFrame(eye, QRectF(kSide + full - 40, y, 40, 38));
    connect(eye, &Button::clicked, this, [password, eye] {
        // Holds the state before the click: if the text is hidden now, reveal is true, the field
        // turns readable and the icon becomes eye_on. The next click takes the other path.
        const bool reveal = password->isSecureTextEntry();
        password->setSecureTextEntry(!reveal);
        eye->setImage(imageNamed(reveal ? QStringLiteral("eye_on") : QStringLiteral("eye_off")));
    });
    y += 46;
    auto* notes = new TextView(c);
    notes->setText(localized(QStringLiteral("gallery_notes_text")));
    notes->setTextColor(QColor(60, 60, 67));
    notes->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { border: 1px solid #c8c7cc; border-radius: 5px; background: white; }"));
    setFrame(notes, QRectF(kSide, y, full, 56));
    y += 68;

    // List, grid, wheel.
    sectionLabel(c, localized(QStringLiteral("gallery_lists")), y);
    y += 24;
    auto* table = new TableView(TableView::Style::Plain, c);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setScrollEnabled(false);
    table->setSeparatorInsetLeft(kSide);
    // The table can't scroll, so its frame has to hold all its rows. The 3 must match
    // numberOfRows, here and in the step below.
    setFrame(table, QRectF(0, y, kScreenWidth, 3 * 44));
    auto* top = new View(c);
    top->setBackgroundColor(theme::separatorColor());
    setFrame(top, QRectF(0, y, kScreenWidth, 1));
    y += 3 * 44 + 12;
    auto* grid = new CollectionView(c);
    grid->setDataSource(this);
    grid->setItemSize(QSizeF(64, 64));
    grid->setSectionInset(QMarginsF(kSide, 0, kSide, 0));
    grid->setScrollEnabled(false);
    // Has to be registered under the name that cellForItem asks for, since the grid finds the
    // factory by this identifier.
    grid->registerCellClass(QStringLiteral("tile"), [] { return new TileCell; });
    // The grid is one line high. Four tiles of 64 with the default spacing of 10 take 4 * 64 + 3 *
    // 10 = 286, and the two side insets of 16 make 318. With a wider tile or a fifth one, check
    // that the line still fits kScreenWidth, as the grid doesn't scroll to a second line.
    setFrame(grid, QRectF(0, y, kScreenWidth, 64));
    y += 76;
    auto* picker = new PickerView(c);
    picker->setDataSource(this);
    picker->setDelegate(this);
    picker->reloadAllComponents();
    // Titles are the row numbers, so the wheels start at 08 and 30.
    picker->selectRow(8, 0, false);
    picker->selectRow(30, 1, false);
    setFrame(picker, QRectF(0, y, kScreenWidth, 180));
    y += 190;
    // The last step added 190 for a picker of 180, so the content ends 10 below it. This has to
    // come after all blocks, when y is final.
    m_scroll->setContentSize(QSizeF(kScreenWidth, y));
}

int GalleryViewController::numberOfRows(TableView*, int) {
    return 3;
}

TableViewCell* GalleryViewController::cellForRow(TableView* table, const IndexPath& ip) {
    // Each row has an identifier of its own because the three rows use different styles, and the
    // style is given when the cell is made. A shared identifier could hand row 1 a cell made in
    // the Subtitle style.
    const QString id = QStringLiteral("row%1").arg(ip.row);
    TableViewCell* cell = table->dequeueReusableCell(id);
    if (!cell) {
        const auto style = ip.row == 1   ? TableViewCell::Style::Value1
                           : ip.row == 2 ? TableViewCell::Style::Subtitle
                                         : TableViewCell::Style::Default;
        cell = new TableViewCell(style, id);
    }
    switch (ip.row) {
    case 0: {
        cell->textLabel()->setText(localized(QStringLiteral("gallery_wifi")));
        // A reused cell may still carry its switch. Making one only when it is missing keeps the
        // on or off position the user chose; a new one starts as on.
        auto* sw = qobject_cast<Switch*>(cell->accessoryView());
        if (!sw) {
            sw = new Switch;
            sw->setOn(true);
            cell->setAccessoryView(sw);
        }
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        break;
    }
    case 1:
        cell->textLabel()->setText(localized(QStringLiteral("gallery_guest")));
        cell->detailTextLabel()->setText(QStringLiteral("2.4 GHz"));
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        break;
    default:
        cell->imageView()->setImage(imageNamed(QStringLiteral("router")));
        cell->textLabel()->setText(QStringLiteral("VuzAvuruz-5G"));
        cell->detailTextLabel()->setText(QStringLiteral("192.168.1.1"));
        cell->detailTextLabel()->setTextColor(theme::secondaryTextColor());
        cell->setAccessoryType(TableViewCell::Accessory::Checkmark);
        break;
    }
    return cell;
}

void GalleryViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    // Deselects at once, so the row isn't still marked when the user comes back from the pushed
    // screen. The row number doesn't affect the choice of screen: each selected row leads to the
    // same one.
    table->deselectRow(ip, true);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(
            new DetailViewController(localized(QStringLiteral("gallery_guest"))), true);
}

int GalleryViewController::numberOfItems(CollectionView*, int) {
    return 4;
}

CollectionViewCell* GalleryViewController::cellForItem(CollectionView* grid, const IndexPath& ip) {
    // The cast is unchecked and relies on the factory registered for "tile" returning a TileCell.
    // Another cell class under that name would break the access to label.
    auto* cell = static_cast<TileCell*>(grid->dequeueReusableCell(QStringLiteral("tile"), ip));
    // Rows count from 0 and captions from 1, so row 0 shows "Disk 1". A reused tile may hold
    // another item's caption, hence the text is set each time.
    cell->label->setText(QStringLiteral("Disk %1").arg(ip.row + 1));
    return cell;
}

int GalleryViewController::numberOfRows(PickerView*, int component) {
    // With titleForRow this gives 00 to 23 on the first wheel and 00 to 59 on the second.
    return component == 0 ? 24 : 60;
}

QString GalleryViewController::titleForRow(PickerView*, int row, int) {
    // Pads to two digits in base 10: row 7 becomes "07", row 30 stays "30".
    return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
}

void GalleryViewController::showAlert() {
    auto* alert = new AlertView(localized(QStringLiteral("gallery_signin")),
                                localized(QStringLiteral("gallery_notes_text")), nullptr,
                                localized(QStringLiteral("gallery_cancel")),
                                {localized(QStringLiteral("gallery_confirm"))});
    alert->show();
}

void GalleryViewController::showSheet() {
    auto* sheet = new ActionSheet(localized(QStringLiteral("gallery_title")), nullptr,
                                  localized(QStringLiteral("gallery_cancel")),
                                  localized(QStringLiteral("Delete"), QStringLiteral("commonlib")),
                                  {localized(QStringLiteral("gallery_confirm"))});
    sheet->showInView(view());
}

} // namespace platform

/*
 * Shows the logo, the installed version and a menu table that leads to the functions page and the
 * contact page. loadView builds the views and makes this object the table's data source and
 * delegate; viewDidLoad then fills in the version, sets up the table and loads the rows. m_rows
 * holds one list of text keys per section, and both the cells and the selection read it. A row's
 * key serves as its caption's key and as its identity, so didSelectRow compares keys and not
 * positions.
 */
#include "settings/SettingAboutVC.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/KivAppUpdateCheck.h"
#include "settings/SettingAboutConstactUsVC.h"
#include "settings/SettingAboutFunctionVC.h"
#include "settings/SettingScreenKit.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {
constexpr double kLogoSide = 80.0;
constexpr double kLogoTop = 30.0;
constexpr double kVersionHeight = 24.0;
constexpr double kTableTop = 170.0;
} // namespace

SettingAboutVC::SettingAboutVC(QObject* parent)
    : ViewController(parent) {}

void SettingAboutVC::loadView() {
    platform::TitleBar* bar = nullptr;
    platform::View* root = settingkit::makeRoot(
        this,
        platform::localized(QStringLiteral("router_set_about"), QStringLiteral("SettingTitles")),
        &bar, [this] { onAboutViewToBack(); });
    m_titleBar = bar;
    const double width = platform::frame(root).width();
    const double top = platform::TitleBar::kHeight;

    auto* logo = new platform::ImageView(platform::imageNamed(QStringLiteral("about_logo")), root);
    logo->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(logo, QRectF((width - kLogoSide) / 2, top + kLogoTop, kLogoSide, kLogoSide));

    m_versionLbl = new platform::Label(root);
    m_versionLbl->setFont(platform::systemFont(15));
    m_versionLbl->setTextColor(platform::theme::noteTextColor());
    m_versionLbl->setTextAlignment(Qt::AlignHCenter);
    // Below the title bar the logo ends at 30 + 80 = 110 and this label runs from 118 to 142,
    // which leaves 28 before the table at 170. A larger logo or label has to be weighed against
    // kTableTop.
    platform::setFrame(m_versionLbl,
                       QRectF(0, top + kLogoTop + kLogoSide + 8, width, kVersionHeight));

    m_menuTableView = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setFrame(m_menuTableView, QRectF(0, top + kTableTop, width,
                                               platform::frame(root).height() - top - kTableTop));
    m_menuTableView->setBackgroundColor(Qt::transparent);
    // m_rows is still empty here, so a table that asks before viewDidLoad is told of no sections.
    m_menuTableView->setDataSource(this);
    m_menuTableView->setDelegate(this);
    setView(root);
}

void SettingAboutVC::viewDidLoad() {
    m_versionLbl->setText(QStringLiteral("V ") + KivAppUpdateCheck::installedVersion());
    m_menuTableView->setRowHeight(kRowHeight);
    m_menuTableView->setPagingEnabled(false);
    m_menuTableView->setShowsHorizontalScrollIndicator(false);
    // The rows have to be in place before reloadData, which makes the table ask for them again.
    setViewData();
    m_menuTableView->reloadData();
}

void SettingAboutVC::setViewData() {
    // The outer list is the sections, the inner one the rows: one section with two rows.
    m_rows = {{QLatin1String(kFunctionRow), QLatin1String(kContactRow)}};
}

void SettingAboutVC::onAboutViewToBack() {
    settingkit::popWithoutAnimation(this);
}

int SettingAboutVC::numberOfSections(platform::TableView*) {
    return int(m_rows.size());
}

int SettingAboutVC::numberOfRows(platform::TableView*, int section) {
    // value() gives an empty list for a section out of range, so the answer is 0 rows where at()
    // would assert.
    return int(m_rows.value(section).size());
}

platform::TableViewCell* SettingAboutVC::cellForRow(platform::TableView* table,
                                                    const platform::IndexPath& ip) {
    const QString identifier = QStringLiteral("Cell");
    platform::TableViewCell* cell = table->dequeueReusableCell(identifier);
    // Font, colours and arrow are the same for every row, so they are set just once, when a cell
    // is created.
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, identifier);
        cell->setBackgroundColor(Qt::white);
        cell->setAccessoryType(platform::TableViewCell::Accessory::DisclosureIndicator);
        cell->textLabel()->setFont(platform::systemFont(15));
        cell->textLabel()->setTextColor(Qt::black);
    }
    // Set on reused cells too, since they still carry the text of the row they showed before.
    cell->textLabel()->setText(platform::localized(m_rows.value(ip.section).value(ip.row),
                                                   QStringLiteral("SettingTitles")));
    return cell;
}

void SettingAboutVC::didSelectRow(platform::TableView* table, const platform::IndexPath& ip) {
    table->deselectRow(ip, true);
    // A position out of range gives a null key, which matches neither branch, and no page is
    // opened.
    const QString key = m_rows.value(ip.section).value(ip.row);
    if (key == QLatin1String(kFunctionRow))
        KivRazAvIvUIOps::pushToViewController(new SettingAboutFunctionVC);
    else if (key == QLatin1String(kContactRow))
        KivRazAvIvUIOps::pushToViewController(new SettingAboutConstactUsVC);
}

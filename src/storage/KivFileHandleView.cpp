/*
 * Shows a menu of file actions as a list near the bottom of a dimmed backdrop. The type given at
 * construction fixes the actions, and from them come the icons, the titles and the table's height.
 * The view serves as the table's data source and delegate: a tapped row is turned back into its
 * action by position, told to the delegate, and the view then removes itself. A tap on the
 * backdrop removes it without telling anything.
 */
#include "storage/KivFileHandleView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"

namespace {

// Ties an action to its image name and the key of its title. Both texts are read as Latin-1, so
// they should stay plain ASCII.
struct Row {
    KivFileHandleView::Action action;
    const char* icon;
    const char* title;
};

const Row kRows[] = {
    {KivFileHandleView::Action::Copy, "file_copy.png", "file_copy"},
    {KivFileHandleView::Action::Rename, "file_rename.png", "file_rename"},
    {KivFileHandleView::Action::Move, "file_move.png", "file_move"},
    {KivFileHandleView::Action::Delete, "file_delete.png", "file_delete"},
    {KivFileHandleView::Action::Attributes, "file_attribute.png", "file_attribute"},
};

// Finds the row by action, not by position, so the table's order need not follow the enum. An
// action without a row would get the Copy row's icon and title, so a new action needs its own
// entry above.
const Row& rowOf(KivFileHandleView::Action action) {
    for (const Row& row : kRows) {
        if (row.action == action)
            return row;
    }
    return kRows[0];
}

constexpr double kIconSide = 35.0;
constexpr double kTitleLeft = 65.0;
constexpr double kTitleWidth = 100.0;

} // namespace

KivFileHandleView::KivFileHandleView(const QRectF& frame, int type, QWidget* parent)
    : View(frame, parent)
    , m_handleType(type)
    , m_actions(actionsForType(type)) {
    const double w = frame.width();
    const double h = frame.height();
    setBackgroundColor(Qt::transparent);

    m_blackBg = new platform::View(QRectF(0, 0, w, h), this);
    m_blackBg->setBackgroundColor(QColor(0, 0, 0, int(0.3 * 255)));

    // The button fills the backdrop and is made before the table. Later siblings lie on top in Qt,
    // so the list gets its own taps and the button those around it.
    m_bgButton = new platform::Button(m_blackBg);
    m_bgButton->setAdjustsImageWhenHighlighted(false);
    platform::setFrame(m_bgButton, QRectF(0, 0, w, h));
    connect(m_bgButton, &platform::Button::touchUpInside, this, [this] { onBgButtonClick(); });

    // An unknown type has no actions and gets no table; the backdrop still shows and closes on a
    // tap.
    if (m_actions.isEmpty())
        return;
    // Both lists are filled in the order of m_actions, so one row number serves all three. This
    // has to be done before reloadData, since cellForRow reads them.
    for (const Action action : m_actions) {
        const Row& row = rowOf(action);
        m_iconArray.append(platform::imageNamed(QLatin1String(row.icon)));
        m_titleArray.append(platform::localized(QLatin1String(row.title)));
    }
    const double listHeight = kRowHeight * double(m_actions.size());
    m_dataTableView = new platform::TableView(platform::TableView::Style::Plain, m_blackBg);
    // The list ends kBottomGap above the lower edge and grows upwards, so type 0 with five rows
    // starts one kRowHeight higher than type 1 with four.
    platform::setFrame(m_dataTableView, QRectF(0, h - kBottomGap - listHeight, w, listHeight));
    m_dataTableView->setBackgroundColor(platform::rgb(234, 234, 234));
    m_dataTableView->setSeparatorColor(platform::rgb(216, 214, 215));
    m_dataTableView->setSeparatorInsetLeft(0);
    m_dataTableView->setShowsHorizontalScrollIndicator(false);
    m_dataTableView->setShowsVerticalScrollIndicator(false);
    // The frame is exactly as tall as the rows together, so there is nothing to scroll.
    m_dataTableView->setScrollEnabled(false);
    m_dataTableView->setRowHeight(kRowHeight);
    m_dataTableView->setDataSource(this);
    m_dataTableView->setDelegate(this);
    m_dataTableView->reloadData();
}

// The order here is the order on screen. Type 1 offers the same actions as type 0 except Rename.
QList<KivFileHandleView::Action> KivFileHandleView::actionsForType(int type) {
    switch (type) {
    case 0:
        return {Action::Copy, Action::Rename, Action::Move, Action::Delete, Action::Attributes};
    case 1:
        return {Action::Copy, Action::Move, Action::Delete, Action::Attributes};
    default:
        return {};
    }
}

void KivFileHandleView::onBgButtonClick() {
    platform::removeFromSuperview(this);
}

int KivFileHandleView::numberOfRows(platform::TableView*, int) {
    return int(m_actions.size());
}

platform::TableViewCell* KivFileHandleView::cellForRow(platform::TableView* table,
                                                       const platform::IndexPath& indexPath) {
    const QString identifier = QStringLiteral("fileHandleCell");
    if (platform::TableViewCell* reused = table->dequeueReusableCell(identifier))
        return reused;
    auto* cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, identifier);
    platform::setSize(cell, QSizeF(platform::frame(table).width(), kRowHeight));
    cell->setBackgroundColor(Qt::white);
    QImage pressed(1, 1, QImage::Format_RGB32);
    pressed.fill(platform::rgb(234, 234, 234));
    cell->setSelectedBackgroundImage(pressed);
    const int row = indexPath.row;
    // For a row outside the lists value() gives an empty image or text, where at() would require a
    // valid index.
    auto* icon = new platform::ImageView(m_iconArray.value(row), cell->contentView());
    icon->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(icon, QRectF(15, 12, kIconSide, kIconSide));
    auto* title = new platform::Label(m_titleArray.value(row), cell->contentView());
    title->setFont(platform::systemFont(16));
    title->setNumberOfLines(0);
    // The height is measured on a fixed sample and not on the title itself, so the titles of all
    // rows get the same height and sit at the same level.
    const double lineHeight =
        platform::Label::textSize(QStringLiteral("分享示例"), platform::systemFont(16), kTitleWidth)
            .height();
    platform::setFrame(title,
                       QRectF(kTitleLeft, (kRowHeight - lineHeight) / 2, kTitleWidth, lineHeight));
    return cell;
}

double KivFileHandleView::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return kRowHeight;
}

void KivFileHandleView::didSelectRow(platform::TableView* table,
                                     const platform::IndexPath& indexPath) {
    table->deselectRow(indexPath, false);
    // The index is checked before at(), and a row out of range tells nothing yet still closes the
    // menu. Telling comes before the removal, so the action is read while the view is still in
    // place.
    if (indexPath.row >= 0 && indexPath.row < m_actions.size())
        tell(m_actions.at(indexPath.row));
    platform::removeFromSuperview(this);
}

void KivFileHandleView::tell(Action action) {
    KivFileHandleViewDelegate* delegate = m_delegate.get();
    // Without a delegate the choice is dropped, and didSelectRow still removes the view.
    if (!delegate)
        return;
    // There is no default case, so compilers that check enum switches can point out an action
    // added without a call here.
    switch (action) {
    case Action::Copy:
        delegate->KivFileHandleViewCopyFileDidSelect();
        break;
    case Action::Rename:
        delegate->KivFileHandleViewRenameFileDidSelect();
        break;
    case Action::Move:
        delegate->KivFileHandleViewMoveFileDidSelect();
        break;
    case Action::Delete:
        delegate->KivFileHandleViewDeleteFileDidSelect();
        break;
    case Action::Attributes:
        delegate->KivFileHandleViewAttFileDidSelect();
        break;
    }
}

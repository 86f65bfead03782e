/*
 * Shows sections of rows in a scrolling view and keeps cells placed only for the rows in sight.
 * reloadData has computeLayout turn the counts and heights from the data source and delegate into
 * running offsets in m_sections, which the rect methods and hit testing read. layoutVisible
 * compares those offsets with the viewport, gives up cells that have left and asks for those that
 * came in. Selection and the open delete button are kept by index path rather than by cell, since
 * a cell may serve many rows.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Theme.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kPlainHeaderHeight = 22.0;
constexpr double kGroupedTitledHeight = 38.0;
constexpr double kGroupedHeaderGap = 18.0;
constexpr double kGroupedFooterGap = 10.0;
// Dynamic properties set on cells: the first marks a cell whose signals are already connected, the
// second holds the parent it had before the table took it.
constexpr char kConnectedProperty[] = "vuzTableConnected";
constexpr char kOwnerProperty[] = "vuzBorrowedFrom";

// The row tap: highlights the row under the finger while the touch may still be a tap.
class RowTap : public TapGestureRecognizer {
public:
    std::function<void(const QPointF&)> onDown;
    std::function<void()> onReset;

protected:
    // The base class handles the touch first, so the state tested here already reflects this
    // touch.
    void touchBegan(const QPointF& global, qint64 ts) override {
        TapGestureRecognizer::touchBegan(global, ts);
        if (onDown && state() == State::Possible)
            onDown(global);
    }
    // The table clears its highlight from here, so that the highlight ends with the recogniser's
    // reset and not only after a successful tap.
    void reset() override {
        TapGestureRecognizer::reset();
        if (onReset)
            onReset();
    }
};
} // namespace

TableView::TableView(Style style, QWidget* parent)
    : ScrollView(parent)
    , m_style(style)
    , m_separatorColor(theme::separatorColor()) {
    setBackgroundColor(style == Style::Grouped ? theme::groupedBackgroundColor()
                                               : QColor(Qt::white));
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);

    // Both recognisers hand over points in the content view's coordinates, the space the row
    // offsets are kept in, so no scroll offset has to be added.
    auto* tap = new RowTap;
    tap->setCancelsTouchesInView(false);
    tap->onDown = [this](const QPointF& global) {
        highlightAt(contentView()->mapFromGlobal(global));
    };
    tap->onReset = [this] { clearHighlight(); };
    tap->setAction([this](GestureRecognizer* r) { cellTapped(r->locationInView(contentView())); });
    tap->addToView(this);
    m_tap = tap;

    m_swipe = new SwipeGestureRecognizer(
        this, SwipeGestureRecognizer::Left,
        [this](GestureRecognizer* r) { swiped(r->locationInView(contentView())); });
}

TableView::~TableView() {
    // Borrowed views go back to their owners; the rest dies with the table.
    for (auto& s : m_supplementary)
        if (!s.adopted)
            releaseSupplementary(s);
    // Reparenting has to happen here, before the QWidget destructor deletes whatever is still a
    // child.
    for (const auto& cell : std::as_const(m_visible)) {
        QWidget* owner = cell ? cell->property(kOwnerProperty).value<QWidget*>() : nullptr;
        if (cell && owner) {
            cell->hide();
            cell->setParent(owner);
        }
    }
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

// The header's height shifts the sections below it, so a loaded table is reloaded. Before the
// first load the view is only stored and attached. Null takes the header away.
void TableView::setTableHeaderView(QWidget* view) {
    if (m_tableHeader && m_tableHeader != view)
        removeFromSuperview(m_tableHeader);
    m_tableHeader = view;
    if (view)
        addSubview(contentView(), view);
    if (m_loaded)
        reloadData();
}

// Works like setTableHeaderView; computeLayout places the view after the last section.
void TableView::setTableFooterView(QWidget* view) {
    if (m_tableFooter && m_tableFooter != view)
        removeFromSuperview(m_tableFooter);
    m_tableFooter = view;
    if (view)
        addSubview(contentView(), view);
    if (m_loaded)
        reloadData();
}

// A height of zero or more from the delegate wins, and a negative one asks for the default. By
// default an untitled plain section takes no header space, while a grouped one keeps a gap of 18.
double TableView::headerHeightFor(int section, const QString& title, bool) const {
    if (TableViewDelegate* d = m_tableDelegate.get()) {
        const double h = d->heightForHeader(const_cast<TableView*>(this), section);
        if (h >= 0)
            return h;
    }
    if (m_style == Style::Plain)
        return title.isEmpty() ? 0.0 : kPlainHeaderHeight;
    return title.isEmpty() ? kGroupedHeaderGap : kGroupedTitledHeight;
}

// The same rule as for headers, but the gap of an untitled grouped section is 10.
double TableView::footerHeightFor(int section, const QString& title, bool) const {
    if (TableViewDelegate* d = m_tableDelegate.get()) {
        const double h = d->heightForFooter(const_cast<TableView*>(this), section);
        if (h >= 0)
            return h;
    }
    if (m_style == Style::Plain)
        return title.isEmpty() ? 0.0 : kPlainHeaderHeight;
    return title.isEmpty() ? kGroupedFooterGap : kGroupedTitledHeight;
}

// Walks down the sections with y as the running offset. rowTops has one entry more than there are
// rows, so row r spans rowTops[r] to rowTops[r + 1]. With a header of 22, two rows of 44 and no
// footer, the first section has rowTops 22, 66, 110 and bottom 110.
void TableView::computeLayout() {
    m_sections.clear();
    TableViewDataSource* ds = m_dataSource.get();
    TableViewDelegate* d = m_tableDelegate.get();
    double y = m_tableHeader ? frame(m_tableHeader).height() : 0.0;
    if (m_tableHeader)
        setFrame(m_tableHeader, QRectF(0, 0, width(), frame(m_tableHeader).height()));
    // A negative count is taken as zero. Without a data source there are no sections, but the
    // table header and footer still add to the content size.
    const int sections = ds ? std::max(0, ds->numberOfSections(this)) : 0;
    m_sections.reserve(size_t(sections));
    for (int s = 0; s < sections; ++s) {
        Section sec;
        sec.top = y;
        sec.header = headerHeightFor(s, ds->titleForHeader(this, s), false);
        y += sec.header;
        const int rows = std::max(0, ds->numberOfRows(this, s));
        sec.rowTops.reserve(size_t(rows) + 1);
        for (int r = 0; r < rows; ++r) {
            sec.rowTops.push_back(y);
            double h = d ? d->heightForRow(this, {s, r}) : -1.0;
            if (h < 0)
                h = m_rowHeight;
            y += h;
        }
        // The end of the last row. It is pushed for an empty section too, so front() and back() on
        // rowTops are valid wherever a section exists.
        sec.rowTops.push_back(y);
        sec.footer = footerHeightFor(s, ds->titleForFooter(this, s), false);
        y += sec.footer;
        sec.bottom = y;
        m_sections.push_back(std::move(sec));
    }
    if (m_tableFooter) {
        setFrame(m_tableFooter, QRectF(0, y, width(), frame(m_tableFooter).height()));
        y += frame(m_tableFooter).height();
    }
    // layoutSubviews compares this width with the current one to notice a resize.
    setContentSize(QSizeF(width(), y));
}

// The order matters: the confirmation is hidden while m_visible can still find its cell, cells are
// released before the map is cleared, and the offsets are computed before rows are asked for.
void TableView::reloadData() {
    m_loaded = true;
    hideDeleteConfirmation();
    clearHighlight();
    // Pooled last row first, so that dequeuing in row order hands each row
    // the cell it had.
    const QList<QPointer<TableViewCell>> shown = m_visible.values();
    // The cells are not hidden yet. Those that get a row again in the new layout stay on screen,
    // and hideReleasedCells hides the rest at the end.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it)
        if (*it)
            enqueue(*it, false);
    m_visible.clear();
    // Only marked here; placeSupplementary asks the delegate again for those in sight and can keep
    // a view that is handed back.
    for (auto& s : m_supplementary)
        s.stale = true;
    // An index path may name a different row after a reload, so the selection is dropped, without
    // a call to the delegate.
    m_selected.clear();
    computeLayout();
    bool laidOut = false;
    // The content may have shrunk and left the offset out of range. It is pulled back at once,
    // unless a drag or deceleration is still moving it.
    if (!isDragging() && !isDecelerating()) {
        const QPointF min = minimumContentOffset();
        const QPointF max = maximumContentOffset();
        const QPointF o = contentOffset();
        const QPointF c(std::clamp(o.x(), min.x(), max.x()), std::clamp(o.y(), min.y(), max.y()));
        if (c != o) {
            setContentOffset(c); // the offset change lays the rows out
            laidOut = true;
        }
    }
    if (!laidOut)
        layoutVisible();
    hideReleasedCells();
}

// Swaps the cells of rows in sight. Dropping the m_visible entry is what makes layoutVisible ask
// the data source again. Rows without an entry are skipped, as they get their cell when they
// scroll in. Counts and heights are not asked for again, so a change in those needs reloadData.
void TableView::reloadRows(const QList<IndexPath>& rows) {
    if (!m_loaded)
        return;
    for (const IndexPath& ip : rows) {
        auto it = m_visible.find(ip);
        if (it == m_visible.end())
            continue;
        if (*it)
            enqueue(*it);
        m_visible.erase(it);
    }
    layoutVisible();
}

// The extra end entry in rowTops is not a row. An unknown section counts as having no rows, which
// lets callers reject a bad path with a single comparison.
int TableView::numberOfRows(int section) const {
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

// A path outside the layout gives a null rect, which scrollToRow tests for.
QRectF TableView::rectForRow(const IndexPath& ip) const {
    if (ip.row < 0 || ip.row >= numberOfRows(ip.section))
        return {};
    const auto& tops = m_sections[size_t(ip.section)].rowTops;
    return QRectF(0, tops[size_t(ip.row)], width(),
                  tops[size_t(ip.row) + 1] - tops[size_t(ip.row)]);
}

QRectF TableView::rectForSection(int section) const {
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, s.top, width(), s.bottom - s.top);
}

QRectF TableView::rectForHeader(int section) const {
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, s.top, width(), s.header);
}

// Only the y coordinate counts, and a point in the space laid out for a header or footer gives an
// invalid path. upper_bound finds the first top greater than y, and the row is the one before it:
// with rowTops 22, 66, 110 and y = 66 it stops at index 2, which gives row 1. A row of zero height
// shares its top with the next entry and is not returned.
IndexPath TableView::indexPathForRowAtPoint(const QPointF& p) const {
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& sec = m_sections[size_t(s)];
        if (p.y() < sec.rowTops.front() || p.y() >= sec.rowTops.back())
            continue;
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), p.y());
        const int row = int(it - sec.rowTops.begin()) - 1;
        if (row >= 0 && row < numberOfRows(s))
            return {s, row};
    }
    return IndexPath::invalid();
}

TableViewCell* TableView::cellForRow(const IndexPath& ip) const {
    return m_visible.value(ip);
}

// Searches the visible rows by address, as the table records the path only as the map's key. A
// cell that has been pooled gives an invalid path.
IndexPath TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath::invalid();
}

QList<TableViewCell*> TableView::visibleCells() const {
    QList<TableViewCell*> cells;
    for (const auto& c : m_visible)
        if (c)
            cells.append(c);
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
    return m_visible.keys();
}

// Headers have even keys and footers odd ones, as in placeSupplementary: section 3 uses 6 and 7.
QWidget* TableView::headerView(int section) const {
    return m_supplementary.value(qint64(section) * 2).view;
}

// Counts placed and pooled cells. One that was dequeued but not yet placed is in neither group.
int TableView::liveCellCount() const {
    int count = 0;
    for (const auto& c : m_visible)
        if (c)
            ++count;
    for (const auto& list : m_pool)
        count += int(list.size());
    return count;
}

// Takes the cell pooled last, which is why reloadData releases its cells in reverse. The cell
// leaves the pool here, so the caller is expected to return it from cellForRow; otherwise the
// table no longer tracks it.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier) {
    auto it = m_pool.find(identifier);
    if (it == m_pool.end() || it->isEmpty())
        return nullptr;
    TableViewCell* cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableView::registerCellClass(const QString& identifier,
                                  std::function<TableViewCell*()> factory) {
    m_factories.insert(identifier, std::move(factory));
}

// Tries the pool first, then the registered factory. Without a usable factory the result is null
// and the caller has to make the cell.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier, const IndexPath&) {
    if (TableViewCell* cell = dequeueReusableCell(identifier))
        return cell;
    auto it = m_factories.constFind(identifier);
    return it != m_factories.constEnd() && *it ? (*it)() : nullptr;
}

// Takes a cell out of use and clears its row state. It then goes back to its owner if borrowed, is
// removed if it has no reuse identifier, or else joins the pool. The caller must drop the
// m_visible entry. With hideNow false, hiding is left to hideReleasedCells.
void TableView::enqueue(TableViewCell* cell, bool hideNow) {
    if (hideNow)
        cell->hide();
    else
        m_released.append(cell);
    cell->setHighlighted(false);
    cell->setSelected(false);
    cell->hideDeleteConfirmation();
    if (m_highlighted == cell)
        m_highlighted = nullptr;
    if (QWidget* owner = cell->property(kOwnerProperty).value<QWidget*>()) {
        // Borrowed from the data source: back to its owner.
        cell->hide();
        // Cleared so that the next use starts afresh: the cell is back under a foreign parent, and
        // configureCell will record that parent again.
        cell->setProperty(kOwnerProperty, QVariant());
        cell->setParent(owner);
        return;
    }
    if (cell->reuseIdentifier().isEmpty()) {
        removeFromSuperview(cell);
        return;
    }
    m_pool[cell->reuseIdentifier()].append(cell);
}

// Hides a released cell only if it is still in the content view and the new layout has not given
// it to a row again. The list is emptied first, and its QPointers turn null for cells deleted in
// the meantime.
void TableView::hideReleasedCells() {
    const QList<QPointer<TableViewCell>> released = std::exchange(m_released, {});
    for (const auto& cell : released) {
        if (cell && cell->parentWidget() == contentView() && !m_visible.values().contains(cell))
            cell->hide();
    }
}

void TableView::configureCell(TableViewCell* cell, const IndexPath& ip) {
    QWidget* parent = cell->parentWidget();
    // A cell that arrives with some other parent is borrowed, and that parent is recorded as its
    // owner. One without a parent simply moves into the content view.
    if (parent != contentView()) {
        if (parent)
            cell->setProperty(kOwnerProperty, QVariant::fromValue(parent));
        cell->setParent(contentView());
    }
    // Cells are reused, so the signals are connected once per cell. Connecting on each use would
    // make a single tap commit the deletion several times.
    if (!cell->property(kConnectedProperty).toBool()) {
        cell->setProperty(kConnectedProperty, true);
        QPointer<TableViewCell> guard(cell);
        connect(cell, &TableViewCell::deleteControlTapped, this, [this, guard] {
            // The row is looked up when the signal arrives, because the cell may have moved to a
            // different row since it was connected.
            const IndexPath at = indexPathForCell(guard);
            if (!guard || !at.isValid())
                return;
            hideDeleteConfirmation();
            QString title;
            if (TableViewDelegate* d = m_tableDelegate.get())
                title = d->titleForDeleteConfirmationButton(this, at);
            guard->showDeleteConfirmation(
                title.isEmpty() ? localized(QStringLiteral("Delete"), QStringLiteral("commonlib"))
                                : title);
            // Set last, since hideDeleteConfirmation above resets it. While it is valid, a tap on
            // the table only closes the button.
            m_confirming = at;
        });
        connect(cell, &TableViewCell::deleteConfirmed, this, [this, guard] {
            const IndexPath at = indexPathForCell(guard);
            if (!guard || !at.isValid())
                return;
            // Closed before the commit, so that a reload made inside commitEditingStyle finds no
            // confirmation pending.
            hideDeleteConfirmation();
            if (TableViewDataSource* ds = m_dataSource.get())
                ds->commitEditingStyle(this, TableViewCell::EditingStyle::Delete, at);
        });
    }
    // A reused cell may still carry another row's state, so all of it is set again.
    cell->setSelected(m_selected.contains(ip));
    cell->setHighlighted(false);
    cell->setSeparator(m_separatorStyle != SeparatorStyle::None, m_separatorColor, m_separatorLeft);
    TableViewDataSource* ds = m_dataSource.get();
    cell->setEditingMode(m_editing && ds && ds->canEditRow(this, ip));
}

// The view is returned without a parent, which makes placeSupplementary treat it as adopted and
// remove it on release.
QWidget* TableView::makeTitleView(const QString& title, bool header) {
    auto* v = new View;
    auto* label = new Label(title, v);
    if (m_style == Style::Plain) {
        v->setBackgroundColor(QColor(247, 247, 247));
        label->setFont(boldSystemFont(14));
        label->setTextColor(QColor(60, 60, 60));
        setFrame(label, QRectF(15, 0, width() - 30, kPlainHeaderHeight));
    } else {
        label->setFont(systemFont(13));
        label->setTextColor(QColor(109, 109, 114));
        label->setText(header ? title.toUpper() : title);
        label->setNumberOfLines(header ? 1 : 2);
        // A grouped header label runs from 14 to 32 within the 38 points, close to the rows below
        // it. A footer label starts at 6 and has room for two lines.
        setFrame(label, QRectF(15, header ? kGroupedTitledHeight - 24 : 6, width() - 30,
                               header ? 18 : 30));
    }
    return v;
}

// Moves the section's header or footer to rect, first obtaining a view if there is none or it is
// stale. Adding the key to used keeps layoutVisible from releasing the view at the end of the
// pass.
void TableView::placeSupplementary(int section, bool header, const QRectF& rect,
                                   QSet<qint64>& used) {
    const qint64 key = qint64(section) * 2 + (header ? 0 : 1);
    auto it = m_supplementary.find(key);
    if (it == m_supplementary.end() || !it->view || it->stale) {
        QWidget* v = nullptr;
        if (TableViewDelegate* d = m_tableDelegate.get())
            v = header ? d->viewForHeader(this, section) : d->viewForFooter(this, section);
        // A view the table holds already, for this place or (after a reload)
        // another, stays where it is with its owner: moving views between
        // parents is what makes a reload of many sections slow.
        Supplementary placed;
        bool held = false;
        // The whole record is taken over, not just the view: its parent is now the content view,
        // so the real owner could not be read from it again.
        for (auto h = m_supplementary.begin(); v && h != m_supplementary.end(); ++h) {
            if (h->view == v) {
                placed = *h;
                m_supplementary.erase(h);
                held = true;
                break;
            }
        }
        // Must come after the search. If the delegate returned the view this key already held, its
        // record has been taken out above and is not released here.
        if (auto old = m_supplementary.find(key); old != m_supplementary.end()) {
            releaseSupplementary(*old);
            m_supplementary.erase(old);
        }
        if (!held) {
            if (!v) {
                TableViewDataSource* ds = m_dataSource.get();
                const QString title = !ds      ? QString()
                                      : header ? ds->titleForHeader(this, section)
                                               : ds->titleForFooter(this, section);
                if (!title.isEmpty())
                    v = makeTitleView(title, header);
            }
            // Without a view the key is not marked as used, and the space in the layout stays
            // blank.
            if (!v)
                return;
            placed.view = v;
            // The parent is read before addSubview changes it. A view with a parent is borrowed
            // and goes back there later; one without is adopted.
            placed.owner = v->parentWidget();
            placed.adopted = v->parentWidget() == nullptr;
            addSubview(contentView(), v);
        }
        placed.stale = false;
        it = m_supplementary.insert(key, placed);
    }
    used.insert(key);
    setFrame(it->view, rect);
    it->view->show();
    // Raised on each pass, so that a pinned header stays above cells added after it.
    it->view->raise();
}

// Adopted views are removed, and borrowed ones are hidden and returned to their owner. The pointer
// is cleared so that a second release does nothing.
void TableView::releaseSupplementary(Supplementary& s) {
    if (!s.view)
        return;
    if (s.adopted) {
        removeFromSuperview(s.view);
    } else {
        s.view->hide();
        if (s.owner)
            s.view->setParent(s.owner);
    }
    s.view = nullptr;
}

// Brings cells, headers and footers in line with the current offset. The data source and delegate
// are called from here and may scroll the table; m_layingOut makes such a nested call return at
// once.
void TableView::layoutVisible() {
    if (m_layingOut || !m_loaded)
        return;
    m_layingOut = true;
    TableViewDataSource* ds = m_dataSource.get();
    const double top = contentOffset().y();
    const double bottom = top + height();
    const double w = width();

    QList<IndexPath> needed;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& sec = m_sections[size_t(s)];
        if (sec.bottom <= top || sec.top >= bottom)
            continue;
        const auto& tops = sec.rowTops;
        const int rows = int(tops.size()) - 1;
        // Finds the last row starting at or above the viewport's top, so a long section is not
        // walked from its beginning. With tops 22, 66, 110, 154 and top = 70 the search stops at
        // index 2, and r is 1. If the rows start below the top, -1 is raised to 0.
        auto it = std::upper_bound(tops.begin(), tops.end() - 1, top);
        int r = std::max(0, int(it - tops.begin()) - 1);
        // Rows of zero height get no cell, nor does one that ends exactly at the top edge.
        for (; r < rows && tops[size_t(r)] < bottom; ++r)
            if (tops[size_t(r) + 1] > tops[size_t(r)] && tops[size_t(r) + 1] > top)
                needed.append({s, r});
    }

    // Cells that have left are pooled before new ones are asked for, so cellForRow can dequeue
    // them in the same pass.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!needed.contains(it.key())) {
            if (it.value())
                enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath& ip : needed) {
        TableViewCell* cell = m_visible.value(ip);
        // If the data source returns no cell, the row stays blank and is asked for again on the
        // next pass.
        if (!cell && ds) {
            cell = ds->cellForRow(this, ip);
            if (!cell)
                continue;
            configureCell(cell, ip);
            // Entered before willDisplayCell, so that the delegate can already look the cell up by
            // its path.
            m_visible.insert(ip, cell);
            if (TableViewDelegate* d = m_tableDelegate.get())
                d->willDisplayCell(this, cell, ip);
        }
        if (!cell)
            continue;
        const auto& tops = m_sections[size_t(ip.section)].rowTops;
        // Kept cells are placed again too, as computeLayout may have moved their rows or the width
        // may have changed.
        setFrame(cell, QRectF(0, tops[size_t(ip.row)], w,
                              tops[size_t(ip.row) + 1] - tops[size_t(ip.row)]));
        cell->show();
    }

    QSet<qint64> used;
    const double pinTop = top + contentInset().top();
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& sec = m_sections[size_t(s)];
        if (sec.bottom <= top || sec.top >= bottom)
            continue;
        if (sec.header > 0) {
            double y = sec.top;
            if (m_style == Style::Plain) {
                // A plain header sticks below the top inset while its rows pass, then is pushed
                // out by their end. With the section at 0, a header of 22 and rows ending at 110,
                // limit is 88: for pinTop 50 the header sits at 50, for 100 it stops at 88.
                const double limit = sec.rowTops.back() - sec.header;
                y = std::max(sec.top, std::min(pinTop, std::max(limit, sec.top)));
            }
            placeSupplementary(s, true, QRectF(0, y, w, sec.header), used);
        }
        // Footers are not pinned in either style.
        if (sec.footer > 0)
            placeSupplementary(s, false, QRectF(0, sec.bottom - sec.footer, w, sec.footer), used);
    }
    // A view not placed in this pass has scrolled out of sight or is no longer wanted.
    for (auto it = m_supplementary.begin(); it != m_supplementary.end();) {
        if (!used.contains(it.key())) {
            releaseSupplementary(*it);
            it = m_supplementary.erase(it);
        } else {
            ++it;
        }
    }
    m_layingOut = false;
}

void TableView::contentOffsetChanged() {
    layoutVisible();
}

// The first pass with a data source does the initial load. Later, a changed width has the offsets
// computed again, since the delegate's heights may depend on it, but cells and selection are kept,
// unlike in reloadData.
void TableView::layoutSubviews() {
    const bool widthChanged = !m_sections.empty() && contentSize().width() != width();
    if (!m_loaded && m_dataSource)
        reloadData();
    else if (widthChanged)
        computeLayout();
    ScrollView::layoutSubviews();
    // Needed even when the offset has not moved, as a taller view uncovers more rows.
    layoutVisible();
}

void TableView::scrollToRow(const IndexPath& ip, ScrollPosition position, bool animated) {
    const QRectF r = rectForRow(ip);
    if (r.isNull())
        return;
    double y = contentOffset().y();
    switch (position) {
    case ScrollPosition::Top:
        y = r.top() - contentInset().top();
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - height() / 2.0;
        break;
    case ScrollPosition::Bottom:
        y = r.bottom() - height() + contentInset().bottom();
        break;
    case ScrollPosition::None:
        scrollRectToVisible(r, animated);
        return;
    }
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    // Clamped to the scroll range: if the largest offset is 600, a row at 900 wanted at the top
    // stops the scroll at 600.
    setContentOffset(QPointF(contentOffset().x(), std::clamp(y, min.y(), max.y())), animated);
}

// Selects from code without telling the delegate. In single selection the old rows are cleared
// before the path is checked, so an invalid path clears the selection.
void TableView::selectRow(const IndexPath& ip, bool animated, ScrollPosition position) {
    if (!m_allowsMultiple) {
        for (const IndexPath& old : m_selected)
            if (TableViewCell* c = m_visible.value(old))
                c->setSelected(false);
        m_selected.clear();
    }
    if (ip.row < 0 || ip.row >= numberOfRows(ip.section))
        return;
    m_selected.insert(ip);
    if (TableViewCell* c = m_visible.value(ip))
        c->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRow(ip, position, animated);
}

// Works for rows out of sight as well: configureCell reads m_selected when their cell comes in.
void TableView::deselectRow(const IndexPath& ip, bool animated) {
    m_selected.remove(ip);
    if (TableViewCell* c = m_visible.value(ip))
        c->setSelected(false, animated);
}

// The lowest path is returned, so with several rows selected the answer does not depend on the
// set's internal order.
IndexPath TableView::indexPathForSelectedRow() const {
    if (m_selected.isEmpty())
        return IndexPath::invalid();
    return *std::min_element(m_selected.begin(), m_selected.end());
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const {
    QList<IndexPath> list(m_selected.begin(), m_selected.end());
    std::sort(list.begin(), list.end());
    return list;
}

void TableView::setEditing(bool editing, bool) {
    m_editing = editing;
    hideDeleteConfirmation();
    TableViewDataSource* ds = m_dataSource.get();
    // Only placed cells are switched here; the others get the mode from configureCell.
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it)
        if (it.value())
            it.value()->setEditingMode(editing && ds && ds->canEditRow(this, it.key()));
}

// The old highlight goes first, so no two cells are lit by the table at once. Nothing is lit while
// a delete button is open, because the tap will only close it.
void TableView::highlightAt(const QPointF& p) {
    clearHighlight();
    const IndexPath ip = indexPathForRowAtPoint(p);
    TableViewCell* cell = m_visible.value(ip);
    if (!cell || !m_allowsSelection || m_confirming.isValid())
        return;
    if (TableViewDelegate* d = m_tableDelegate.get(); d && !d->shouldHighlightRow(this, ip))
        return;
    cell->setHighlighted(true);
    m_highlighted = cell;
}

void TableView::clearHighlight() {
    if (m_highlighted)
        m_highlighted->setHighlighted(false);
    m_highlighted = nullptr;
}

void TableView::cellTapped(const QPointF& p) {
    if (m_confirming.isValid()) {
        hideDeleteConfirmation();
        return;
    }
    const IndexPath ip = indexPathForRowAtPoint(p);
    if (!ip.isValid())
        return;
    // A slot or delegate method may delete the table, so guard is tested before members are used
    // again. rowTapped is sent even when selection is off or the table is being edited.
    QPointer<TableView> guard(this);
    emit rowTapped(ip);
    if (!guard || !m_allowsSelection || m_editing)
        return;
    TableViewDelegate* d = m_tableDelegate.get();
    if (m_allowsMultiple && m_selected.contains(ip)) {
        deselectRow(ip, false);
        if (d)
            d->didDeselectRow(this, ip);
        return;
    }
    if (!m_allowsMultiple) {
        // A copy is walked because deselectRow removes entries from m_selected. A tap on the row
        // already selected skips the deselection but still reaches didSelectRow.
        const auto previous = m_selected;
        for (const IndexPath& old : previous) {
            if (old == ip)
                continue;
            deselectRow(old, false);
            if (d)
                d->didDeselectRow(this, old);
            if (!guard)
                return;
        }
    }
    m_selected.insert(ip);
    if (TableViewCell* c = m_visible.value(ip))
        c->setSelected(true);
    // The delegate is fetched again, as the calls above may have replaced it.
    if (TableViewDelegate* dd = m_tableDelegate.get())
        dd->didSelectRow(this, ip);
}

// An open confirmation is closed even if the swiped row cannot be edited. Emitting the cell's own
// signal sends the swipe through the handler from configureCell, which shows the button and sets
// m_confirming as for a tap on the delete control.
void TableView::swiped(const QPointF& p) {
    const IndexPath ip = indexPathForRowAtPoint(p);
    TableViewDataSource* ds = m_dataSource.get();
    TableViewCell* cell = m_visible.value(ip);
    hideDeleteConfirmation();
    if (!cell || !ds || !ds->canEditRow(this, ip))
        return;
    TableViewDelegate* d = m_tableDelegate.get();
    if (d && d->editingStyleForRow(this, ip) != TableViewCell::EditingStyle::Delete)
        return;
    emit cell->deleteControlTapped();
}

void TableView::hideDeleteConfirmation() {
    if (!m_confirming.isValid())
        return;
    // If the row has scrolled away, enqueue has already closed its button, and only the path is
    // left to reset.
    if (TableViewCell* c = m_visible.value(m_confirming))
        c->hideDeleteConfirmation();
    m_confirming = IndexPath::invalid();
}

} // namespace platform

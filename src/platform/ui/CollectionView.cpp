/*
 * Lays items out in lines from top to bottom and keeps cells for those that meet the visible
 * window. computeLayout() asks data source and delegate for counts and sizes and turns them into
 * frames; layoutVisible() compares these with the scroll offset, sends cells that left the window
 * to a pool and fetches cells for items coming in. Scrolling needs just that second step. The
 * frames are held twice: in m_items by section and row, and in m_flat sorted by top for searching.
 * Both date from the last computeLayout(), so changed data needs reloadData().
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace platform {

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : View(parent)
    , m_reuseIdentifier(reuseIdentifier)
    , m_content(new QWidget(this)) {}

void CollectionViewCell::layoutSubviews() {
    setFrame(m_content, bounds(this));
}

CollectionView::CollectionView(QWidget* parent)
    : ScrollView(parent) {
    setBackgroundColor(Qt::white);
    setAlwaysBounceVertical(true);
    // The location is taken in the content view, the same coordinates as the item frames, so
    // scrolling needs no correction.
    auto* tap = new TapGestureRecognizer(
        this, [this](GestureRecognizer* r) { tapped(r->locationInView(contentView())); });
    tap->setCancelsTouchesInView(false);
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate) {
    // Kept twice: here for the item calls, in the base class for scrolling.
    m_cvDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void CollectionView::registerCellClass(const QString& identifier,
                                       std::function<CollectionViewCell*()> factory) {
    m_factories.insert(identifier, std::move(factory));
}

// Takes the cell pooled last and lets it clean up through prepareForReuse(); a newly made cell
// skips that call. Returns null when the pool is empty and no factory is registered for the
// identifier.
CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier,
                                                        const IndexPath&) {
    auto it = m_pool.find(identifier);
    if (it != m_pool.end() && !it->isEmpty()) {
        CollectionViewCell* cell = it->takeLast();
        cell->prepareForReuse();
        return cell;
    }
    auto f = m_factories.constFind(identifier);
    return f != m_factories.constEnd() && *f ? (*f)() : nullptr;
}

int CollectionView::numberOfItems(int section) const {
    return section >= 0 && section < int(m_items.size()) ? int(m_items[size_t(section)].size()) : 0;
}

QRectF CollectionView::frameForItem(const IndexPath& ip) const {
    // An item outside the last layout has an empty frame.
    if (ip.row < 0 || ip.row >= numberOfItems(ip.section))
        return {};
    return m_items[size_t(ip.section)][size_t(ip.row)];
}

void CollectionView::computeLayout() {
    m_items.clear();
    m_flat.clear();
    m_layoutWidth = width();
    CollectionViewDataSource* ds = m_dataSource.get();
    CollectionViewDelegate* d = m_cvDelegate.get();
    const int sections = ds ? std::max(0, ds->numberOfSections(this)) : 0;
    double y = 0;
    for (int s = 0; s < sections; ++s) {
        QMarginsF inset = m_sectionInset;
        // The delegate changes inset in place; if it leaves it alone, the view's own inset holds.
        // For the two spacings a negative answer means the view's own value.
        if (d)
            d->insetForSection(this, s, inset);
        double inter = d ? d->minimumInteritemSpacing(this, s) : -1;
        if (inter < 0)
            inter = m_interitem;
        double lineSpacing = d ? d->minimumLineSpacing(this, s) : -1;
        if (lineSpacing < 0)
            lineSpacing = m_lineSpacing;
        const int n = std::max(0, ds->numberOfItems(this, s));
        std::vector<QSizeF> sizes(static_cast<size_t>(n), m_itemSize);
        if (d)
            for (int i = 0; i < n; ++i) {
                const QSizeF sz = d->sizeForItem(this, {s, i});
                // An empty size from the delegate leaves the default item size.
                if (!sz.isEmpty())
                    sizes[size_t(i)] = sz;
            }
        std::vector<QRectF> frames(static_cast<size_t>(n));
        const double left = inset.left();
        const double available = width() - inset.left() - inset.right();
        y += inset.top();
        int i = 0;
        while (i < n) {
            // Gather one line.
            int end = i;
            double used = 0;
            double lineHeight = 0;
            while (end < n) {
                const double w = sizes[size_t(end)].width();
                const double need = used + (end > i ? inter : 0) + w;
                // The first item of a line is taken even if it is too wide, or the loop would
                // never advance. With 320 available, items of 100 and a spacing of 5 need 100,
                // 205, 310 and 415, so three fit. The 0.001 absorbs rounding in widths meant to
                // fill the line exactly.
                if (end > i && need > available + 0.001)
                    break;
                used = need;
                lineHeight = std::max(lineHeight, sizes[size_t(end)].height());
                ++end;
            }
            const int count = end - i;
            double gap = inter;
            // A line followed by another is spread to the full width: three items of 100 in 320
            // get a gap of (320 - 300) / 2 = 10. The section's last line and a line with one item
            // keep the plain spacing and stay at the left.
            if (end < n && count > 1) {
                double widths = 0;
                for (int k = i; k < end; ++k)
                    widths += sizes[size_t(k)].width();
                gap = (available - widths) / (count - 1);
            }
            double x = left;
            for (int k = i; k < end; ++k) {
                const QSizeF sz = sizes[size_t(k)];
                // Lower items are centred in the height of their line.
                frames[size_t(k)] =
                    QRectF(x, y + (lineHeight - sz.height()) / 2, sz.width(), sz.height());
                x += sz.width() + gap;
            }
            y += lineHeight;
            i = end;
            if (i < n)
                y += lineSpacing;
        }
        y += inset.bottom();
        for (int k = 0; k < n; ++k)
            m_flat.push_back({frames[size_t(k)], {s, k}});
        m_items.push_back(std::move(frames));
    }
    // Centring can give a low item a greater top than a taller one after it, so index order is not
    // order by top, which the binary search in layoutVisible() needs. Equal tops keep their index
    // order.
    std::stable_sort(m_flat.begin(), m_flat.end(),
                     [](const Item& a, const Item& b) { return a.frame.top() < b.frame.top(); });
    setContentSize(QSizeF(width(), y));
}

void CollectionView::recycle(CollectionViewCell* cell) {
    if (!cell)
        return;
    cell->hide();
    // Reset here so that no state of the old item reaches the next one. A cell without an
    // identifier could not be found in the pool again and is removed instead.
    cell->setSelected(false);
    cell->setHighlighted(false);
    if (cell->reuseIdentifier().isEmpty())
        removeFromSuperview(cell);
    else
        m_pool[cell->reuseIdentifier()].append(cell);
}

void CollectionView::reloadData() {
    m_loaded = true;
    // The old cells go to the pool before new ones are asked for, so the data source can reuse
    // them at once. The selection is dropped without a call to the delegate.
    for (const auto& cell : std::as_const(m_visible))
        recycle(cell);
    m_visible.clear();
    m_selected.clear();
    computeLayout();
    layoutVisible();
}

void CollectionView::reloadItems(const QList<IndexPath>& indexPaths) {
    if (!m_loaded)
        return;
    for (const IndexPath& ip : indexPaths) {
        auto it = m_visible.find(ip);
        // An item off screen gets its cell afresh when it comes into view.
        if (it == m_visible.end())
            continue;
        // Recycled first, so the data source may get this very cell back. Frames are not computed
        // again, so a changed size or count needs reloadData(); the selection stays.
        recycle(it.value());
        m_visible.erase(it);
        showCell(ip);
    }
}

void CollectionView::showCell(const IndexPath& ip) {
    CollectionViewDataSource* ds = m_dataSource.get();
    CollectionViewCell* cell = ds ? ds->cellForItem(this, ip) : nullptr;
    // The item stays blank, and as it is not entered in m_visible the next layoutVisible() asks
    // for it again.
    if (!cell)
        return;
    if (cell->parentWidget() != contentView())
        cell->setParent(contentView());
    // recycle() cleared the flag, so an item that was selected and scrolled away gets it back
    // here.
    cell->setSelected(m_selected.contains(ip));
    m_visible.insert(ip, cell);
    setFrame(cell, frameForItem(ip));
    cell->show();
}

void CollectionView::layoutVisible() {
    // The data source is called during the pass; a call that leads back here must not change
    // m_visible while it is being walked.
    if (!m_loaded || m_layingOut)
        return;
    m_layingOut = true;
    const double top = contentOffset().y();
    const double bottom = top + height();
    // Items are sorted by top; an item taller than a line is rare, so scan
    // from one line's worth above the window.
    const double scanFrom = top - std::max(m_itemSize.height(), 1.0) * 4;
    // Starts four default item heights above the window: with a height of 100 and top at 1000, at
    // 600. Items from there that end above the window are left out by the bottom test below.
    auto first = std::lower_bound(m_flat.begin(), m_flat.end(), scanFrom,
                                  [](const Item& a, double v) { return a.frame.top() < v; });
    QList<IndexPath> needed;
    for (auto it = first; it != m_flat.end() && it->frame.top() < bottom; ++it)
        if (it->frame.bottom() > top)
            needed.append(it->ip);
    // Cells that left the window are pooled before new ones are fetched, so scrolling by one line
    // can reuse the line that went out.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (needed.contains(it.key())) {
            ++it;
            continue;
        }
        recycle(it.value());
        it = m_visible.erase(it);
    }
    for (const IndexPath& ip : needed) {
        if (CollectionViewCell* cell = m_visible.value(ip)) {
            // Cells that stay are placed again because a change of width may have moved their
            // items.
            setFrame(cell, frameForItem(ip));
            cell->show();
        } else {
            showCell(ip);
        }
    }
    m_layingOut = false;
}

void CollectionView::contentOffsetChanged() {
    layoutVisible();
}

void CollectionView::layoutSubviews() {
    // The first layout with a data source loads the data. Later a new width computes the frames
    // again but keeps cells and selection; a new height needs just layoutVisible() below.
    if (!m_loaded && m_dataSource)
        reloadData();
    else if (m_loaded && m_layoutWidth != width())
        computeLayout();
    ScrollView::layoutSubviews();
    layoutVisible();
}

CollectionViewCell* CollectionView::cellForItem(const IndexPath& ip) const {
    return m_visible.value(ip);
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath::invalid();
}

// Covers items off screen too. A point in a gap or an inset gives the invalid path; on an edge
// shared by two items the one earlier in m_flat wins.
IndexPath CollectionView::indexPathForItemAtPoint(const QPointF& p) const {
    for (const Item& item : m_flat)
        if (item.frame.contains(p))
            return item.ip;
    return IndexPath::invalid();
}

QList<CollectionViewCell*> CollectionView::visibleCells() const {
    QList<CollectionViewCell*> list;
    for (const auto& c : m_visible)
        if (c)
            list.append(c);
    return list;
}

// Counts cells in use and cells waiting in the pool, so it shows how well they are reused.
int CollectionView::liveCellCount() const {
    int count = int(visibleCells().size());
    for (const auto& list : m_pool)
        count += int(list.size());
    return count;
}

void CollectionView::selectItem(const IndexPath& ip) {
    // Without multiple selection the earlier item is cleared first. The delegate is not told;
    // tapped() does that for taps.
    if (!m_allowsMultiple) {
        for (const IndexPath& old : m_selected)
            if (CollectionViewCell* c = m_visible.value(old))
                c->setSelected(false);
        m_selected.clear();
    }
    m_selected.insert(ip);
    if (CollectionViewCell* c = m_visible.value(ip))
        c->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& ip) {
    m_selected.remove(ip);
    if (CollectionViewCell* c = m_visible.value(ip))
        c->setSelected(false);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    QList<IndexPath> list(m_selected.begin(), m_selected.end());
    // Sorted so that the result follows the items' order and not the order of selecting.
    std::sort(list.begin(), list.end());
    return list;
}

void CollectionView::tapped(const QPointF& p) {
    const IndexPath ip = indexPathForItemAtPoint(p);
    if (!ip.isValid())
        return;
    CollectionViewDelegate* d = m_cvDelegate.get();
    // With multiple selection a second tap takes the item out again. Without it, a tap on the
    // selected item selects it anew and calls didSelectItem() once more.
    if (m_allowsMultiple && m_selected.contains(ip)) {
        deselectItem(ip);
        if (d)
            d->didDeselectItem(this, ip);
        return;
    }
    selectItem(ip);
    if (d)
        d->didSelectItem(this, ip);
}

} // namespace platform

#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <functional>
#include <vector>

// A sectioned table over ScrollView.
//
// - Rows have the table's rowHeight unless the delegate's heightForRow returns
//   a value >= 0; the same goes for header and footer heights (plain style:
//   22 points when the section has a title or view, else 0; grouped: 38 with a
//   title, else 18 above and 10 below). A section whose header or footer is a
//   view (viewForHeader) needs its height from heightForHeader / heightForFooter.
// - Only the cells of visible rows exist as rows; a cell that scrolls off goes
//   to a reuse pool by its identifier, where dequeueReusableCell finds it.
//   With registerCellClass, the two-argument dequeue always returns a cell.
// - Header/footer views: a view handed over without a parent is adopted and
//   deleted when it leaves the screen; a view with a parent is only borrowed and
//   given back (hidden) to that parent. Plain tables keep the header of the top
//   section pinned while its rows scroll under it.
// - A tap on a row highlights and selects it (didSelectRow); taps on controls in
//   a cell stay with the controls. Editing mode shows delete controls, and a
//   left swipe on an editable row offers Delete; confirming calls the data
//   source's commitEditingStyle.

namespace platform {

class TableView;
class TapGestureRecognizer;
class SwipeGestureRecognizer;

struct IndexPath {
    int section = 0;
    int row = 0;
    bool isValid() const { return section >= 0 && row >= 0; }
    bool operator==(const IndexPath& o) const = default;
    bool operator<(const IndexPath& o) const {
        return section != o.section ? section < o.section : row < o.row;
    }
    static IndexPath invalid() { return {-1, -1}; }
};
inline size_t qHash(const IndexPath& ip, size_t seed = 0) {
    return ::qHash((quint64(quint32(ip.section)) << 32) | quint32(ip.row), seed);
}

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView*) { return 1; }
    virtual int numberOfRows(TableView*, int section) = 0;
    virtual TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) = 0;
    virtual QString titleForHeader(TableView*, int section) { return (void)section, QString(); }
    virtual QString titleForFooter(TableView*, int section) { return (void)section, QString(); }
    virtual bool canEditRow(TableView*, const IndexPath&) { return false; }
    virtual void commitEditingStyle(TableView*, TableViewCell::EditingStyle, const IndexPath&) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Negative: the table's default.
    virtual double heightForRow(TableView*, const IndexPath&) { return -1; }
    virtual double heightForHeader(TableView*, int section) { return (void)section, -1; }
    virtual double heightForFooter(TableView*, int section) { return (void)section, -1; }
    virtual QWidget* viewForHeader(TableView*, int section) { return (void)section, nullptr; }
    virtual QWidget* viewForFooter(TableView*, int section) { return (void)section, nullptr; }
    virtual void willDisplayCell(TableView*, TableViewCell*, const IndexPath&) {}
    virtual bool shouldHighlightRow(TableView*, const IndexPath&) { return true; }
    virtual void didSelectRow(TableView*, const IndexPath&) {}
    virtual void didDeselectRow(TableView*, const IndexPath&) {}
    virtual TableViewCell::EditingStyle editingStyleForRow(TableView*, const IndexPath&) {
        return TableViewCell::EditingStyle::Delete;
    }
    // Empty: the localised "Delete".
    virtual QString titleForDeleteConfirmationButton(TableView*, const IndexPath&) { return {}; }
};

class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(Style style = Style::Plain, QWidget* parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDataSource* dataSource() const { return m_dataSource.get(); }
    TableViewDelegate* tableDelegate() const { return m_tableDelegate.get(); }

    void setRowHeight(double height) { m_rowHeight = height; }
    double rowHeight() const { return m_rowHeight; }
    void setSeparatorStyle(SeparatorStyle style) { m_separatorStyle = style; }
    void setSeparatorColor(const QColor& color) { m_separatorColor = color; }
    void setSeparatorInsetLeft(double left) { m_separatorLeft = left; }
    // Views above the first and below the last section (adopted; keep their height).
    void setTableHeaderView(QWidget* view);
    void setTableFooterView(QWidget* view);
    QWidget* tableHeaderView() const { return m_tableHeader; }
    QWidget* tableFooterView() const { return m_tableFooter; }

    void reloadData();
    void reloadRows(const QList<IndexPath>& rows);
    void reloadSections(const QList<int>& sections) { (void)sections, reloadData(); }
    void insertRows(const QList<IndexPath>& rows) { (void)rows, reloadData(); }
    void deleteRows(const QList<IndexPath>& rows) { (void)rows, reloadData(); }

    TableViewCell* dequeueReusableCell(const QString& identifier);
    void registerCellClass(const QString& identifier, std::function<TableViewCell*()> factory);
    TableViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    TableViewCell* cellForRow(const IndexPath& indexPath) const;
    IndexPath indexPathForCell(const TableViewCell* cell) const;
    // Content point -> row; invalid when none.
    IndexPath indexPathForRowAtPoint(const QPointF& contentPoint) const;
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QRectF rectForRow(const IndexPath& indexPath) const;
    QRectF rectForSection(int section) const;
    QRectF rectForHeader(int section) const;
    QWidget* headerView(int section) const;
    // Cells the table holds now, visible and pooled (tests and benchmarks).
    int liveCellCount() const;

    void scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated);

    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultiple = allows; }
    void selectRow(const IndexPath& indexPath, bool animated, ScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);
    IndexPath indexPathForSelectedRow() const;
    QList<IndexPath> indexPathsForSelectedRows() const;

    void setEditing(bool editing, bool animated = false);
    bool isEditing() const { return m_editing; }

signals:
    void rowTapped(platform::IndexPath indexPath);

protected:
    void contentOffsetChanged() override;
    void layoutSubviews() override;

private:
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops; // relative to the content top; one extra entry: rows end
        double bottom = 0;
    };
    struct Supplementary {
        QPointer<QWidget> view;
        QPointer<QWidget> owner; // null: adopted
        bool adopted = true;
        // Placed before the last reload: the delegate is asked again, and the
        // view stays where it is when it hands back the same one.
        bool stale = false;
    };

    void computeLayout();
    void layoutVisible();
    void placeSupplementary(int section, bool header, const QRectF& rect, QSet<qint64>& used);
    void releaseSupplementary(Supplementary& s);
    // A cell put back while the table reloads stays shown until the rows are
    // laid out again: most often it is handed back for the same row.
    void enqueue(TableViewCell* cell, bool hideNow = true);
    void hideReleasedCells();
    QWidget* makeTitleView(const QString& title, bool header);
    double headerHeightFor(int section, const QString& title, bool hasView) const;
    double footerHeightFor(int section, const QString& title, bool hasView) const;
    void cellTapped(const QPointF& contentPoint);
    void highlightAt(const QPointF& contentPoint);
    void clearHighlight();
    void swiped(const QPointF& contentPoint);
    void hideDeleteConfirmation();
    void configureCell(TableViewCell* cell, const IndexPath& ip);

    Style m_style;
    DelegateRef<TableViewDataSource> m_dataSource;
    DelegateRef<TableViewDelegate> m_tableDelegate;
    std::vector<Section> m_sections;
    double m_contentTop = 0;
    double m_rowHeight = 44;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor;
    double m_separatorLeft = 15;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    QMap<IndexPath, QPointer<TableViewCell>> m_visible;
    QHash<QString, QList<TableViewCell*>> m_pool;
    QHash<QString, std::function<TableViewCell*()>> m_factories;
    QHash<qint64, Supplementary> m_supplementary; // key: section * 2 + (footer ? 1 : 0)
    QList<QPointer<TableViewCell>> m_released;
    QSet<IndexPath> m_selected;
    QPointer<TableViewCell> m_highlighted;
    TapGestureRecognizer* m_tap = nullptr;
    SwipeGestureRecognizer* m_swipe = nullptr;
    IndexPath m_confirming = IndexPath::invalid();
    bool m_allowsSelection = true;
    bool m_allowsMultiple = false;
    bool m_editing = false;
    bool m_layingOut = false;
    bool m_loaded = false;
};

} // namespace platform

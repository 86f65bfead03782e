#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <functional>
#include <vector>

// A vertical grid (flow layout): items fill a line left to right, full lines
// spread their items over the width, then the next line starts. Sizes and
// spacings come from the delegate or the view's defaults. Like TableView, only
// visible items have cells; the rest wait in a reuse pool. Index paths use
// IndexPath with row as the item number.

namespace platform {

class CollectionView;

class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString& reuseIdentifier = QString(),
                                QWidget* parent = nullptr);
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget* contentView() const { return m_content; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void prepareForReuse() {}

protected:
    void layoutSubviews() override;

private:
    QString m_reuseIdentifier;
    QWidget* m_content;
    bool m_selected = false;
    bool m_highlighted = false;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView*) { return 1; }
    virtual int numberOfItems(CollectionView*, int section) = 0;
    virtual CollectionViewCell* cellForItem(CollectionView*, const IndexPath& indexPath) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // An empty size / negative spacing: the view's default. insetForSection
    // returns false to keep the default inset.
    virtual QSizeF sizeForItem(CollectionView*, const IndexPath&) { return {}; }
    virtual bool insetForSection(CollectionView*, int section, QMarginsF& inset) {
        return (void)section, (void)inset, false;
    }
    virtual double minimumInteritemSpacing(CollectionView*, int section) {
        return (void)section, -1;
    }
    virtual double minimumLineSpacing(CollectionView*, int section) { return (void)section, -1; }
    virtual void didSelectItem(CollectionView*, const IndexPath&) {}
    virtual void didDeselectItem(CollectionView*, const IndexPath&) {}
};

class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(QWidget* parent = nullptr);

    void setDataSource(CollectionViewDataSource* dataSource) { m_dataSource = dataSource; }
    void setDelegate(CollectionViewDelegate* delegate);
    void setItemSize(const QSizeF& size) { m_itemSize = size; }
    void setMinimumInteritemSpacing(double spacing) { m_interitem = spacing; }
    void setMinimumLineSpacing(double spacing) { m_lineSpacing = spacing; }
    void setSectionInset(const QMarginsF& inset) { m_sectionInset = inset; }

    void registerCellClass(const QString& identifier, std::function<CollectionViewCell*()> factory);
    CollectionViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);
    void reloadData();
    // Asks the data source again for the cells of these items only, where they
    // are on screen; the layout stays as it is.
    void reloadItems(const QList<IndexPath>& indexPaths);

    int numberOfSections() const { return int(m_items.size()); }
    int numberOfItems(int section) const;
    CollectionViewCell* cellForItem(const IndexPath& indexPath) const;
    IndexPath indexPathForCell(const CollectionViewCell* cell) const;
    IndexPath indexPathForItemAtPoint(const QPointF& contentPoint) const;
    QRectF frameForItem(const IndexPath& indexPath) const;
    QList<CollectionViewCell*> visibleCells() const;
    int liveCellCount() const;

    void setAllowsMultipleSelection(bool allows) { m_allowsMultiple = allows; }
    void selectItem(const IndexPath& indexPath);
    void deselectItem(const IndexPath& indexPath);
    QList<IndexPath> indexPathsForSelectedItems() const;

protected:
    void contentOffsetChanged() override;
    void layoutSubviews() override;

private:
    struct Item {
        QRectF frame;
        IndexPath ip;
    };
    void computeLayout();
    void layoutVisible();
    void recycle(CollectionViewCell* cell);
    // Asks the data source for the item's cell and puts it in place.
    void showCell(const IndexPath& ip);
    void tapped(const QPointF& contentPoint);

    DelegateRef<CollectionViewDataSource> m_dataSource;
    DelegateRef<CollectionViewDelegate> m_cvDelegate;
    std::vector<std::vector<QRectF>> m_items;
    std::vector<Item> m_flat; // sorted by top
    QSizeF m_itemSize{50, 50};
    double m_interitem = 10;
    double m_lineSpacing = 10;
    QMarginsF m_sectionInset;
    QMap<IndexPath, QPointer<CollectionViewCell>> m_visible;
    QHash<QString, QList<CollectionViewCell*>> m_pool;
    QHash<QString, std::function<CollectionViewCell*()>> m_factories;
    QSet<IndexPath> m_selected;
    bool m_allowsMultiple = false;
    bool m_loaded = false;
    bool m_layingOut = false;
    double m_layoutWidth = -1;
};

} // namespace platform

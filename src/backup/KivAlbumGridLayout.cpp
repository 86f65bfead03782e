/*
 * Does the arithmetic of the album and photo grids: it maps between a flat list position and a
 * section and row, and derives item sizes and margins from a width. The mapping depends on the
 * count given at construction, so a changed list needs a new object.
 */
#include "backup/KivAlbumGridLayout.h"

#include <algorithm>

// At least one column keeps the divisions below from dividing by zero; a negative count becomes an
// empty grid.
KivAlbumGridLayout::KivAlbumGridLayout(int count, int columns)
    : m_count(std::max(0, count))
    , m_columns(std::max(1, columns)) {}

int KivAlbumGridLayout::numberOfSections() const {
    return m_count / m_columns + (m_count % m_columns ? 1 : 0);
}

int KivAlbumGridLayout::numberOfItems(int section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    const int rest = m_count % m_columns;
    if (rest != 0 && section == numberOfSections() - 1)
        return rest;
    return m_columns;
}

// With five items in two columns, (2, 0) is position 4, while (2, 1) is -1 because the last row
// holds one item.
int KivAlbumGridLayout::indexOf(const platform::IndexPath& indexPath) const {
    if (indexPath.row < 0 || indexPath.row >= numberOfItems(indexPath.section))
        return -1;
    return indexPath.section * m_columns + indexPath.row;
}

// Does not check the range, so the caller must pass a position within the list.
platform::IndexPath KivAlbumGridLayout::indexPathOf(int index) const {
    return platform::IndexPath{index / m_columns, index % m_columns};
}

QSizeF KivAlbumGridLayout::albumItemSize(double screenWidth) {
    const int w = int(screenWidth / 2 - 10);
    return QSizeF(w, w + 30);
}

int KivAlbumGridLayout::photoItemSide(double screenWidth) {
    return int((screenWidth - 16) / 3);
}

int KivAlbumGridLayout::photoThumbSide(double screenWidth) {
    return int((screenWidth - 16) / 3 - 2);
}

QMarginsF KivAlbumGridLayout::centredInset(double viewWidth, double itemWidth, int columns,
                                           double spacing, double minSide, double topBottom) {
    const int n = std::max(1, columns);
    // In a view 375 wide, two albums of 177 make a row of 364 and leave 5.5 on each side; three
    // photos of 119 make 365 and leave 5.
    const double row = n * itemWidth + (n - 1) * spacing;
    const double side = std::max(minSide, (viewWidth - row) / 2);
    return QMarginsF(side, topBottom, side, topBottom);
}

QMarginsF KivAlbumGridLayout::photoRowInset(double viewWidth, double itemSide) {
    return centredInset(viewWidth, itemSide, 3, kPhotoSpacing, 0, 0);
}

QMarginsF KivAlbumGridLayout::albumRowInset(double viewWidth, double itemWidth) {
    return centredInset(viewWidth, itemWidth, 2, kAlbumSpacing, kAlbumInset, kAlbumInset);
}

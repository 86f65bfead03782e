#pragma once

#include "platform/ui/TableView.h"

#include <QMarginsF>

// The grids of albums and photos: rows of a fixed number of columns, one
// section per row, the last row holding what is left over. The item sizes
// follow the screen's width.
class KivAlbumGridLayout {
public:
    // Between photos of a row, and between albums; around the albums.
    static constexpr double kPhotoSpacing = 4;
    static constexpr double kAlbumSpacing = 10;
    static constexpr double kAlbumInset = 5;

    KivAlbumGridLayout(int count, int columns);

    int numberOfSections() const;
    int numberOfItems(int section) const;
    // The position in the list of the item at (section, item); -1 outside the grid.
    int indexOf(const platform::IndexPath& indexPath) const;
    platform::IndexPath indexPathOf(int index) const;

    // The album chooser: two columns of width W / 2 - 10 (whole points) and 30
    // points more in height, for the name under the thumbnails.
    static QSizeF albumItemSize(double screenWidth);
    // The photo grid: three squares of (W - 16) / 3, the thumbnail 2 points
    // smaller on each side (whole points).
    static int photoItemSide(double screenWidth);
    static int photoThumbSide(double screenWidth);
    // Section insets that centre full rows of columns items, spacing apart, in
    // a grid viewWidth wide: the spare width split evenly between both sides,
    // each at least minSide; topBottom above and below.
    static QMarginsF centredInset(double viewWidth, double itemWidth, int columns, double spacing,
                                  double minSide, double topBottom);
    // The same for the photo grids' rows of three and the album grids' rows of two.
    static QMarginsF photoRowInset(double viewWidth, double itemSide);
    static QMarginsF albumRowInset(double viewWidth, double itemWidth);

private:
    int m_count;
    int m_columns;
};

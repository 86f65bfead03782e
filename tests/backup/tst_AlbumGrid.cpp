// The grid maths of the album chooser and the album photo grid.

#include "backup/KivAlbumGridLayout.h"
#include "support/TestMain.h"

#include <QTest>

// Checks the grid arithmetic alone, on plain numbers and with no window, library or router. One
// table covers the mapping between a list index and a section and item, the others the cell sizes
// and the margins of a row. The widths of 320 and 375 run through both size tables, so the item
// sizes found in one are the inputs of the other.
class TestAlbumGrid : public QObject {
    Q_OBJECT
private slots:
    // A section is one row, and the last row takes what is left: 7 items in 3 columns give rows of
    // 3, 3 and 1. No items give no section at all, not one empty section.
    void gridLayout_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("itemsPerSection");
        QTest::newRow("6 photos") << 6 << 3 << QList<int>{3, 3};
        QTest::newRow("7 photos") << 7 << 3 << QList<int>{3, 3, 1};
        QTest::newRow("no photo") << 0 << 3 << QList<int>{};
        QTest::newRow("1 album") << 1 << 2 << QList<int>{1};
        QTest::newRow("4 albums") << 4 << 2 << QList<int>{2, 2};
        QTest::newRow("5 albums") << 5 << 2 << QList<int>{2, 2, 1};
    }
    void gridLayout() {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(QList<int>, itemsPerSection);
        const KivAlbumGridLayout grid(count, columns);
        QCOMPARE(grid.numberOfSections(), itemsPerSection.size());
        QList<int> seen;
        for (int s = 0; s < grid.numberOfSections(); ++s) {
            QCOMPARE(grid.numberOfItems(s), itemsPerSection.at(s));
            for (int i = 0; i < grid.numberOfItems(s); ++i) {
                // The mapping is checked both ways. With 3 columns, section 1 item 2 is index 5,
                // and index 5 must lead back to the same place.
                const int index = grid.indexOf({s, i});
                seen.append(index);
                QCOMPARE(grid.indexPathOf(index), (platform::IndexPath{s, i}));
            }
        }
        // Every item once, in list order; nothing outside the grid.
        QList<int> all;
        for (int i = 0; i < count; ++i)
            all.append(i);
        QCOMPARE(seen, all);
        QCOMPARE(grid.numberOfItems(grid.numberOfSections()), 0);
        QCOMPARE(grid.indexOf({grid.numberOfSections(), 0}), -1);
        // The place just after the last item must be refused even inside an existing row. With 7
        // photos, {2, 1} would work out as index 7, one past the list; with 6, {1, 3} would be 6.
        if (!itemsPerSection.isEmpty())
            QCOMPARE(grid.indexOf({grid.numberOfSections() - 1, itemsPerSection.last()}), -1);
    }

    // An album cell is 30 higher than wide, and a photo's thumbnail is 2 smaller than its cell:
    // 119 gives 117 at a width of 375.
    void itemSizes_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<QSizeF>("album");
        QTest::addColumn<int>("photo");
        QTest::addColumn<int>("thumb");
        QTest::newRow("320") << 320.0 << QSizeF(150, 180) << 101 << 99;
        QTest::newRow("375") << 375.0 << QSizeF(177, 207) << 119 << 117;
    }
    void itemSizes() {
        QFETCH(double, width);
        QFETCH(QSizeF, album);
        QFETCH(int, photo);
        QFETCH(int, thumb);
        QCOMPARE(KivAlbumGridLayout::albumItemSize(width), album);
        QCOMPARE(KivAlbumGridLayout::photoItemSide(width), photo);
        QCOMPARE(KivAlbumGridLayout::photoThumbSide(width), thumb);
    }

    // Full rows sit in the middle of the grid, the spare width on both sides.
    void centredRows_data() {
        // At 320 three photos take 303 of the width; margins of 4.5 leave 8, or 4 for each of the
        // two gaps. Two albums take 300, and margins of 5 leave a gap of 10. At 375 the gaps stay
        // the same and the margins grow. When the row doesn't fit, the photo margin stops at 0 and
        // the album margin at 5, so neither turns negative.
        QTest::addColumn<bool>("photos");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("item");
        QTest::addColumn<QMarginsF>("inset");
        QTest::newRow("photos, 320") << true << 320.0 << 101.0 << QMarginsF(4.5, 0, 4.5, 0);
        QTest::newRow("photos, 375") << true << 375.0 << 119.0 << QMarginsF(5, 0, 5, 0);
        QTest::newRow("photos wider than the grid") << true << 300.0 << 101.0 << QMarginsF();
        QTest::newRow("albums, 320") << false << 320.0 << 150.0 << QMarginsF(5, 5, 5, 5);
        QTest::newRow("albums, 375") << false << 375.0 << 177.0 << QMarginsF(5.5, 5, 5.5, 5);
        QTest::newRow("albums wider than the grid")
            << false << 300.0 << 150.0 << QMarginsF(5, 5, 5, 5);
    }
    void centredRows() {
        QFETCH(bool, photos);
        QFETCH(double, width);
        QFETCH(double, item);
        QFETCH(QMarginsF, inset);
        QCOMPARE(photos ? KivAlbumGridLayout::photoRowInset(width, item)
                        : KivAlbumGridLayout::albumRowInset(width, item),
                 inset);
    }
};

VUZ_TEST_MAIN(TestAlbumGrid)
#include "tst_AlbumGrid.moc"

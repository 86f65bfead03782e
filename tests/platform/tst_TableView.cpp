/*
 * Drives a TableView through a fake data source and checks scrolling, cell reuse, touches, header
 * ownership, reloads and row deletion. Rows acts as both data source and delegate: a test sets its
 * counts and callbacks, loads the table, then compares what the table shows with what Rows
 * recorded. Tests that send mouse input or ask about visibility put the table in a shown window
 * through showTable; the others use a bare table. The table gets a plain pointer to Rows, so each
 * test declares Rows before the table or window and it is destroyed after them.
 */
#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {
constexpr int kRows = 10000;

// Numbered rows; counts the cells it had to make.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int sections = 1;
    // The same count serves every section. After changing it a test has to reload the table or
    // report the deleted rows.
    int rows = kRows;
    int made = 0;
    // Optional; without it heightForRow answers -1.
    std::function<double(const IndexPath&)> height;
    QList<IndexPath> selected;
    QList<IndexPath> deleted;
    bool editable = false;
    // A QPointer turns null if the table deletes the view, which lets a test tell a returned
    // header from a destroyed one.
    QPointer<QWidget> borrowedHeader;
    QWidget headerOwner;
    // When set, the header of each section instead of the ones below.
    std::function<QWidget*(int)> headerFor;

    int numberOfSections(TableView*) override { return sections; }
    int numberOfRows(TableView*, int) override { return rows; }
    TableViewCell* cellForRow(TableView* table, const IndexPath& ip) override {
        // A spare cell is used first and a new one is made just when there is none, so `made`
        // stays near the number of rows on screen.
        TableViewCell* cell = table->dequeueReusableCell("row");
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, "row");
            auto* button = new Button(cell->contentView());
            button->setObjectName("button");
            setFrame(button, QRectF(250, 5, 40, 30));
            ++made;
        }
        // Set on every call, since a reused cell still carries the text of its former row.
        cell->textLabel()->setText(QString::number(ip.section) + ":" + QString::number(ip.row));
        return cell;
    }
    double heightForRow(TableView*, const IndexPath& ip) override {
        // With -1 the table uses its own row height, which the tests expect to be 44.
        return height ? height(ip) : -1;
    }
    void didSelectRow(TableView*, const IndexPath& ip) override { selected.append(ip); }
    bool canEditRow(TableView*, const IndexPath&) override { return editable; }
    void commitEditingStyle(TableView* table, TableViewCell::EditingStyle,
                            const IndexPath& ip) override {
        deleted.append(ip);
        // The count drops before the table hears of the deletion, so a count asked for during
        // deleteRows is already the new one.
        --rows;
        table->deleteRows({ip});
    }
    // A single section has no header, so its row 0 starts at the top of the content and row n at n
    // * 44.
    double heightForHeader(TableView*, int) override { return sections > 1 ? 30 : 0; }
    QWidget* viewForHeader(TableView*, int section) override {
        if (headerFor)
            return headerFor(section);
        if (section == 0) {
            // Kept by the data source: lent to the table.
            if (!borrowedHeader)
                borrowedHeader = new QWidget(&headerOwner);
            return borrowedHeader;
        }
        return new QWidget; // handed over
    }
};

QString textOf(TableViewCell* cell) {
    return cell->textLabel()->text();
}

// The cells the table gives its visible rows.
QSet<TableViewCell*> rowCells(TableView* table) {
    const QList<TableViewCell*> cells = table->visibleCells();
    return QSet<TableViewCell*>(cells.begin(), cells.end());
}

// The cells a person sees: shown in the table's content.
QSet<TableViewCell*> shownCells(TableView* table) {
    // isVisible() needs every ancestor shown too, so this finds nothing for a table outside a
    // shown window.
    QSet<TableViewCell*> shown;
    for (auto* cell :
         table->contentView()->findChildren<TableViewCell*>(Qt::FindDirectChildrenOnly))
        if (cell->isVisible())
            shown.insert(cell);
    return shown;
}

// A phone-sized table of the rows, loaded and shown in the window.
TableView* showTable(Window& window, Rows& rows) {
    // The window owns the table and deletes it, so callers must not.
    auto* table = new TableView(TableView::Style::Plain, &window);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    setFrame(table, QRectF(0, 0, 320, 568));
    window.makeKeyAndVisible();
    table->reloadData();
    return table;
}
} // namespace

class TestTableView : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, so none depends on a scale left by the one
    // before.
    void init() { Timing::setScale(0); }

    void tenThousandRowsKeepOnlyVisibleCells() {
        Rows rows;
        TableView table;
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        setFrame(&table, QRectF(0, 0, 320, 568));
        table.reloadData();

        // 568 / 44 is 12 in whole numbers, which gives 14. That many is reached: at offset 173,
        // rows 3 to 16 are in view.
        const int visible = 568 / 44 + 2; // a partly shown row at each end
        QCOMPARE(table.contentSize().height(), 44.0 * kRows);
        QVERIFY(table.visibleCells().size() <= visible);
        QCOMPARE(textOf(table.cellForRow({0, 0})), QString("0:0"));

        // 173 is not a multiple of 44, so the stops fall at changing places within a row instead
        // of at its edge.
        for (double y = 0; y <= 44.0 * kRows - 568; y += 173) {
            table.setContentOffset(QPointF(0, y));
            const int first = int(y / 44);
            // The 0.001 leaves out a row that merely begins at the lower edge. At offset 4 the
            // edge is 572 = 13 * 44, and the last visible row is 12, not 13.
            const int last = std::min(kRows - 1, int((y + 568 - 0.001) / 44));
            const auto shown = table.indexPathsForVisibleRows();
            QCOMPARE(shown.size(), last - first + 1);
            QCOMPARE(shown.first().row, first);
            QCOMPARE(shown.last().row, last);
            // Every reused cell shows its own row.
            for (const IndexPath& ip : shown)
                QCOMPARE(textOf(table.cellForRow(ip)), "0:" + QString::number(ip.row));
            // One cell more than can be visible is allowed as a spare.
            QVERIFY(table.liveCellCount() <= visible + 1);
        }
        // Checked after the whole scroll: the limit of 15 holds for all cells ever made, so the
        // cells must have been reused over 10000 rows.
        QVERIFY2(rows.made <= visible + 1, qPrintable(QString::number(rows.made)));
    }

    void variableHeightsAndZeroHeightRows() {
        Rows rows;
        rows.rows = 30;
        // Rows 0, 3, 6 and so on have no height. Of 30 rows 20 remain, 1200 in all.
        rows.height = [](const IndexPath& ip) { return ip.row % 3 == 0 ? 0.0 : 60.0; };
        TableView table;
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        setFrame(&table, QRectF(0, 0, 320, 300));
        table.reloadData();
        QCOMPARE(table.contentSize().height(), 20 * 60.0);
        // Rows 1 and 2 take 120 and rows 0 and 3 nothing, so row 4 spans 120 to 180 and holds the
        // point at 130.
        QCOMPARE(table.rectForRow({0, 4}), QRectF(0, 120, 320, 60));
        QCOMPARE(table.indexPathForRowAtPoint({10, 130}), (IndexPath{0, 4}));
        // Hidden (zero-height) rows get no cell.
        for (const IndexPath& ip : table.indexPathsForVisibleRows())
            QVERIFY(ip.row % 3 != 0);
        // Thirteen of the rows before row 20 have a height, which puts its top at 780. That is
        // below the largest offset, 1200 - 300 = 900, so the row can really reach the top.
        table.scrollToRow({0, 20}, TableView::ScrollPosition::Top, false);
        QCOMPARE(table.contentOffset().y(), table.rectForRow({0, 20}).top());
    }

    void tapSelectsRowsButControlsKeepTheirTaps() {
        Rows rows;
        rows.rows = 20;
        Window window;
        TableView* table = showTable(window, rows);

        TableViewCell* cell = table->cellForRow({0, 3});
        // x = 60 is well left of the button, which starts at 250, so the tap lands on the row
        // itself.
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(rows.selected, QList<IndexPath>{(IndexPath{0, 3})});
        QCOMPARE(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
        QVERIFY(cell->isSelected());

        auto* button = table->cellForRow({0, 5})->findChild<Button*>("button");
        int clicks = 0;
        connect(button, &Button::clicked, [&] { ++clicks; });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // Still the one selection from the first tap: the click on the button did not reach the
        // row.
        QCOMPARE(rows.selected.size(), 1);
    }

    void dragScrollsAndCancelsTheTouchedButton() {
        Rows rows;
        rows.rows = 50;
        Window window;
        TableView* table = showTable(window, rows);

        auto* button = table->cellForRow({0, 2})->findChild<Button*>("button");
        int clicks = 0, cancels = 0;
        connect(button, &Button::clicked, [&] { ++clicks; });
        connect(button, &Button::touchCancel, [&] { ++cancels; });
        // The finger moves over the table; the button moves away with the rows.
        const QPoint start = button->mapTo(table, button->rect().center());
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        // Ten moves of 20 add up to 200. The offset checked below is the full 200, so no part of
        // the drag is lost before scrolling starts.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(table, start - QPoint(0, step * 20), 40);
        // Released where the last move ended and after a pause, so the finger is at rest and the
        // offset should stay at 200.
        QTest::mouseRelease(table, Qt::LeftButton, {}, start - QPoint(0, 200), 200);
        QCOMPARE(clicks, 0);
        QCOMPARE(cancels, 1);
        QCOMPARE(table->contentOffset().y(), 200.0);
        QVERIFY(rows.selected.isEmpty());
    }

    // Header views: lent ones go back to their owner, handed-over ones die off screen.
    void headerViewsOwnership() {
        Rows rows;
        rows.sections = 3;
        rows.rows = 20;
        TableView table;
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        setFrame(&table, QRectF(0, 0, 320, 400));
        table.reloadData();
        QVERIFY(rows.borrowedHeader);
        QCOMPARE(table.headerView(0), rows.borrowedHeader.data());
        QCOMPARE(rows.borrowedHeader->parentWidget(), table.contentView());

        // Scroll into section 1: its header pins at the top, section 0's leaves.
        table.setContentOffset(QPointF(0, table.rectForSection(1).top() + 100));
        QVERIFY(rows.borrowedHeader);
        QCOMPARE(rows.borrowedHeader->parentWidget(), &rows.headerOwner);
        QPointer<QWidget> handed = table.headerView(1);
        QVERIFY(handed);
        QCOMPARE(frame(handed).top(), table.contentOffset().y());

        table.setContentOffset(QPointF(0, table.rectForSection(2).top() + 100));
        // A deleteLater() waits for an event loop, which this test does not run, so pending
        // deletions are carried out here before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(handed.isNull());
    }

    // A reload asks for every view again but moves none that comes back: a
    // lent header stays in place and each row keeps its cell; lent headers
    // that change sections show in their new places, one no longer asked for
    // goes back to its owner, and cells no longer needed are not left shown.
    void reloadKeepsWhatComesBack() {
        Rows rows;
        rows.sections = 3;
        rows.rows = 3;
        QWidget* a = new QWidget(&rows.headerOwner);
        QWidget* b = new QWidget(&rows.headerOwner);
        // Section 2 gets no view at all, though its header still has a height.
        rows.headerFor = [&](int section) { return section == 0 ? a : section == 1 ? b : nullptr; };
        Window window;
        TableView* table = showTable(window, rows);
        // All nine rows fit on screen, 3 * (30 + 3 * 44) = 486 of 568, so each has a cell to
        // compare.
        QList<TableViewCell*> before;
        for (int row = 0; row < 3; ++row)
            before.append(table->cellForRow({1, row}));

        table->reloadData();
        QCOMPARE(table->headerView(0), a);
        QCOMPARE(a->parentWidget(), table->contentView());
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(table->cellForRow({1, row}), before.at(row));
            QCOMPARE(textOf(before.at(row)), "1:" + QString::number(row));
        }
        // Equal sets mean that no spare or forgotten cell is left visible over the rows.
        QCOMPARE(shownCells(table), rowCells(table));

        // The two headers trade places, so each is asked for again while still placed in the
        // other's section.
        rows.headerFor = [&](int section) { return section == 0 ? b : section == 1 ? a : nullptr; };
        table->reloadData();
        for (const auto& [view, section] : {std::pair{b, 0}, std::pair{a, 1}}) {
            QCOMPARE(table->headerView(section), view);
            QCOMPARE(view->parentWidget(), table->contentView());
            QVERIFY(view->isVisible());
            QCOMPARE(frame(view), table->rectForHeader(section));
        }

        // Now b is not asked for, a stays in section 1, and the rows shrink from nine to three.
        rows.headerFor = [&](int section) { return section == 1 ? a : nullptr; };
        rows.rows = 1;
        table->reloadData();
        QCOMPARE(b->parentWidget(), &rows.headerOwner);
        // The owner is never shown, so isVisible() would be false in any case; isHidden() looks at
        // the view's own state.
        QVERIFY(b->isHidden());
        QCOMPARE(table->headerView(1), a);
        QCOMPARE(table->visibleCells().size(), 3);
        QCOMPARE(shownCells(table), rowCells(table));
    }

    void swipeOffersDeleteAndCommits() {
        Rows rows;
        rows.rows = 10;
        rows.editable = true;
        Window window;
        TableView* table = showTable(window, rows);

        TableViewCell* cell = table->cellForRow({0, 4});
        QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(200, 22));
        // Six moves of 20 carry the finger from x = 200 to 80 at an unchanged height, a purely
        // sideways swipe to the left.
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(cell, QPoint(200 - step * 20, 22), 10);
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(80, 22), 10);
        QVERIFY(cell->isShowingDeleteConfirmation());
        QVERIFY(rows.selected.isEmpty());

        // The cell also holds the button made in cellForRow; the one for deleting is expected to
        // come last among its children.
        auto* confirm = cell->findChildren<Button*>().last();
        QTest::mouseClick(confirm, Qt::LeftButton);
        // The click leads to commitEditingStyle, which records the row and lowers the count from
        // 10 to 9.
        QCOMPARE(rows.deleted, QList<IndexPath>{(IndexPath{0, 4})});
        QCOMPARE(table->numberOfRows(0), 9);
    }
};

VUZ_TEST_MAIN(TestTableView)
#include "tst_TableView.moc"

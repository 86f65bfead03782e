/*
 * Checks the XolUtils helpers that compute geometry, build colours and images, animate and
 * decorate widgets, and style table cells. Pure results are compared directly, while visual
 * effects are judged by rendering a widget or image and reading single pixels. The bounce tests
 * depend on the event loop and on the global time scale, so each sets the scale it needs before it
 * animates. The table test draws its cells from a small data source defined at the top.
 */
#include "support/TestMain.h"

#include "core/XolUtils.h"

#include "platform/system/Timing.h"
#include "platform/ui/TableView.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

class ThreeRows : public platform::TableViewDataSource {
public:
    int numberOfRows(platform::TableView*, int) override { return 3; }
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath&) override {
        // A new cell carries the same identifier "row" that is asked for here, which is what lets
        // the table hand it out again later.
        platform::TableViewCell* cell = table->dequeueReusableCell("row");
        return cell ? cell
                    : new platform::TableViewCell(platform::TableViewCell::Style::Default, "row");
    }
};

// The colour of the cell's bottom line at x.
QColor separatorAt(platform::TableViewCell* cell, int x) {
    // The grabbed image is measured in device pixels, so x equals a widget coordinate only at a
    // device pixel ratio of 1.
    const QImage shot = cell->grab().toImage();
    return shot.pixelColor(x, shot.height() - 1);
}

} // namespace

class TestXolUtilsView : public QObject {
    Q_OBJECT
private slots:
    void fitting_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("expected");
        const QRectF box(0, 0, 100, 100);
        // Fit takes the smaller scale: min(100/200, 100/100) = 0.5 gives 100 x 50, and the spare
        // height is halved into y = 25.
        QTest::newRow("fit wide") << "fit" << QSizeF(200, 100) << box << QRectF(0, 25, 100, 50);
        QTest::newRow("fit tall") << "fit" << QSizeF(100, 200) << box << QRectF(25, 0, 50, 100);
        QTest::newRow("fit same shape") << "fit" << QSizeF(10, 10) << box << box;
        // A size without width has no aspect ratio to keep, so the whole box is returned. The
        // "shrink none" row expects an empty rectangle for similar input.
        QTest::newRow("fit no width") << "fit" << QSizeF(0, 10) << box << box;
        // Fill takes the larger scale, here 1, so the width of 200 overflows the box by 50 on each
        // side and x becomes -50.
        QTest::newRow("fill wide") << "fill" << QSizeF(200, 100) << box << QRectF(-50, 0, 200, 100);
        QTest::newRow("fill tall") << "fill" << QSizeF(100, 200) << box << QRectF(0, -50, 100, 200);
        // Shrink never enlarges: 50 x 20 keeps its size and is only centred, at (100 - 50) / 2 =
        // 25 and (100 - 20) / 2 = 40.
        QTest::newRow("shrink small")
            << "shrink" << QSizeF(50, 20) << box << QRectF(25, 40, 50, 20);
        QTest::newRow("shrink none") << "shrink" << QSizeF(0, 20) << box << QRectF(0, 0, 0, 0);
        // Scaled by a third the height is 33.33 and y is 10 + 66.67 / 2 = 43.33. The expected 33
        // and 43 show that shrink yields whole numbers, as the comparison of QRectF only forgives
        // tiny rounding errors.
        QTest::newRow("shrink large")
            << "shrink" << QSizeF(300, 100) << QRectF(10, 10, 100, 100) << QRectF(10, 43, 100, 33);
    }
    void fitting() {
        QFETCH(QString, kind);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, rect);
        QFETCH(QRectF, expected);
        QRectF actual;
        if (kind == "fit")
            actual = XolUtils::fitSize(size, rect);
        else if (kind == "fill")
            actual = XolUtils::fillSize(size, rect);
        else
            actual = XolUtils::shrinkCenterSize(size, rect);
        QCOMPARE(actual, expected);
    }

    void geometry() {
        // The margins are left, top, right and bottom: the width is 100 - 10 - 20 = 70 and the
        // height 50 - 5 - 15 = 30.
        QCOMPARE(XolUtils::rect(QRectF(0, 0, 100, 50), QMarginsF(10, 5, 20, 15)),
                 QRectF(10, 5, 70, 30));
        // The target lies at (500, 500), yet the mapped points start at (0, 25): only the target's
        // size counts, and a caller has to add its position. The scale is 0.5, so 200 x 100
        // becomes 100 x 50.
        const QTransform t =
            XolUtils::aspectFitFromRc(QRectF(0, 0, 200, 100), QRectF(500, 500, 100, 100));
        QCOMPARE(t.map(QPointF(0, 0)), QPointF(0, 25));
        QCOMPARE(t.map(QPointF(200, 100)), QPointF(100, 75));
        QCOMPARE(XolUtils::distancePoint1(QPointF(1, 1), QPointF(4, 5)), 5.0);
    }

    void colours() {
        // The text is hexadecimal red, green and blue without a leading #. The pair e6 is 14 * 16
        // + 6 = 230, and the colour is fully opaque.
        const QColor c = XolUtils::getColor("e6e6e6");
        QCOMPARE(c.red(), 230);
        QCOMPARE(c.green(), 230);
        QCOMPARE(c.blue(), 230);
        QCOMPARE(c.alphaF(), 1.0f);
        QCOMPARE(XolUtils::getColor("800000"), QColor(128, 0, 0));

        const QImage one = XolUtils::imageWithColor(c);
        // The size is compared in device-independent units, so the image may hold more than one
        // pixel on a dense screen.
        QCOMPARE(one.deviceIndependentSize(), QSizeF(1, 1));
        QCOMPARE(one.pixelColor(0, 0), c);
    }

    void imageInBoxIsFittedAndFramed() {
        QImage source(200, 100, QImage::Format_ARGB32);
        source.fill(Qt::blue);
        const QImage out = XolUtils::drawImageInBox(source, Qt::red, QRectF(0, 0, 100, 100));
        QCOMPARE(out.size(), QSize(100, 100));
        // Drawn at (0, 25) with the size 100 x 50: transparent above and below,
        // the frame on its edge, the picture inside.
        QCOMPARE(out.pixelColor(50, 10).alpha(), 0);
        QCOMPARE(out.pixelColor(50, 90).alpha(), 0);
        QCOMPARE(out.pixelColor(50, 25), QColor(Qt::red));
        // The picture covers rows 25 to 74, because 25 + 50 - 1 = 74, so this is the bottom line
        // of the frame.
        QCOMPARE(out.pixelColor(50, 74), QColor(Qt::red));
        QCOMPARE(out.pixelColor(50, 50), QColor(Qt::blue));
        QVERIFY(XolUtils::drawImageInBox(QImage(), Qt::red, QRectF(0, 0, 10, 10)).isNull());

        // The border is painted over the outermost pixels of the picture, so the size does not
        // grow.
        const QImage framed = XolUtils::drawBorderAroundImage(source, Qt::green);
        QCOMPARE(framed.size(), source.size());
        QCOMPARE(framed.pixelColor(0, 50), QColor(Qt::green));
        QCOMPARE(framed.pixelColor(100, 50), QColor(Qt::blue));
    }

    void bounceWaitsForItsAnimation() {
        // Shortens the animations. The scale outlasts this test unless it is put back, which the
        // last line does.
        platform::Timing::setScale(0.05);
        QWidget view;
        view.move(10, 100);
        // The third argument asks the call to wait, so the view already stands at 100 + 15 = 115
        // when it returns.
        XolUtils::moveDown(&view, 0.5f, true, 15);
        QCOMPARE(view.pos(), QPoint(10, 115));
        // The second call starts where the first ended.
        XolUtils::moveUp(&view, 0.5f, true, 15);
        QCOMPARE(view.pos(), QPoint(10, 100));
        // Without wait the call returns before the view moved.
        XolUtils::moveUp(&view, 0.5f, false, 15);
        QCOMPARE(view.pos(), QPoint(10, 100));
        // The move needs a running event loop, and QTRY_COMPARE processes events while it polls
        // for the final position.
        QTRY_COMPARE(view.pos(), QPoint(10, 85));
        platform::Timing::setScale(1.0);
    }

    // A waiting bounce ends with its view, long before its 60 s move would.
    void bounceEndsWhenTheViewGoesAway() {
        // Set again here because a failed check in the previous test returns before its last line
        // and would leave the short scale in force.
        platform::Timing::setScale(1.0);
        QPointer<QWidget> view = new QWidget;
        // The zero timer cannot fire until events are processed, which first happens inside the
        // waiting moveDown() call. The view is therefore deleted in the middle of the wait.
        QTimer::singleShot(0, view, [view] { view->deleteLater(); });
        // Should the wait outlive its view, this ends it: the test fails, not hangs.
        bool hung = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [&hung] {
            hung = true;
            QThread::currentThread()->exit();
        });
        // Ten seconds is far below the 60 s of the move, so a wait that simply ran until the
        // animation finished would count as hung too.
        watchdog.start(10000);
        XolUtils::moveDown(view, 60.0f, true, 15);
        watchdog.stop();
        QVERIFY(!hung);
        QVERIFY(view.isNull());
    }

    void shadows() {
        QWidget view;
        view.resize(100, 40);
        // An unrecognised name still gives a shadow with the default values, but no path. The
        // colour is compared through rgb(), which ignores transparency, so alpha is checked
        // separately.
        XolUtils::shadowOnView(&view, "Unknown");
        auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(view.graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->color().rgb(), QColor(Qt::black).rgb());
        QCOMPARE(effect->color().alpha(), qRound(0.7 * 255));
        QCOMPARE(effect->offset(), QPointF(10, 10));
        QCOMPARE(effect->blurRadius(), 5.0);
        QVERIFY(!view.property("shadowPath").isValid());

        XolUtils::shadowOnView(&view, "Elliptical");
        const auto path = view.property("shadowPath").value<QPainterPath>();
        // For a view of 100 x 40 the ellipse begins 5 below the bottom edge, at y = 45.
        QCOMPARE(path.boundingRect(), QRectF(0, 45, 90, 15));
        XolUtils::shadowOnView(&view, "NoShadow");
        // The effect is fetched again because setGraphicsEffect() deletes the one it replaces,
        // which could leave the earlier pointer dangling.
        effect = qobject_cast<QGraphicsDropShadowEffect*>(view.graphicsEffect());
        QCOMPARE(effect->color().alpha(), 0);

        // A curl frames a kit view in white.
        platform::View framed;
        platform::setFrame(&framed, QRectF(0, 0, 100, 40));
        XolUtils::shadowOnView(&framed, "Curl");
        framed.setGraphicsEffect(nullptr); // the frame alone
        QCOMPARE(framed.grab().toImage().pixelColor(2, 20), QColor(Qt::white));
    }

    void tableStyleAndCellIndex() {
        // Declared before the tables so that it is destroyed after them, as they are given its
        // address.
        ThreeRows rows;
        platform::TableView plain;
        plain.setDataSource(&rows);
        platform::setFrame(&plain, QRectF(0, 0, 320, 200));
        plain.reloadData();
        // The control case: without the style, the line at the left edge does not have the grey
        // that the styled table must show.
        QVERIFY(separatorAt(plain.cellForRow({0, 0}), 0) != QColor(236, 236, 236));

        // Styled before it loads, as the screens do.
        platform::TableView table;
        table.setDataSource(&rows);
        platform::setFrame(&table, QRectF(0, 0, 320, 200));
        XolUtils::setTableViewStyle(&table);
        table.reloadData();
        platform::TableViewCell* cell = table.cellForRow({0, 1});
        QVERIFY(cell);
        QCOMPARE(separatorAt(cell, 0), QColor(236, 236, 236)); // from the very edge
        QCOMPARE(separatorAt(cell, 319), QColor(236, 236, 236));

        // The style before the call is checked as well, so that None below is known to come from
        // setTableCellStyle().
        QCOMPARE(cell->selectionStyle(), platform::TableViewCell::SelectionStyle::Gray);
        XolUtils::setTableCellStyle(cell);
        QCOMPARE(cell->selectionStyle(), platform::TableViewCell::SelectionStyle::None);

        QCOMPARE(XolUtils::getTableCellIndex(cell), (platform::IndexPath{0, 1}));
        QCOMPARE(XolUtils::getTableCellIndex(table.cellForRow({0, 2})),
                 (platform::IndexPath{0, 2}));
        // A cell with no parent, one whose ancestors include no table, and a null pointer must all
        // give an invalid index.
        platform::TableViewCell loose;
        QVERIFY(!XolUtils::getTableCellIndex(&loose).isValid());
        // Declared from parent to child, so the children are destroyed first and detach
        // themselves. In the opposite order a parent would delete objects that live on the stack.
        QWidget notATable;
        QWidget content(&notATable);
        platform::TableViewCell stray(platform::TableViewCell::Style::Default, QString(), &content);
        QVERIFY(!XolUtils::getTableCellIndex(&stray).isValid());
        QVERIFY(!XolUtils::getTableCellIndex(nullptr).isValid());
        XolUtils::setTableViewStyle(nullptr);
        XolUtils::setTableCellStyle(nullptr);
    }

    void fontMeasures() {
        QFont font;
        font.setPixelSize(20);
        QVERIFY(XolUtils::getFontHeight(font) >= 20);
        // Only a positive width is required, since the exact value depends on the fonts installed.
        QVERIFY(XolUtils::getFontAsciiSize(font).width() > 0);
        QCOMPARE(XolUtils::getFontChineseSize(font).height(),
                 double(XolUtils::getFontHeight(font)));
    }
};

VUZ_TEST_MAIN(TestXolUtilsView)
#include "tst_XolUtilsView.moc"

/*
 * Drives the platform widgets inside a shown window and checks their geometry, their reaction to
 * input and, for the toast, the pixels drawn. Small data sources and delegates record what a view
 * asks for and reports, which tells reused cells from new ones and a user's choice from a change
 * made by code. Every test gets a fresh window at time scale 0, where animations finish at once;
 * tests that need one under way set a scale of their own.
 */
#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <QVariantAnimation>
#include <QWheelEvent>

using namespace platform;

namespace {
// Feeds a collection view and records its selections. The registered factory raises made, not
// cellForItem, so it counts cells constructed and stays put when one is reused.
class Grid : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int items = 2000;
    int made = 0;
    QList<IndexPath> selected;
    int numberOfItems(CollectionView*, int) override { return items; }
    CollectionViewCell* cellForItem(CollectionView* view, const IndexPath& ip) override {
        auto* cell = view->dequeueReusableCell("tile", ip);
        // Written on every request, because a reused cell still carries the number of its previous
        // item.
        cell->setProperty("item", ip.row);
        return cell;
    }
    void didSelectItem(CollectionView*, const IndexPath& ip) override { selected << ip; }
};

// Feeds a picker with 6000 rows whose titles repeat every 60, so row 3002 reads "2". Since asked
// is a set, it tells which rows were requested but not how often.
class Wheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    QSet<int> asked;
    QList<int> chosen;
    int numberOfRows(PickerView*, int) override { return 6000; }
    QString titleForRow(PickerView*, int row, int) override {
        asked.insert(row);
        return QString::number(row % 60);
    }
    void didSelectRow(PickerView*, int row, int) override { chosen << row; }
};

class Zoom : public ScrollViewDelegate {
public:
    // Borrowed from the test, and null until the test sets it.
    QWidget* target = nullptr;
    int zooms = 0;
    QWidget* viewForZooming(ScrollView*) override { return target; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
};
} // namespace

class TestViews : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Timing::setScale(0);
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
    }
    // Deleting the window deletes the widgets that were parented to it, so tests don't free those
    // themselves.
    void cleanup() { m_window.reset(); }

    void gridLaysOutLinesAndReusesCells() {
        Grid grid;
        auto* view = new CollectionView(m_window.get());
        view->setDataSource(&grid);
        view->setDelegate(&grid);
        view->setItemSize(QSizeF(140, 100));
        view->setSectionInset(QMarginsF(10, 10, 10, 10));
        view->registerCellClass("tile", [&grid] {
            ++grid.made;
            return new CollectionViewCell("tile");
        });
        setFrame(view, QRectF(0, 0, 320, 568));
        view->show();
        view->reloadData();
        // Two per line, spread over the width.
        QCOMPARE(view->frameForItem({0, 0}), QRectF(10, 10, 140, 100));
        // Two cells of 140 between insets of 10 leave 320 - 20 - 280 = 20 for the gap, so the
        // second starts at 10 + 140 + 20 = 170.
        QCOMPARE(view->frameForItem({0, 1}), QRectF(170, 10, 140, 100));
        QCOMPARE(view->frameForItem({0, 2}).top(), 120.0);
        // 2000 items at two per line make 1000 lines of 100 with 999 gaps of 10 and the two
        // insets, 110010 in all.
        QCOMPARE(view->contentSize().height(), 10 + 1000 * 100 + 999 * 10 + 10.0);

        for (double y = 0; y < 50000; y += 333)
            view->setContentOffset(QPointF(0, y));
        // Lines repeat every 110, so a height of 568 can touch seven of them, or 14 cells; 16
        // leaves room for one line more.
        QVERIFY(view->liveCellCount() <= 16);
        // The bound holds for the whole scroll, about 150 steps, so cells that leave the view must
        // be handed out again.
        QVERIFY(grid.made <= 16);
        for (CollectionViewCell* cell : view->visibleCells())
            QCOMPARE(cell->property("item").toInt(), view->indexPathForCell(cell).row);

        const QRectF item =
            view->frameForItem(view->indexPathForCell(view->visibleCells().first()));
        // Item frames are in content coordinates while the click needs view coordinates, hence the
        // offset is taken off. The last offset was 150 * 333 = 49950.
        const QPoint at = (item.center() - view->contentOffset()).toPoint();
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QCOMPARE(grid.selected.size(), 1);
        QCOMPARE(view->indexPathsForSelectedItems(), grid.selected);
    }

    void wheelAsksOnlyVisibleTitles() {
        Wheel wheel;
        auto* picker = new PickerView(m_window.get());
        picker->setDataSource(&wheel);
        picker->setDelegate(&wheel);
        picker->reloadAllComponents();
        picker->selectRow(3000, 0, false);
        picker->show();
        // Rendering into a pixmap forces a paint now, and painting is what makes the picker ask
        // for titles.
        picker->grab();
        QVERIFY(!wheel.asked.isEmpty());
        QVERIFY(wheel.asked.size() < 20);
        for (int row : wheel.asked)
            QVERIFY(std::abs(row - 3000) < 10);
        QVERIFY(wheel.chosen.isEmpty()); // code selection is not reported
        // A repaint of a wheel at rest asks nothing again.
        wheel.asked.clear();
        picker->grab();
        QVERIFY(wheel.asked.isEmpty());

        // Drag up by two rows: the wheel settles two rows on and reports it.
        QWidget* column = picker->findChildren<QWidget*>().first();
        const QPoint mid(column->width() / 2, column->height() / 2);
        QTest::mousePress(column, Qt::LeftButton, {}, mid);
        // Eight moves of a quarter row each, 60 ms apart, end exactly two rows above the start.
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(column, mid - QPoint(0, int(i * 2 * PickerView::kRowHeight / 8)), 60);
        // The pointer rests for 300 ms before the release, so the drag ends without speed.
        QTest::mouseRelease(column, Qt::LeftButton, {},
                            mid - QPoint(0, int(2 * PickerView::kRowHeight)), 300);
        QCOMPARE(picker->selectedRow(0), 3002);
        // One report for the whole drag: row 3001, passed on the way, is not announced.
        QCOMPARE(wheel.chosen, QList<int>{3002});
        // Turning brings new rows into view, and only those are asked.
        picker->grab();
        QVERIFY(!wheel.asked.isEmpty());
        // Row 3001 was drawn before the drag and its title is kept from then; asking again would
        // have put it back into the cleared set.
        QVERIFY(!wheel.asked.contains(3001));
    }

    // The mouse wheel turns a wheel as a drag does: a notch a row, up to the
    // row before and down to the row after, reported as the user's choice;
    // notches of a smooth wheel add up.
    void aWheelNotchTurnsOneRow() {
        Wheel wheel;
        auto* picker = new PickerView(m_window.get());
        picker->setDataSource(&wheel);
        picker->setDelegate(&wheel);
        picker->reloadAllComponents();
        picker->selectRow(10, 0, false);
        picker->show();
        QWidget* column = picker->findChildren<QWidget*>().first();
        // Sends a wheel event with an angle and no pixel distance to the middle of the column, and
        // tells whether it was accepted. An angle of 120 is one notch; negative values move to
        // later rows.
        auto turn = [column](int angle) {
            const QPointF at(column->width() / 2.0, column->height() / 2.0);
            QWheelEvent event(at, column->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(column, &event);
            return event.isAccepted();
        };
        QVERIFY(turn(-120));
        QCOMPARE(picker->selectedRow(0), 11);
        // Two notches at once go from 11 to 9 and are reported as a single choice, without row 10.
        QVERIFY(turn(240));
        QCOMPARE(picker->selectedRow(0), 9);
        // Half a notch changes nothing yet; the remainder is kept, and the second half completes
        // 120 and moves from 9 to 10.
        turn(-60);
        QCOMPARE(picker->selectedRow(0), 9);
        turn(-60);
        QCOMPARE(picker->selectedRow(0), 10);
        QCOMPARE(wheel.chosen, (QList<int>{11, 9, 10}));
        // At the first row a notch up stays there and reports nothing.
        picker->selectRow(0, 0, false);
        turn(120);
        QCOMPARE(picker->selectedRow(0), 0);
        QCOMPARE(wheel.chosen.size(), 3);
    }

    void zoomKeepsTheMiddleInPlace() {
        Zoom zoom;
        auto* scroll = new ScrollView(m_window.get());
        setFrame(scroll, QRectF(0, 0, 320, 480));
        auto* picture = new View(scroll->contentView());
        setFrame(picture, QRectF(0, 0, 320, 480));
        zoom.target = picture;
        scroll->setDelegate(&zoom);
        scroll->setContentSize(QSizeF(320, 480));
        scroll->setMaximumZoomScale(3);
        scroll->show();
        scroll->setZoomScale(2);
        QCOMPARE(scroll->zoomScale(), 2.0);
        QCOMPARE(frame(picture).size(), QSizeF(640, 960));
        QCOMPARE(scroll->contentSize(), QSizeF(640, 960));
        // The middle of the view, (160, 240), lies at (320, 480) once doubled; taking off half the
        // view size leaves (160, 240) as the offset.
        QCOMPARE(scroll->contentOffset(), QPointF(160, 240));
        QVERIFY(zoom.zooms > 0);
        scroll->setZoomScale(10); // capped
        QCOMPARE(scroll->zoomScale(), 3.0);
        scroll->setZoomScale(1);
        // At scale 1 the content is exactly as large as the view, so there is nowhere left to
        // scroll.
        QCOMPARE(scroll->contentOffset(), QPointF(0, 0));

        // A new picture of another size zooms from its own size.
        setFrame(picture, QRectF(0, 0, 320, 240));
        scroll->setContentSize(QSizeF(320, 240));
        scroll->setZoomScale(2);
        // Doubled from the new 320 by 240; a size remembered from the first picture would give 640
        // by 960.
        QCOMPARE(frame(picture).size(), QSizeF(640, 480));
    }

    void labelMeasures() {
        const QFont font = systemFont(14);
        const QString text = "A router name that is rather too long for one line";
        const QSizeF oneLine = Label::textSize(text, font);
        const QSizeF wrapped = Label::textSize(text, font, 120);
        const QSizeF twoLines = Label::textSize(text, font, 120, 2);
        QVERIFY(wrapped.width() <= 120);
        // The text has to need more than two lines at this width, or the limit of two in the next
        // check would prove nothing.
        QVERIFY(wrapped.height() > oneLine.height() * 2);
        QCOMPARE(twoLines.height(), std::ceil(oneLine.height() * 2));
        Label label(text);
        label.setFont(font);
        // Zero means no limit on lines, matching the measurement made without one.
        label.setNumberOfLines(0);
        // The width of 120 is the wrapping limit for sizeToFit(), while the height of 10 is too
        // small on purpose and gets replaced.
        setFrame(&label, QRectF(0, 0, 120, 10));
        label.sizeToFit();
        QCOMPARE(frame(&label).size(), wrapped);
        // A line break starts a new line even where the width leaves room.
        const QSizeF broken = Label::textSize("KB/s\nUpload\nspeed", font);
        QCOMPARE(broken.height(), std::ceil(oneLine.height() * 3));
        // The width is that of the widest line and not the sum of them, so "Upload" and "speed" on
        // separate lines are narrower than together.
        QVERIFY(broken.width() < Label::textSize("Upload speed", font).width());
    }

    void animationsCompleteOrGiveWay() {
        // Shortens the 1 s animations to about 50 ms, long enough for the second to start while
        // the first is still running.
        Timing::setScale(0.05);
        View view(m_window.get());
        setFrame(&view, QRectF(0, 0, 10, 10));
        QList<bool> first, second;
        animateFrame(&view, QRectF(100, 0, 10, 10), 1.0, [&](bool done) { first << done; });
        animateFrame(&view, QRectF(0, 200, 20, 20), 1.0, [&](bool done) { second << done; });
        // Starting another frame animation on the same view ends the first at once and calls its
        // completion with false, before the second call returns.
        QCOMPARE(first, QList<bool>{false}); // replaced where it stood
        QTRY_COMPARE(second, QList<bool>{true});
        QCOMPARE(frame(&view), QRectF(0, 200, 20, 20));

        Timing::setScale(0);
        QList<bool> instant;
        animateAlpha(&view, 0.25, 0.3, [&](bool done) { instant << done; });
        // At scale 0 the completion has already run when animateAlpha() returns, so there is no
        // wait.
        QCOMPARE(instant, QList<bool>{true});
        QCOMPARE(alpha(&view), 0.25);
    }

    // A busy overlay takes the covered view's touches; a toast lets them through
    // and goes away by itself.
    void progressOverlayAndToast() {
        auto* screen = new View(m_window.get());
        setFrame(screen, QRectF(0, 0, 320, 568));
        screen->show();
        auto* button = new Button(screen);
        setFrame(button, QRectF(100, 400, 120, 44));
        button->show();
        const QPoint onButton(160, 420);
        // childAt() returns the visible child that a touch at this point would reach, which makes
        // it the probe for what covers the button.
        QCOMPARE(m_window->childAt(onButton), button);

        auto* busy = new ProgressHud(screen);
        busy->setLabelText("Saving");
        busy->show(true);
        QCOMPARE(m_window->childAt(onButton), busy);
        int hidden = 0;
        connect(busy, &ProgressHud::wasHidden, [&] { ++hidden; });
        busy->hide(true);
        // Read without a wait: at scale 0 the signal is sent before hide() returns.
        QCOMPARE(hidden, 1);
        QCOMPARE(m_window->childAt(onButton), button);

        // The toast deletes itself after hiding, and the QPointer is how the end of the test sees
        // it go.
        QPointer<ProgressHud> toast = new ProgressHud(m_window.get());
        toast->setMode(ProgressHud::Mode::Text);
        toast->setLabelText("Saved");
        toast->setMargin(10);
        toast->setYOffset(-55);
        toast->setAnimation(ProgressHud::Animation::Zoom);
        toast->setTakesTouches(false);
        toast->setRemoveFromSuperViewOnHide(true);
        toast->show(true);
        toast->hide(true, 1.5);
        // The middle of the 320 by 568 window is (160, 284), and the offset lifts the box by 55 to
        // 229.
        QCOMPARE(toast->boxRect().center(), QPointF(160, 284 - 55));
        const QSizeF text = Label::textSize("Saved", boldSystemFont(16), 260);
        // The margin of 10 applies to each side, so the box is 20 wider and 20 higher than its
        // text.
        QCOMPARE(toast->boxRect().size(), text + QSizeF(20, 20));
        QCOMPARE(m_window->childAt(onButton), button);
        QTRY_VERIFY(toast.isNull());
    }

    // A toast zooms as a whole: its text grows and shrinks with its box and
    // never stands outside it, at any step of showing or hiding.
    void aToastsTextZoomsWithItsBox() {
        // At scale 0 there would be no running zoom to stop half way.
        Timing::setScale(1);
        auto* screen = new View(m_window.get());
        screen->setBackgroundColor(Qt::black);
        setFrame(screen, QRectF(0, 0, 320, 568));
        screen->show();
        auto* toast = new ProgressHud(screen);
        toast->setMode(ProgressHud::Mode::Text);
        toast->setLabelText("Settings saved.\nThe router restarts now");
        toast->setMargin(10);
        toast->setYOffset(-55);
        toast->setAnimation(ProgressHud::Animation::Zoom);
        toast->setTakesTouches(false);
        // The text's pixels on the black screen (the box is black as well).
        auto textBounds = [&] {
            // The grab includes the children, so the toast is in the picture. The result is in
            // image pixels and is later compared with widget coordinates as it is, which needs a
            // device pixel ratio of 1.
            const QImage shot = screen->grab().toImage();
            QRect bounds;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) > 60)
                        bounds |= QRect(x, y, 1, 1);
            return bounds;
        };
        // The zoom stopped at a point of its 0.3 s.
        auto zoomAt = [&](int ms) {
            QVariantAnimation* step = nullptr;
            for (auto* running : toast->findChildren<QVariantAnimation*>())
                if (running->state() == QAbstractAnimation::Running)
                    step = running;
            // A failure here returns from the lambda only, so the caller has to ask whether the
            // test has failed.
            QVERIFY(step);
            // Paused before the time is set, so the clock cannot move the zoom on while the
            // picture is taken.
            step->pause();
            step->setCurrentTime(ms);
        };
        toast->show(false);
        const QRect atRest = textBounds();
        QVERIFY(!atRest.isEmpty());
        // The margin is 10; shrinking the box by 9 allows one pixel of rounding in where the text
        // is drawn.
        QVERIFY(toast->boxRect().marginsRemoved(QMarginsF(9, 9, 9, 9)).contains(atRest));

        const struct {
            bool showing;
            int ms;
        } steps[] = {{false, 100}, {false, 180}, {true, 120}, {true, 200}};
        for (const auto& at : steps) {
            // Each step first reaches the opposite state without animation, so the zoom under test
            // starts from a toast fully hidden or fully shown.
            if (at.showing) {
                toast->hide(false);
                toast->show(true);
            } else {
                toast->show(false);
                toast->hide(true);
            }
            zoomAt(at.ms);
            if (QTest::currentTestFailed())
                return;
            const QRectF box = toast->shownBoxRect();
            const double scale = box.width() / toast->boxRect().width();
            // Near full size, text that does not scale would pass as well, so the chosen moments
            // must differ by more than 5 percent.
            QVERIFY(std::abs(scale - 1.0) > 0.05);
            const QString where = QStringLiteral("%1 at %2 ms, scale %3")
                                      .arg(at.showing ? "showing" : "hiding")
                                      .arg(at.ms)
                                      .arg(scale);
            const QRect text = textBounds();
            QVERIFY2(!text.isEmpty(), qPrintable(where));
            QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(text), qPrintable(where));
            // Being inside the box is not enough: the text's width must follow the same scale,
            // within three pixels for rounding and faint edges.
            QVERIFY2(std::abs(text.width() - atRest.width() * scale) <= 3, qPrintable(where));
            // Brings the paused zoom to its end, so that the next step does not start on top of
            // it.
            finishAnimations(toast);
        }
    }

private:
    std::unique_ptr<Window> m_window;
};

VUZ_TEST_MAIN(TestViews)
#include "tst_Views.moc"

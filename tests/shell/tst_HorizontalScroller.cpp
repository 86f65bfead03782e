/*
 * Drives a horizontal strip of thumbnails with taps, drags and programmatic scrolling, then
 * compares the scroll offset and the indices its delegate was told about. The strip asks the
 * delegate for a count and for views when it is reloaded or given a parent, and reports an index
 * back when a tap or a drag picks a view. The geometry behind the expected numbers is the same in
 * most tests: views are 64 points wide and start at 128, so on a 320-point strip view i is centred
 * at offset 64 * i. The last test covers a separate frame view that draws only its border.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "shell/widgets/HorizontalScroller.h"
#include "shell/widgets/quzView.h"

using namespace widgettest;

namespace {

constexpr int kStripTop = 400;

// The picture viewer's part: thumbnails as coloured squares.
class Thumbnails : public HorizontalScrollerDelegate {
public:
    // Must not be empty: last() is evaluated on every call, even when the answer at the current
    // position exists.
    QList<long> counts{5}; // answers in turn; the last one repeats
    std::optional<long> initial;
    QList<int> clicked;
    // Position of the next answer in counts. Tests that replace the list set it back to 0, since
    // earlier builds have already used up answers.
    int asked = 0;

    long numberOfViewsForHorizontalScroller(HorizontalScroller*) override {
        const long count = counts.value(asked, counts.last());
        ++asked;
        return count;
    }
    // Returns a new view without parent or frame; placing it is the strip's work.
    QWidget* horizontalScrollerViewAtIndex(HorizontalScroller*, int index) override {
        auto* view = new platform::View;
        view->setBackgroundColor(QColor::fromHsv((index * 47) % 360, 120, 230));
        // Odd views come without touch handling of their own, as image views do.
        platform::setUserInteractionEnabled(view, index % 2 == 0);
        return view;
    }
    void horizontalScrollerClickedViewAtIndex(HorizontalScroller*, int index) override {
        clicked << index;
    }
    std::optional<long> initialViewIndexForHorizontalScroller(HorizontalScroller*) override {
        return initial;
    }
};

class StripScreen : public Screen {
public:
    Thumbnails thumbnails;
    HorizontalScroller* strip;

    explicit StripScreen(double width = 320, long count = 5) {
        // Has to come before reload(), which asks for the count. The reload is called by hand
        // because the strip got its parent in the constructor, before it had a delegate.
        thumbnails.counts = {count};
        strip = new HorizontalScroller(QRectF(0, kStripTop, width, 64), this);
        strip->setDelegate(&thumbnails);
        strip->reload();
    }
    double offset() const { return strip->scroller()->contentOffset().x(); }
    // A drag across the strip that rests before the finger lifts: no glide.
    void dragAndRest(int fromX, int toX) {
        dragOn(this, QPoint(fromX, kStripTop + 30), QPoint(toX, kStripTop + 30), 5, 20, 200);
    }
};

} // namespace

class TestHorizontalScroller : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and not once, because the flick test changes the time scale and the
    // next test must not inherit it.
    void init() { instantAnimations(); }

    void viewsSitSideBySideAfterTwoMargins_data() {
        QTest::addColumn<long>("count");
        QTest::addColumn<double>("contentWidth");
        // Two margins of 64 lie before the views and one after them: 128 + 5 * 64 + 64 = 512. With
        // no views the margins alone give 192.
        QTest::newRow("five") << 5L << 512.0;
        QTest::newRow("one") << 1L << 256.0;
        QTest::newRow("none") << 0L << 192.0;
    }
    void viewsSitSideBySideAfterTwoMargins() {
        QFETCH(long, count);
        QFETCH(double, contentWidth);
        StripScreen screen(320, count);
        QCOMPARE(screen.strip->viewDimensions(), 64.0f);
        QCOMPARE(screen.strip->viewArrays().size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(platform::frame(screen.strip->viewArrays().at(i)),
                     QRectF(128 + 64 * i, 0, 64, 64));
        QCOMPARE(screen.strip->scroller()->contentSize(), QSizeF(contentWidth, 64));
    }

    void dragEndingAtRestCentresTheNearestView_data() {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("reported");
        QTest::addColumn<double>("restingOffset");
        // The index is the offset divided by 64, rounded: 100 / 64 = 1.56 gives view 2, 95 / 64 =
        // 1.48 gives view 1, and 32 / 64 = 0.5 goes up to 1. The strip then settles at index * 64.
        QTest::newRow("rests at 100: view 2") << 100 << 2 << 128.0;
        QTest::newRow("rests at 95: view 1") << 95 << 1 << 64.0;
        QTest::newRow("half way rounds up") << 32 << 1 << 64.0;
        // The content is 512 wide and the strip 320, so a drag can rest no further than 192, which
        // is view 3. Centring view 4 would take 256.
        QTest::newRow("far: the last view but one") << 250 << 3 << 192.0;
    }
    void dragEndingAtRestCentresTheNearestView() {
        QFETCH(int, distance);
        QFETCH(int, reported);
        QFETCH(double, restingOffset);
        StripScreen screen;
        QVERIFY(screen.showActive());
        // The finger moves left, so the offset grows by the distance.
        screen.dragAndRest(300, 300 - distance);
        QCOMPARE(screen.thumbnails.clicked, QList<int>{reported});
        QCOMPARE(screen.offset(), restingOffset);
    }

    void flickReportsOnceWhenTheGlideEnds() {
        // Time has to pass here: with instant animations the glide would be over before the checks
        // below could see it.
        platform::Timing::setScale(0.2);
        // Twelve views make the content 960 wide, so the offset can reach 640 and the glide has
        // room well beyond the drag.
        StripScreen screen(320, 12);
        QVERIFY(screen.showActive());
        dragOn(&screen, QPoint(300, kStripTop + 30), QPoint(200, kStripTop + 30), 4, 10, 0);
        QVERIFY(screen.strip->scroller()->isDecelerating());
        QVERIFY(screen.thumbnails.clicked.isEmpty());
        QTRY_COMPARE(screen.thumbnails.clicked.size(), 1);
        // The report comes before the centring has finished, so the offset is waited for
        // separately.
        QTRY_COMPARE(screen.offset(), screen.thumbnails.clicked.first() * 64.0);
        // The drag alone covers 100 points, which would give view 2; a higher index proves that
        // the glide was counted in.
        QVERIFY(screen.thumbnails.clicked.first() > 2);
    }

    void tapReportsTheViewThenCentresIt_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<QList<int>>("reported");
        QTest::addColumn<double>("offset");
        // At offset 0 view 0 covers x 128 to 192 and view 1 covers 192 to 256. A tap at 50 falls
        // in the leading margin, so it neither reports nor scrolls.
        QTest::newRow("view 0 in the middle") << 160 << QList<int>{0} << 0.0;
        QTest::newRow("view 1") << 220 << QList<int>{1} << 64.0;
        QTest::newRow("margin before the first view") << 50 << QList<int>{} << 0.0;
    }
    void tapReportsTheViewThenCentresIt() {
        QFETCH(int, x);
        QFETCH(QList<int>, reported);
        QFETCH(double, offset);
        StripScreen screen;
        QVERIFY(screen.showActive());
        tapAt(&screen, QPoint(x, kStripTop + 30));
        QCOMPARE(screen.thumbnails.clicked, reported);
        QCOMPARE(screen.offset(), offset);
    }

    // The strip leaves each view's own touch handling as the delegate set it;
    // a tap that lands on a view that takes touches still reaches the strip.
    void viewsKeepTheirTouchHandling() {
        StripScreen screen;
        QVERIFY(screen.showActive());
        const QList<QWidget*> views = screen.strip->viewArrays();
        for (int i = 0; i < views.size(); ++i)
            QCOMPARE(platform::isUserInteractionEnabled(views.at(i)), i % 2 == 0);
        const QPoint onView2(160 + 2 * 64, kStripTop + 30);
        // Confirms that the touch lands on the view itself; otherwise the tap would say nothing
        // about views that take touches.
        QCOMPARE(viewAt(&screen, onView2), views.at(2));
        tapAt(&screen, onView2);
        QCOMPARE(screen.thumbnails.clicked, QList<int>{2});
    }

    void scrollToIndexMovesWithoutReporting_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("offset");
        // 4 * 64 = 256 is past the 192 a drag can reach, so scrolling by index must not be held to
        // the content's end, only to the existing indices.
        QTest::newRow("last view, past the content's end") << 4 << 256.0;
        QTest::newRow("beyond the views: the last one") << 9 << 256.0;
        QTest::newRow("negative: the first one") << -3 << 0.0;
    }
    void scrollToIndexMovesWithoutReporting() {
        QFETCH(int, index);
        QFETCH(double, offset);
        StripScreen screen;
        screen.strip->scrollToIndex(index);
        QCOMPARE(screen.offset(), offset);
        QVERIFY(screen.thumbnails.clicked.isEmpty());
    }

    // On a strip narrower than the screen the drag can pass the last view; the
    // reported index stays on an existing view.
    void narrowStripReportsOnlyExistingViews() {
        // The content is 128 + 3 * 64 + 64 = 384 wide, so a 160-point strip can scroll to 224. 224
        // / 64 = 3.5 rounds to 4, while the last index is 2.
        StripScreen screen(160, 3);
        QVERIFY(screen.showActive());
        dragOn(&screen, QPoint(150, kStripTop + 30), QPoint(5, kStripTop + 30), 6, 20, 200);
        // The first drag settles near the end; the second starts from there and pushes past the
        // last view.
        dragOn(&screen, QPoint(150, kStripTop + 30), QPoint(5, kStripTop + 30), 6, 20, 200);
        QVERIFY(!screen.thumbnails.clicked.isEmpty());
        for (int index : screen.thumbnails.clicked)
            QVERIFY2(index >= 0 && index < 3, qPrintable(QString::number(index)));
        QCOMPARE(screen.thumbnails.clicked.last(), 2);
        QCOMPARE(screen.offset(), 128.0);
    }

    void tapFindsNoViewBeyondTheLastBuild() {
        StripScreen screen(320, 2);
        QVERIFY(screen.showActive());
        screen.thumbnails.counts = {6}; // grew without a reload
        screen.thumbnails.asked = 0;
        // A third view would cover x 256 to 320. The delegate now answers 6, so the tap must be
        // matched against the views actually built, not against a fresh count.
        tapAt(&screen, QPoint(300, kStripTop + 30)); // where a third view would be
        QVERIFY(screen.thumbnails.clicked.isEmpty());
        tapAt(&screen, QPoint(220, kStripTop + 30));
        QCOMPARE(screen.thumbnails.clicked, QList<int>{1});
    }

    void reloadAsksTheCountBeforeEachView() {
        StripScreen screen(320, 5);
        // One answer is used before each view: 0, 1 and 2 are below 5 and get built, then 3 is not
        // below 2 and the loop ends with three views.
        screen.thumbnails.counts = {5, 5, 5, 2};
        screen.thumbnails.asked = 0;
        screen.strip->reload();
        QCOMPARE(screen.strip->viewArrays().size(), 3);
        // The width follows the three views built, not the first answer of 5, which would give
        // 512.
        QCOMPARE(screen.strip->scroller()->contentSize().width(), 128 + 3 * 64 + 64.0);
    }

    void reloadWithoutDelegateKeepsTheStrip() {
        StripScreen screen(320, 5);
        const QList<QWidget*> views = screen.strip->viewArrays();
        screen.strip->setDelegate(nullptr);
        screen.strip->reload();
        // Compares pointers, so the same widgets must still be there, not equal new ones.
        QCOMPARE(screen.strip->viewArrays(), views);
    }

    void movingToASuperviewBuildsAndShowsTheInitialView() {
        Screen screen;
        Thumbnails thumbnails;
        thumbnails.initial = 3;
        auto* strip = new HorizontalScroller(QRectF(0, kStripTop, 320, 64));
        strip->setDelegate(&thumbnails);
        // Setting the parent alone triggers the build, without a reload(), so the delegate must be
        // in place first. The initial index 3 then gives the offset 3 * 64 = 192.
        strip->setParent(&screen);
        QCOMPARE(strip->viewArrays().size(), 5);
        QCOMPARE(strip->scroller()->contentOffset().x(), 192.0);
        QVERIFY(thumbnails.clicked.isEmpty());
    }

    void frameViewStrokesOnlyItsEdges() {
        Screen screen;

        auto* frame = new quzView(QRectF(128, 0, 64, 64), &screen);
        QVERIFY(screen.showActive());
        const QImage shot = frame->grab().toImage();
        const QRgb blue = qRgb(0, 160, 233);
        QCOMPARE(shot.pixel(0, 30), blue);
        QCOMPARE(shot.pixel(2, 30), blue); // 3.5 points of the line lie inside
        // The line ends at 3.5, so pixel 3 would be half covered and is left out; 2 and 5 lie
        // clearly on either side.
        QVERIFY(shot.pixel(5, 30) != blue);
        QVERIFY(shot.pixel(32, 32) != blue);
    }
};

VUZ_TEST_MAIN(TestHorizontalScroller)
#include "tst_HorizontalScroller.moc"

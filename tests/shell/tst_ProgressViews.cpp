/*
 * Checks a progress ring and the task overlay that holds one, from drawn geometry and pixels to
 * animation callbacks, taps and layout. The tests set a progress or a status text, deliver pending
 * layout requests by hand, and then read the ring's shape layer, a grabbed image or the counters
 * of a recording delegate. That order matters, because progress changes turn into strokes and
 * animations in the layout pass. Animations are made instant before each test, and one test puts
 * real time back to catch a stroke before it ends.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "platform/ui/Localized.h"
#include "shell/widgets/KivCircleProgressView.h"
#include "shell/widgets/KivTaskProgressView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <cmath>

using namespace widgettest;

namespace {

class AnimationRecorder : public KivCircleProgressView::AnimationDelegate {
public:
    int started = 0;
    QList<bool> stopped;
    void animationDidStart(QObject*) override { ++started; }
    void animationDidStop(QObject*, bool finished) override { stopped << finished; }
};

// A screen that runs a router task under the overlay, as the file manager does.
class TaskScreen : public Screen, public KivTaskProgressViewDelegate {
public:
    int cancels = 0;
    bool overlayGoneWhenTold = false;
    QPointer<KivTaskProgressView> overlay;
    void onTaskProgressViewDidCancelButtonClick() override {
        ++cancels;
        // A null pointer means the overlay was destroyed, another parent that it was taken off
        // this screen. Either counts as gone, so the flag doesn't depend on whether deletion is
        // immediate or deferred.
        overlayGoneWhenTold = !overlay || overlay->parentWidget() != this;
    }
    void startTask() {
        overlay = new KivTaskProgressView(QRectF(0, 0, width(), height()), this);
        overlay->setDelegate(this);
        overlay->statusLbl()->setText("Copying 3 files");
        overlay->show();
    }
};

// Delivers the posted LayoutRequest events at once, to all receivers, and leaves other posted
// events and timers waiting. A test can so look at an animation's start before the event loop runs
// again.
void layoutPass() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Widget y grows downward, so the cosine is subtracted to put hour 0 at the top. With centre (14,
// 14), radius 13 and 3 hours the angle is a quarter turn and the result is (27, 14).
QPointF pointOnDial(QPointF centre, qreal radius, qreal clockHours) {
    const qreal angle = clockHours / 12.0 * 2 * M_PI; // clockwise from 12 o'clock
    return centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
}

// The ring's default colour (0, 160, 233) passes and white fails on its red. A pixel blended with
// white needs a bit over half coverage: at 50 % red is still about 127, above the limit of 120.
bool isRingBlue(QRgb pixel) {
    return qBlue(pixel) > 150 && qRed(pixel) < 120;
}

} // namespace

class TestProgressViews : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and data row, so the timing scale that one test sets to 1.0
    // doesn't carry over to the next.
    void init() { instantAnimations(); }

    void ringStartsWithItsDefaults() {
        KivCircleProgressView ring(QRectF(0, 0, 40, 40));
        QCOMPARE(ring.progressColor(), QColor(0, 160, 233));
        QCOMPARE(ring.wrapperColor(), QColor(0, 160, 233));
        // This is 1.2 in single precision widened to double. The comparison of doubles is too
        // tight to accept a plain 1.2, which differs by about 5e-8.
        QCOMPARE(ring.progressArcWidth(), 1.2000000476837158);
        QCOMPARE(ring.wrapperArcWidth(), 1.0);
        QCOMPARE(ring.duration(), 0.5);
        QVERIFY(ring.animated());
        QCOMPARE(ring.currentProgress(), 0.0);
    }

    // The overlay's ring: 28 points, arc 2 wide, so the arc runs at radius 13.
    void arcRunsClockwiseFromTwelve_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("endHour");
        QTest::newRow("router 25 %") << 0.25 << 0.25 << 3.0;
        QTest::newRow("router 50 %") << 0.5 << 0.5 << 6.0;
        QTest::newRow("three quarters") << 0.75 << 0.75 << 9.0;
        // Progress is limited to 0 to 1. Hour 12 is the same point as hour 0, so a full circle and
        // an empty arc both end where they start, and the length check further down tells them
        // apart.
        QTest::newRow("above 1 is full") << 1.7 << 1.0 << 12.0;
        QTest::newRow("negative is empty") << -0.3 << 0.0 << 12.0;
    }
    void arcRunsClockwiseFromTwelve() {
        QFETCH(double, progress);
        QFETCH(double, shown);
        QFETCH(double, endHour);
        KivTaskProgressView overlay(QRectF(0, 0, 320, 568));
        KivCircleProgressView* ring = overlay.cirProgView();
        ring->setProgress(progress, true);
        layoutPass();
        QCOMPARE(ring->currentProgress(), shown);
        const QPainterPath path = ring->shapeLayer()->path;
        const QPointF centre(14, 14);
        const QPointF start = pointOnDial(centre, 13, 0);
        const QPointF end = pointOnDial(centre, 13, endHour);
        QVERIFY(QLineF(path.pointAtPercent(0), start).length() < 1e-6);
        QVERIFY2(QLineF(path.currentPosition(), end).length() < 1e-6,
                 qPrintable(QString("end %1,%2")
                                .arg(path.currentPosition().x())
                                .arg(path.currentPosition().y())));
        QCOMPARE(path.length() > 0, shown > 0);
        QVERIFY(std::abs(path.length() - 2 * M_PI * 13 * shown) <= 0.01 * 2 * M_PI * 13);
    }

    void overlayRingDrawsArcOverThinCircle() {
        KivTaskProgressView overlay(QRectF(0, 0, 320, 568));
        overlay.show();
        KivCircleProgressView* ring = overlay.cirProgView();
        QCOMPARE(ring->wrapperCircleRect(QRectF(0, 0, 28, 28)), QRectF(0.75, 0.75, 26.5, 26.5));
        QImage empty = ring->grab().toImage();
        ring->setProgress(0.5, true);
        layoutPass();
        QCOMPARE(ring->shapeLayer()->lineWidth, 2.0);
        QImage half = ring->grab().toImage();
        // Right half (3 o'clock) carries the 2-point arc over the thin circle: the
        // pixel just inside the thin circle turns blue there, but not on the left.
        const QPoint insideRight(14 + 12, 14);
        // Pixel 26 spans x from 26 to 27 and pixel 1 spans 1 to 2, so both lie 12 to 13 points
        // from the centre at x = 14. Hence 12 on one side and 13 on the other.
        const QPoint insideLeft(14 - 13, 14);
        QVERIFY(!isRingBlue(empty.pixel(insideRight)));
        QVERIFY(isRingBlue(half.pixel(insideRight)));
        QVERIFY(!isRingBlue(half.pixel(insideLeft)));
        // The half arc is stroked, not filled: a fill closed between 12 and 6 o'clock would colour
        // this pixel, just right of the centre.
        QCOMPARE(half.pixel(14, 14), qRgb(255, 255, 255));
    }

    // Which progress changes start a stroke animation (before the next layout pass).
    void strokeAnimationRunsOnlyForAVisibleGrowth_data() {
        QTest::addColumn<QList<double>>("before");
        QTest::addColumn<QList<double>>("calls");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<int>("starts");
        QTest::newRow("growth") << QList<double>{} << QList<double>{0.4} << true << 1;
        QTest::newRow("same again") << QList<double>{0.4} << QList<double>{0.4} << true << 0;
        // The stroke starts at the old progress divided by the new one, as the freeze test below
        // checks. Here that is 0.8 / 0.3, about 2.67, beyond the path's end at 1, and a start is
        // still reported.
        QTest::newRow("shrink animates past its end")
            << QList<double>{0.8} << QList<double>{0.3} << true << 1;
        QTest::newRow("not animated jumps") << QList<double>{} << QList<double>{0.4} << false << 0;
        QTest::newRow("back to zero") << QList<double>{0.4} << QList<double>{0.0} << true << 0;
        QTest::newRow("calls between passes merge")
            << QList<double>{} << QList<double>{0.2, 0.5, 0.9} << true << 1;
    }
    void strokeAnimationRunsOnlyForAVisibleGrowth() {
        QFETCH(QList<double>, before);
        QFETCH(QList<double>, calls);
        QFETCH(bool, animated);
        QFETCH(int, starts);
        KivCircleProgressView ring(QRectF(0, 0, 28, 28));
        // The earlier values go in without animation, each with its own layout pass, and before
        // the recorder is attached, so nothing from this preparation is counted.
        for (double p : before) {
            ring.setProgress(p, false);
            layoutPass();
        }
        AnimationRecorder recorder;
        ring.setDelegate(&recorder);
        for (double p : calls)
            ring.setProgress(p, animated);
        layoutPass();
        QCOMPARE(recorder.started, starts);
        QTRY_COMPARE(recorder.stopped.size(), starts);
        QCOMPARE(ring.lastProgress(), calls.last());
        // A layout pass without a change starts nothing more.
        ring.setProgress(calls.last(), true);
        layoutPass();
        QCOMPARE(recorder.started, starts);
    }

    void strokeGrowsFromTheOldEndAndCanBeFrozen() {
        platform::Timing::setScale(1.0);
        KivCircleProgressView ring(QRectF(0, 0, 28, 28));
        ring.setProgress(0.25, false);
        layoutPass();
        AnimationRecorder recorder;
        ring.setDelegate(&recorder);

        ring.pause(); // nothing runs: only the speed of an idle layer drops
        // Pausing first means the animation begins on a layer with speed 0 and stays at its first
        // frame, so the value read below doesn't depend on how fast the test runs.
        ring.setProgress(0.5, true);
        layoutPass();
        QCOMPARE(ring.shapeLayer()->presentedStrokeEnd, 0.5); // the old end, 0.25 of 0.5
        QCOMPARE(ring.shapeLayer()->speed, 0.0);

        ring.resume();
        QCOMPARE(ring.shapeLayer()->speed, 1.0);
        ring.pause();
        QCOMPARE(ring.shapeLayer()->speed, 0.0);
        // Progress 0 sets a paused layer running again.
        ring.setProgress(0.0, true);
        QCOMPARE(ring.shapeLayer()->speed, 1.0);
        QTRY_COMPARE(recorder.stopped, QList<bool>{true});
        layoutPass();
        QCOMPARE(recorder.started, 1);

        // At progress 0 pause does nothing.
        ring.pause();
        QCOMPARE(ring.shapeLayer()->speed, 1.0);
    }

    void overlayLayout_data() {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("longStatus");
        QTest::newRow("320 x 568, en")
            << QSizeF(320, 568) << true << "Copying 3 files to the router's disk… 40%";
        QTest::newRow("375 x 667, en")
            << QSizeF(375, 667) << true << "Downloading the firmware for the router… 100%";
        QTest::newRow("320 x 568, zh")
            << QSizeF(320, 568) << false << "正在复制 3 个文件到路由器的磁盘，请稍候……40%";
    }
    // The bar, the ring, the status between the ring and the cancel button,
    // and a button whose title keeps clear of its edges; a long status reads
    // whole, its percentage included.
    void overlayLayout() {
        QFETCH(QSizeF, screen);
        QFETCH(bool, english);
        QFETCH(QString, longStatus);
        platform::setLanguageEnglish(english);
        KivTaskProgressView overlay(QRectF(QPointF(0, 0), screen));
        // The language is global, so English comes back before the first check, since a failed
        // check leaves the function at once. The title compared below must therefore have been set
        // during construction.
        platform::setLanguageEnglish(true);
        const qreal w = screen.width();
        const qreal h = screen.height();
        QCOMPARE(platform::frame(overlay.blackBg()), QRectF(0, 0, w, h));
        QCOMPARE(platform::frame(overlay.barView()), QRectF(0, h - 55, w, 55));
        QCOMPARE(platform::frame(overlay.cirProgView()), QRectF(7, 13, 28, 28));

        const QRectF button = platform::frame(overlay.cancelButton());
        QCOMPARE(button.right(), w - 8);
        QCOMPARE(button.top(), 12.0);
        QCOMPARE(button.height(), 30.0);
        const QString title = overlay.cancelButton()->title();
        QCOMPARE(title, english ? QString("Cancel") : QString("取消"));
        QVERIFY(button.width() >= 50);
        QVERIFY(platform::Label::textSize(title, platform::systemFont(14)).width() + 20 <=
                button.width());

        const QRectF status = platform::frame(overlay.statusLbl());
        QCOMPARE(status.left(), 38.0);
        QVERIFY(status.right() <= button.left());
        QVERIFY(status.top() >= 0 && status.bottom() <= 55);
        overlay.setStatusText(longStatus);
        QCOMPARE(overlay.statusLbl()->text(), longStatus);
        const QFont font = overlay.statusLbl()->font();
        QVERIFY(font.pixelSize() >= 10);
        const double lines = platform::Label::textSize(longStatus, font, status.width()).height();
        // The first height is measured without a line limit, the second with the label's own. If
        // the limit cut lines off, the second would be smaller and the check would fail.
        QVERIFY(lines <= platform::Label::textSize(longStatus, font, status.width(),
                                                   overlay.statusLbl()->numberOfLines())
                             .height());
        QVERIFY(lines <= status.height());
        overlay.setStatusText("Copying… 5%");
        QCOMPARE(overlay.statusLbl()->font().pixelSize(), 12);
        QVERIFY(!overlay.isFinished());
    }

    void overlayCoversTheScreenUntilCancelled() {
        TaskScreen screen;
        auto* copyButton = new QPushButton("Copy", &screen);
        copyButton->setGeometry(0, 0, 320, 568);
        QSignalSpy copies(copyButton, &QPushButton::clicked);
        QVERIFY(screen.showActive());
        screen.startTask();

        tapAt(&screen, QPoint(160, 200)); // dimmed area
        tapAt(&screen, QPoint(100, 540)); // the bar beside the status line
        QCOMPARE(copies.size(), 0);
        QCOMPARE(screen.cancels, 0);

        // x lies 8 points of margin plus 25 points, half the minimum width of 50, from the right
        // edge. y is the bar's top at 513 plus 27, the middle of a button 30 high that starts at
        // 12.
        tapAt(&screen, QPoint(320 - 33, 568 - 55 + 27)); // the cancel button
        QCOMPARE(screen.cancels, 1);
        QVERIFY(screen.overlayGoneWhenTold);
        QTRY_VERIFY(screen.overlay.isNull());

        tapAt(&screen, QPoint(160, 200));
        QCOMPARE(copies.size(), 1);
    }

    void ownerFeedsTheRingAndHearsItsAnimations() {
        TaskScreen screen;
        screen.startTask();
        // Qt Test fails the function if an expected message doesn't arrive, so these two lines
        // also check that both animation callbacks are logged. They must come before the progress
        // change.
        QTest::ignoreMessage(QtInfoMsg, "Animation started");
        QTest::ignoreMessage(QtInfoMsg, "Animation stopped");
        screen.overlay->cirProgView()->setProgress(50 / 100.0, true);
        layoutPass();
        QCoreApplication::processEvents();
        QCOMPARE(screen.overlay->cirProgView()->currentProgress(), 0.5);
        delete screen.overlay; // the owner's removal at 100 % or on an error
        QCOMPARE(screen.cancels, 0);
    }
};

VUZ_TEST_MAIN(TestProgressViews)
#include "tst_ProgressViews.moc"

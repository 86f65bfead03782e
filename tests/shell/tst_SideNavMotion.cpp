/*
 * Checks the side menu's arithmetic without any widget: numbers go in, and positions, states and
 * times come out. Opening or closing without a finger needs just the slide figures. A drag passes
 * a gate that accepts or refuses the gesture, then a begin step, a change step per movement that
 * updates the drag record and returns where the home page goes, and a settle that picks the
 * resting place and its timing. The home page's x is 0 when closed, negative over the settings and
 * positive over the left panel.
 */
#include "support/TestMain.h"

#include "shell/KivSideNavMotion.h"

using M = KivSideNavMotion;

// The side menu's figures on a 320-point screen: side_r 280, d 200.
class TestSideNavMotion : public QObject {
    Q_OBJECT

    static M screen(bool left, bool right) {
        M m(320.0);
        m.leftAvailable = left;
        m.rightAvailable = right;
        return m;
    }

private slots:
    void geometry() {
        const M m(320.0);
        QCOMPARE(m.side_r, 280.0f);
        QCOMPARE(m.side_l, 200.0f);
    }

    void slide_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("fromX");
        QTest::addColumn<double>("targetX");
        QTest::addColumn<double>("seconds");
        // The time follows the distance, at 0.3 s for the full 320 points: 280 / 320 × 0.3 =
        // 0.2625, and from mid-drag 160 / 320 × 0.3 = 0.15. The left panel has its own pace, 200
        // points in 0.5 s.
        QTest::newRow("open settings") << int(M::Right) << 0.0 << -280.0 << 0.2625;
        QTest::newRow("close settings") << int(M::Root) << -280.0 << 0.0 << 0.2625;
        QTest::newRow("close from mid-drag") << int(M::Root) << -160.0 << 0.0 << 0.15;
        QTest::newRow("no distance, no time") << int(M::Root) << 0.0 << 0.0 << 0.0;
        QTest::newRow("left panel is slower") << int(M::Left) << 0.0 << 200.0 << 0.5;
    }
    void slide() {
        QFETCH(int, state);
        QFETCH(double, fromX);
        const auto s = M(320.0).slideFor(state, fromX);
        QTEST(s.targetX, "targetX");
        QFETCH(double, seconds);
        QVERIFY(qAbs(s.seconds - seconds) < 1e-9);
    }

    void panBegins_data() {
        QTest::addColumn<QPointF>("velocity");
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<bool>("begins");
        // The speed limit applies to rightward movement alone, so -3000 passes and 600 doesn't.
        // The translation must also be more horizontal than vertical: 12 against 12 is refused,
        // and so is no movement.
        QTest::newRow("fast leftward") << QPointF(-3000, 0) << QPointF(-20, 2) << true;
        QTest::newRow("rightward below 600") << QPointF(599, 0) << QPointF(20, 0) << true;
        QTest::newRow("rightward flick at 600") << QPointF(600, 0) << QPointF(20, 0) << false;
        QTest::newRow("diagonal") << QPointF(-100, -100) << QPointF(-12, 12) << false;
        QTest::newRow("vertical") << QPointF(0, 400) << QPointF(3, 30) << false;
        QTest::newRow("no translation") << QPointF(0, 0) << QPointF(0, 0) << false;
    }
    void panBegins() {
        QFETCH(QPointF, velocity);
        QFETCH(QPointF, translation);
        QTEST(M::panShouldBegin(velocity, translation), "begins");
    }

    void tapBegins_data() {
        QTest::addColumn<bool>("hasRoot");
        QTest::addColumn<int>("state");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("begins");
        // With the settings open the home page covers x from -280 to 40. A tap at 20 hits the
        // strip that is left and one at 100 misses it. When closed, 20 lies on the home page too,
        // but the state refuses it.
        QTest::newRow("visible strip") << true << int(M::Right) << QPointF(20, 300) << true;
        QTest::newRow("on the panel") << true << int(M::Right) << QPointF(100, 300) << false;
        QTest::newRow("closed") << true << int(M::Root) << QPointF(20, 300) << false;
        QTest::newRow("no root") << false << int(M::Right) << QPointF(20, 300) << false;
    }
    void tapBegins() {
        QFETCH(bool, hasRoot);
        QFETCH(int, state);
        QFETCH(QPointF, point);
        const QRectF rootFrame =
            state == M::Right ? QRectF(-280, 0, 320, 568) : QRectF(0, 0, 320, 568);
        QTEST(M::tapShouldBegin(hasRoot, state, point, rootFrame), "begins");
    }

    void dragStep_data() {
        QTest::addColumn<bool>("leftAvailable");
        QTest::addColumn<bool>("rightAvailable");
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("originX");
        QTest::addColumn<double>("translationX");
        QTest::addColumn<QPointF>("previousVelocity");
        QTest::addColumn<QPointF>("velocity");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("newState");
        QTest::addColumn<double>("newX");
        QTest::addColumn<bool>("insertsRight");
        QTest::addColumn<bool>("placesRoot");
        QTest::addColumn<int>("newDirection");
        const QPointF left(-300, 0), right(300, 0), none(0, 0);
        QTest::newRow("leftward from closed uncovers settings")
            << false << true << int(M::Root) << 0.0 << -30.0 << none << left << 0 << int(M::Right)
            << -30.0 << true << false << 0;
        QTest::newRow("at zero counts as leftward")
            << false << true << int(M::Root) << 0.0 << 0.0 << none << left << 0 << int(M::Right)
            << 0.0 << true << false << 0;
        QTest::newRow("rightward from closed without left panel")
            << false << true << int(M::Root) << 0.0 << 40.0 << none << right << 1 << int(M::Root)
            << 0.0 << false << false << 1;
        QTest::newRow("leftward without right panel")
            << false << false << int(M::Root) << 0.0 << -40.0 << none << left << 0 << int(M::Root)
            << 0.0 << false << false << 0;
        QTest::newRow("rightward with left panel")
            << true << true << int(M::Root) << 0.0 << 40.0 << none << right << 1 << int(M::Left)
            << 40.0 << false << true << 1;
        // The sum -280 + 300 = 20 is cut to 0. The other way has no stop at the resting place: the
        // next row goes on to -300.
        QTest::newRow("open panel never right of 0")
            << false << true << int(M::Right) << -280.0 << 300.0 << right << right << 1
            << int(M::Right) << 0.0 << false << false << 1;
        QTest::newRow("open panel follows the finger left")
            << false << true << int(M::Right) << -280.0 << -20.0 << left << left << 0
            << int(M::Right) << -300.0 << false << false << 0;
        // A turn is a velocity that points against the previous one. (300, 0) after (-300, 0)
        // flips the direction from 0 to 1, while (0, 300) in the next row is at a right angle and
        // changes nothing.
        QTest::newRow("turn back flips the direction")
            << false << true << int(M::Right) << -100.0 << -50.0 << left << right << 0
            << int(M::Right) << -150.0 << false << false << 1;
        QTest::newRow("perpendicular keeps the direction")
            << false << true << int(M::Right) << -100.0 << -50.0 << left << QPointF(0, 300) << 0
            << int(M::Right) << -150.0 << false << false << 0;
        QTest::newRow("left panel never left of 0")
            << true << true << int(M::Left) << 200.0 << -260.0 << left << left << 0 << int(M::Left)
            << 0.0 << false << false << 0;
    }
    void dragStep() {
        QFETCH(bool, leftAvailable);
        QFETCH(bool, rightAvailable);
        QFETCH(int, state);
        QFETCH(double, originX);
        QFETCH(double, translationX);
        QFETCH(QPointF, previousVelocity);
        QFETCH(QPointF, velocity);
        QFETCH(int, direction);
        const M m = screen(leftAvailable, rightAvailable);
        M::Drag drag;
        drag.state = state;
        drag.panOriginX = originX;
        drag.panVelocity = previousVelocity;
        drag.panDirection = direction;
        const auto step = m.dragChanged(drag, QPointF(translationX, 0), velocity);
        QTEST(drag.state, "newState");
        QTEST(step.x, "newX");
        QTEST(step.insertRightPanel, "insertsRight");
        QTEST(step.placeRoot, "placesRoot");
        QTEST(drag.panDirection, "newDirection");
        QCOMPARE(drag.panVelocity, velocity);
    }

    void dragBegan() {
        const auto d = M::dragBegan(M::Right, -280, QPointF(5, 0));
        QCOMPARE(d.panOriginX, -280.0);
        // The starting velocity decides the first direction but isn't stored: 5 gives rightward,
        // and 0 counts as leftward.
        QCOMPARE(d.panVelocity, QPointF(0, 0));
        QCOMPARE(d.panDirection, int(M::Rightward));
        QCOMPARE(M::dragBegan(M::Root, 0, QPointF(0, 0)).panDirection, int(M::Leftward));
    }

    void settle_data() {
        QTest::addColumn<bool>("leftAvailable");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("rootX");
        QTest::addColumn<double>("velocityX");
        QTest::addColumn<int>("resting");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("overshootAt");
        QTest::addColumn<double>("restCentre");
        QTest::addColumn<double>("overshootCentre");
        // The expected times are built from 0.3 in single precision, because a plain 0.3 would
        // miss the 1e-9 tolerance below.
        const double t03 = double(0.3f);
        // A release above 800 points a second is fast and takes 200 / speed + 0.3 s: 200 / 1000 +
        // 0.3 = 0.5, reaching the overshoot at 0.2. The home page is 320 wide, so resting at x =
        // -280 puts its centre at -120, and the overshoot lies 5 points further.
        QTest::newRow("fast leftward release opens")
            << false << 0 << -100.0 << -1000.0 << int(M::Right) << true << 200.0 / 1000 + t03 << 0.2
            << -120.0 << -125.0;
        // A slow release takes (200 - x) / 200 × 0.3 s, here 340 / 200 × 0.3 = 0.51. The -1 fills
        // the overshoot time, which isn't checked for slow releases.
        QTest::newRow("slow leftward release opens")
            << false << 0 << -140.0 << -100.0 << int(M::Right) << false << 340.0 / 200 * t03 << -1.0
            << -120.0 << -125.0;
        QTest::newRow("800 is not fast") << false << 0 << -140.0 << -800.0 << int(M::Right) << false
                                         << 340.0 / 200 * t03 << -1.0 << -120.0 << -125.0;
        // The last direction decides, not the position: x is -140 as in the slow leftward row, but
        // this one ends closed.
        QTest::newRow("last move rightward closes")
            << false << 1 << -140.0 << 300.0 << int(M::Root) << false << 340.0 / 200 * t03 << -1.0
            << 160.0 << 165.0;
        QTest::newRow("fast rightward close overshoots right")
            << false << 1 << -200.0 << 900.0 << int(M::Root) << true << 200.0 / 900 + t03
            << (1.0 - t03 / (200.0 / 900 + t03)) * (200.0 / 900 + t03) << 160.0 << 165.0;
        // With the home page at 0 no panel is uncovered, so it rests there, yet a leftward release
        // still overshoots to the left, 155 against a resting 160.
        QTest::newRow("at 0 nothing opens")
            << false << 0 << 0.0 << -1200.0 << int(M::Root) << true << 200.0 / 1200 + t03
            << (200.0 / 1200 + t03) - t03 << 160.0 << 155.0;
        QTest::newRow("rightward with left panel opens it")
            << true << 1 << 50.0 << 200.0 << int(M::Left) << false << 150.0 / 200 * t03 << -1.0
            << 360.0 << 365.0;
    }
    void settle() {
        QFETCH(bool, leftAvailable);
        QFETCH(int, direction);
        QFETCH(double, rootX);
        QFETCH(double, velocityX);
        QFETCH(double, seconds);
        QFETCH(double, overshootAt);
        const M m = screen(leftAvailable, true);
        const auto s = m.settle(direction, rootX, velocityX);
        QTEST(s.restingState, "resting");
        QTEST(s.fast, "fast");
        QVERIFY2(qAbs(s.seconds - seconds) < 1e-9, qPrintable(QString::number(s.seconds, 'g', 17)));
        QTEST(s.restCenterX, "restCentre");
        QTEST(s.overshootCenterX, "overshootCentre");
        if (s.fast) {
            // Reached at this many seconds into the settle (key time stored single-precision).
            QVERIFY(qAbs(double(s.overshootKeyTime) * s.seconds - overshootAt) < 1e-6);
            // The key time is a fraction of the whole settle, 0.2 / 0.5 = 0.4 in the first row,
            // and rootXAt takes such a fraction and the page width. Subtracting 160, half the
            // width, turns a centre into a left edge.
            QCOMPARE(s.rootXAt(double(s.overshootKeyTime), 320), s.overshootCenterX - 160);
        }
        QCOMPARE(s.rootXAt(0, 320), rootX);
        QCOMPARE(s.rootXAt(1, 320), s.restCenterX - 160);
    }
};

VUZ_TEST_MAIN(TestSideNavMotion)
#include "tst_SideNavMotion.moc"

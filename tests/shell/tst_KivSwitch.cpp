/*
 * Checks a sliding switch in two ways: free-standing switches for geometry and signals set off
 * from code, and a switch on a shown screen for real taps and drags. The state, the knob and the
 * two content layers are compared together, because a flip must move all of them. Animations are
 * instant before each test, so the end position can be read at once; the test of the slide itself
 * turns real time back on.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "shell/widgets/KivSwitch.h"

#include <QSignalSpy>
#include <cmath>

using namespace widgettest;

namespace {

// Compares with an absolute tolerance of 0.0001, since the expected label frames contain square
// roots.
bool near(const QRectF& a, const QRectF& b) {
    const double eps = 1e-4;
    return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps &&
           std::abs(a.width() - b.width()) < eps && std::abs(a.height() - b.height()) < eps;
}

QString describe(const QRectF& r) {
    return QString("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A macro rather than a function, so that a failure is reported at the calling line and leaves the
// test method itself. Both arguments appear twice in it, so pass expressions without side effects.
#define COMPARE_RECT(actual, expected)                                                             \
    QVERIFY2(near(actual, expected),                                                               \
             qPrintable(describe(actual) + " instead of " + describe(expected)))

// A screen with one 70 x 31 switch at (100, 100).
class SwitchScreen : public Screen {
public:
    // Must stay above the spy: members are built in the order they are declared, and the spy needs
    // a finished switch.
    KivSwitch* sw = new KivSwitch(QRectF(100, 100, 70, 31), this);
    QSignalSpy changes{sw, &KivSwitch::valueChanged};
};

} // namespace

class TestKivSwitch : public QObject {
    Q_OBJECT
private slots:
    void init() { instantAnimations(); }

    void heightIsLimitedTo31_data() {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("height");
        QTest::newRow("40 becomes 31") << 40.0 << 31.0;
        QTest::newRow("31 stays") << 31.0 << 31.0;
        QTest::newRow("30 stays") << 30.0 << 30.0;
    }
    void heightIsLimitedTo31() {
        QFETCH(double, asked);
        QFETCH(double, height);
        // Only the height is cut; position and width pass through unchanged.
        QCOMPARE(KivSwitch::roundRect(QRectF(5, 6, 70, asked)), QRectF(5, 6, 70, height));
        KivSwitch made(QRectF(5, 6, 70, asked));
        QCOMPARE(platform::frame(&made), QRectF(5, 6, 70, height));
        // The limit must hold on each way to a new size: the constructor above, setFrame() and the
        // plain widget resize().
        KivSwitch changed(QRectF(0, 0, 50, 28));
        changed.setFrame(QRectF(5, 6, 70, asked));
        QCOMPARE(platform::frame(&changed).height(), height);
        changed.resize(80, int(asked));
        QCOMPARE(double(changed.height()), height);
    }

    void partsSitForTheState_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("onLabel");
        QTest::addColumn<QRectF>("offLabel");
        QTest::addColumn<QRectF>("knobOn");
        QTest::addColumn<QRectF>("knobOff");
        // The capsule's end is a half circle of radius 15.5, and the label is 20 high, so its
        // corners lie 10 above and below the middle. The curve is sqrt(15.5² - 10²) =
        // sqrt(140.25), about 11.84, from its centre there, so the corner touches it at 15.5 -
        // 11.84 = 3.66; the margin of 1.5 is then added.
        const double e70 = 15.5 - std::sqrt(140.25) + 1.5; // about 5.1573
        // What is left of 70 after the inset, the knob of 28 and a margin of 1.5 on both sides of
        // the knob.
        const double w70 = 70 - e70 - 28 - 3;              // about 33.8427
        QTest::newRow("70 x 31") << QSizeF(70, 31) << QRectF(e70, 5.5, w70, 20)
                                 << QRectF(31, 5.5, w70, 20) << QRectF(40.5, 1.5, 28, 28)
                                 << QRectF(1.5, 1.5, 28, 28);
        // At a height of 28 the knob fills the capsule, so the margins drop out: radius 14 gives
        // 14² - 10² = 96, and the knob when on starts at 60 - 28 = 32.
        const double e60 = 14 - std::sqrt(96.0);
        QTest::newRow("60 x 28, knob touches the rim")
            << QSizeF(60, 28) << QRectF(e60, 4, 60 - e60 - 28, 20)
            << QRectF(28, 4, 60 - e60 - 28, 20) << QRectF(32, 0, 28, 28) << QRectF(0, 0, 28, 28);
    }
    void partsSitForTheState() {
        QFETCH(QSizeF, size);
        QFETCH(QRectF, onLabel);
        QFETCH(QRectF, offLabel);
        QFETCH(QRectF, knobOn);
        QFETCH(QRectF, knobOff);
        KivSwitch sw(QRectF(QPointF(0, 0), size));
        const QRectF capsule(QPointF(0, 0), size);
        QCOMPARE(sw.containerFrame(), capsule);
        COMPARE_RECT(sw.onLabelFrame(), onLabel);
        COMPARE_RECT(sw.offLabelFrame(), offLabel);
        QVERIFY(!sw.isOn());
        COMPARE_RECT(sw.knobFrame(), knobOff);
        QCOMPARE(sw.offContentFrame(), capsule);
        // The content of the other state is parked fully outside the capsule, so none of it can
        // show.
        QVERIFY(!sw.onContentFrame().intersects(capsule));

        sw.setOn(true);
        COMPARE_RECT(sw.knobFrame(), knobOn);
        QCOMPARE(sw.onContentFrame(), capsule);
        QVERIFY(!sw.offContentFrame().intersects(capsule));
    }

    void tapFlipsAtOnceAndTells() {
        SwitchScreen screen;
        QVERIFY(screen.showActive());
        // In the switch this is x 20, on the left half; the second tap is at x 60, on the right.
        // Either place flips, so the side that is tapped does not choose the state.
        tapAt(&screen, QPoint(120, 115));
        QVERIFY(screen.sw->isOn());
        QCOMPARE(screen.changes.size(), 1);
        COMPARE_RECT(screen.sw->knobFrame(), QRectF(40.5, 1.5, 28, 28));
        QCOMPARE(screen.sw->onContentFrame(), QRectF(0, 0, 70, 31));
        tapAt(&screen, QPoint(160, 115));
        QVERIFY(!screen.sw->isOn());
        QCOMPARE(screen.changes.size(), 2);
    }

    // Every drag that ends flips the switch, whatever its length and direction.
    void dragOfAnyKindFlips_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("rightwards") << QPoint(110, 115) << QPoint(165, 115);
        QTest::newRow("leftwards, the wrong way") << QPoint(165, 115) << QPoint(105, 115);
        QTest::newRow("short, just past the hysteresis") << QPoint(130, 115) << QPoint(142, 115);
        // Ends at y 190, far below the switch, whose lower edge is at 131.
        QTest::newRow("down and out") << QPoint(130, 115) << QPoint(135, 190);
    }
    void dragOfAnyKindFlips() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        SwitchScreen screen;
        QVERIFY(screen.showActive());
        dragOn(&screen, from, to, 4, 20, 0);
        QVERIFY(screen.sw->isOn());
        QCOMPARE(screen.changes.size(), 1);
        COMPARE_RECT(screen.sw->knobFrame(), QRectF(40.5, 1.5, 28, 28));
        QCOMPARE(screen.sw->onContentFrame(), QRectF(0, 0, 70, 31));

        // The same drag again must turn the switch off, which shows that the direction does not
        // choose the state.
        dragOn(&screen, from, to, 4, 20, 0);
        QVERIFY(!screen.sw->isOn());
        QCOMPARE(screen.changes.size(), 2);
    }

    void heldKnobStretchesWhileOnAndSettlesOnCancel() {
        SwitchScreen screen;
        screen.sw->setOn(true);
        QVERIFY(screen.showActive());
        KivSwitch* sw = screen.sw;
        QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(55, 15));
        QTest::mouseMove(sw, QPoint(40, 15), 20);
        // The held knob grows by 6 towards the middle while its right edge stays at 68.5: 40.5 +
        // 28 before, 34.5 + 34 now.
        COMPARE_RECT(sw->knobFrame(), QRectF(34.5, 1.5, 34, 28));
        QTest::mouseMove(sw, QPoint(10, 15), 20);
        COMPARE_RECT(sw->knobFrame(), QRectF(34.5, 1.5, 34, 28)); // does not follow the finger

        // The system takes the drag away: the knob goes back, nothing changes.
        auto* pan = sw->findChild<platform::PanGestureRecognizer*>();
        QVERIFY(pan);
        // Disabled in the middle of the drag, the recognizer must drop it. The release comes
        // before it is enabled again, so that it cannot count as a drag that ended and flip the
        // switch.
        pan->setEnabled(false);
        QTest::mouseRelease(sw, Qt::LeftButton, {}, QPoint(10, 15));
        pan->setEnabled(true);
        QVERIFY(sw->isOn());
        COMPARE_RECT(sw->knobFrame(), QRectF(40.5, 1.5, 28, 28));
        QCOMPARE(screen.changes.size(), 0);
    }

    void onlyNoticedChangesAreAnnounced() {
        KivSwitch sw(QRectF(0, 0, 70, 31));
        QSignalSpy changes(&sw, &KivSwitch::valueChanged);
        sw.setOn(true);
        sw.setOn(false);
        QCOMPARE(changes.size(), 0);
        // The third argument asks for the signal, even when the state stays the same; the second
        // asks for the slide and sends nothing by itself.
        sw.setOn(false, false, true); // unchanged, still told
        QCOMPARE(changes.size(), 1);
        sw.setOn(true, true, false);
        QCOMPARE(changes.size(), 1);
    }

    void slideShowsTheOldSideUntilItEnds() {
        // init() has made animations instant, which would hide the state in the middle of the
        // slide.
        platform::Timing::setScale(1.0);
        KivSwitch sw(QRectF(0, 0, 70, 31));
        QSignalSpy changes(&sw, &KivSwitch::valueChanged);
        sw.setOn(true, true, true);
        QVERIFY(sw.isOn());
        QCOMPARE(changes.size(), 1); // told while the knob still slides
        // The state is new already, but the old content stays in place until the slide ends; the
        // next check waits for that swap.
        QCOMPARE(sw.offContentFrame(), QRectF(0, 0, 70, 31));
        QTRY_COMPARE(sw.onContentFrame(), QRectF(0, 0, 70, 31));
        COMPARE_RECT(sw.knobFrame(), QRectF(40.5, 1.5, 28, 28));
    }
};

VUZ_TEST_MAIN(TestKivSwitch)
#include "tst_KivSwitch.moc"

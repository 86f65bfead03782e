#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {
class Pager : public ScrollViewDelegate {
public:
    int endedDecelerating = 0;
    QList<bool> endedDragging;
    void scrollViewDidEndDragging(ScrollView*, bool willDecelerate) override {
        endedDragging.append(willDecelerate);
    }
    void scrollViewDidEndDecelerating(ScrollView*) override { ++endedDecelerating; }
};

// Drags over target from start by delta in steps, stepMs apart; rests restMs before lifting.
void drag(QWidget* target, QPoint start, QPoint delta, int steps, int stepMs, int restMs = 1) {
    QTest::mousePress(target, Qt::LeftButton, {}, start);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(target, start + delta * i / steps, stepMs);
    QTest::mouseRelease(target, Qt::LeftButton, {}, start + delta, restMs);
}
} // namespace

// Touch handling: buttons, switches, recognisers, paging and pull to refresh.
class TestTouch : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Timing::setScale(0);
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
    }
    void cleanup() { m_window.reset(); }

    void buttonStatesAndEvents() {
        auto* b = new Button(m_window.get());
        setFrame(b, QRectF(100, 100, 80, 40));
        b->show();
        QImage normal(8, 8, QImage::Format_ARGB32), pressed = normal, picked = normal;
        normal.fill(Qt::red);
        pressed.fill(Qt::green);
        picked.fill(Qt::blue);
        b->setImage(normal);
        b->setImage(pressed, Button::Highlighted);
        b->setImage(picked, Button::Selected);
        b->setTitle("Go");
        QStringList events;
        connect(b, &Button::touchDown,
                [&] { events << "down:" + b->currentImage().pixelColor(0, 0).name(); });
        connect(b, &Button::touchDragExit, [&] { events << "exit"; });
        connect(b, &Button::touchDragEnter, [&] { events << "enter"; });
        connect(b, &Button::touchUpInside, [&] { events << "upInside"; });
        connect(b, &Button::touchUpOutside, [&] { events << "upOutside"; });

        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseMove(b, QPoint(40, 200)); // beyond the touch slop
        QTest::mouseMove(b, QPoint(40, 60));  // back within it
        QTest::mouseMove(b, QPoint(300, 20));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(300, 20));
        QCOMPARE(events, (QStringList{"down:#00ff00", "upInside", "down:#00ff00", "exit", "enter",
                                      "exit", "upOutside"}));

        // Selected and highlighted has no picture of its own: the normal one shows.
        b->setSelected(true);
        QCOMPARE(b->currentImage().pixelColor(0, 0), QColor(Qt::blue));
        b->setHighlighted(true);
        QCOMPARE(b->currentImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(b->currentTitle(), QString("Go"));
    }

    void switchReportsOnlyTheUser() {
        auto* sw = new Switch(m_window.get());
        sw->show();
        QList<bool> changes;
        connect(sw, &Switch::valueChanged, [&](bool on) { changes << on; });
        sw->setOn(true, true);
        QVERIFY(changes.isEmpty());
        QTest::mouseClick(sw, Qt::LeftButton);
        QCOMPARE(changes, QList<bool>{false});
        QVERIFY(!sw->isOn());
    }

    void singleTapWaitsForDoubleTap() {
        auto* area = new View(m_window.get());
        setFrame(area, QRectF(0, 100, 320, 300));
        area->show();
        int singles = 0, doubles = 0;
        auto* doubleTap = new TapGestureRecognizer(
            area, [&](GestureRecognizer*) { ++doubles; }, 2);
        auto* single = new TapGestureRecognizer(area, [&](GestureRecognizer*) { ++singles; });
        single->requireToFail(doubleTap);

        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(52, 50));
        QCoreApplication::processEvents();
        QCOMPARE(doubles, 1);
        QCOMPARE(singles, 0);

        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(singles, 0); // still waiting for a second tap
        QTRY_COMPARE(singles, 1);
        QCOMPARE(doubles, 1);
    }

    void panVelocity() {
        auto* area = new View(m_window.get());
        setFrame(area, QRectF(0, 0, 320, 568));
        area->show();
        QList<QPointF> ended;
        new PanGestureRecognizer(area, [&](GestureRecognizer* r) {
            auto* pan = static_cast<PanGestureRecognizer*>(r);
            if (pan->state() == GestureRecognizer::State::Ended)
                ended << pan->translationInView(area) << pan->velocityInView(area);
        });
        drag(area, QPoint(200, 300), QPoint(-100, 0), 10, 10);
        QCOMPARE(ended.size(), 2);
        QCOMPARE(ended[0], QPointF(-100, 0));
        QCOMPARE(ended[1], QPointF(-1000, 0)); // 10 points every 10 ms
    }

    // A pager settles on whole pages: a slow short drag snaps back, a long one
    // or a quick flick moves one page.
    void paging_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("restMs");
        QTest::addColumn<double>("page");
        QTest::newRow("slow short drag") << -100 << 60 << 1 << 0.0;
        QTest::newRow("slow long drag") << -200 << 60 << 1 << 1.0;
        QTest::newRow("quick flick") << -60 << 5 << 1 << 1.0;
        QTest::newRow("flick towards the start") << 60 << 5 << 1 << 0.0;
        QTest::newRow("long drag, rested") << -200 << 5 << 300 << 1.0;
    }

    void paging() {
        QFETCH(int, dx);
        QFETCH(int, stepMs);
        QFETCH(int, restMs);
        QFETCH(double, page);
        Pager pager;
        auto* scroll = new ScrollView(m_window.get());
        scroll->setDelegate(&pager);
        scroll->setPagingEnabled(true);
        setFrame(scroll, QRectF(0, 0, 320, 400));
        scroll->setContentSize(QSizeF(960, 400));
        scroll->show();
        drag(scroll, QPoint(160, 200), QPoint(dx, 0), 10, stepMs, restMs);
        QCOMPARE(scroll->contentOffset(), QPointF(page * 320, 0));
        QCOMPARE(pager.endedDragging, QList<bool>{true});
        QCOMPARE(pager.endedDecelerating, 1);
        QVERIFY(!scroll->isDecelerating());
    }

    void pullToRefresh() {
        auto* scroll = new ScrollView(m_window.get());
        setFrame(scroll, QRectF(0, 0, 320, 568));
        scroll->setContentSize(QSizeF(320, 2000));
        scroll->show();
        auto* header = new RefreshControl(scroll, RefreshControl::Position::Header);
        int refreshes = 0;
        header->setAction([&] { ++refreshes; });

        // Not far enough: nothing.
        drag(scroll, QPoint(160, 100), QPoint(0, 80), 8, 30);
        QCOMPARE(refreshes, 0);
        QCOMPARE(scroll->contentOffset().y(), 0.0);
        // Far enough (the rubber band halves the pull): refreshing, kept in view.
        drag(scroll, QPoint(160, 100), QPoint(0, 200), 10, 30);
        QCOMPARE(refreshes, 1);
        QVERIFY(header->isRefreshing());
        QCOMPARE(scroll->contentOffset().y(), -RefreshControl::kHeight);
        header->endRefreshing();
        QCOMPARE(scroll->contentOffset().y(), 0.0);
        QCOMPARE(scroll->contentInset().top(), 0.0);
    }

private:
    std::unique_ptr<Window> m_window;
};

VUZ_TEST_MAIN(TestTouch)
#include "tst_Touch.moc"

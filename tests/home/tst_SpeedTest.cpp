#include "RouterToolsTestKit.h"

#include "api/VuzAvuruzApi.h"
#include "home/KivCheckSpeedViewController.h"
#include "home/KivSpeedDial.h"
#include "home/KivSpeedDialView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TitleBar.h"

#include <QScopeGuard>
#include <cmath>

Q_DECLARE_METATYPE(sim::Fault)

using hometest::RouterToolsHarness;
using hometest::text;
using Screen = KivCheckSpeedViewController;

// The speed test: the dial's scale, the chain of queries from start to end,
// stopping, errors and a missing network, and leaving.
class TestSpeedTest : public QObject {
    Q_OBJECT

    RouterToolsHarness h;

    Screen* open(bool english = true) {
        return h.open<Screen>(&KivMainViewController::onCheckSpeedBtnPress, {}, english);
    }
    void pollsToEnd(int polls) {
        std::lock_guard guard(h.sim.stateLock());
        h.sim.routerState().speedPollsToEnd = polls;
    }
    // The start_new_check of every query the router received.
    QStringList queries() {
        QStringList sent;
        for (const sim::ReceivedRequest& r : h.sim.log().withCommand("check_speed"))
            sent << r.json().value("start_new_check").toString();
        return sent;
    }
    static bool looksIdle(Screen* s, const char* status) {
        return !s->isChecking() && s->outCircleImg->isHidden() && !s->outCircleImgBg->isHidden() &&
               s->statusLbl->text() == text(status) &&
               s->checkBtn->title() == text("ckeck_speed_start") &&
               s->checkBtn->backgroundImage() == platform::imageNamed("checkspeed_btn_start") &&
               s->sweep() == 0 && s->needleAngle() == KivSpeedDial::kNeedleRest;
    }
    static bool looksRunning(Screen* s) {
        return s->isChecking() && !s->outCircleImg->isHidden() && s->outCircleImgBg->isHidden() &&
               s->statusLbl->text() == text("check_speed_doing") &&
               s->checkBtn->title() == text("ckeck_speed_stop") &&
               s->checkBtn->backgroundImage() == platform::imageNamed("checkspeed_btn_stop") &&
               platform::isAnimating(s->outCircleImg, "rotationAnimation");
    }
    static void press(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void init() {
        h.routerFine();
        pollsToEnd(3);
    }
    void cleanup() { h.cleanUp(); }
    void cleanupTestCase() { h.finish(); }

    // Where a speed puts the arc's end; the needle follows 15 degrees on.
    void dialAngle_data() {
        QTest::addColumn<double>("kbPerSecond");
        QTest::addColumn<double>("sweep");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("64 KB/s: half of the first stretch") << 64.0 << 30.0;
        QTest::newRow("128 KB/s = 1 Mbit/s") << 128.0 << 60.0;
        QTest::newRow("256 KB/s = 2 Mbit/s") << 256.0 << 90.0;
        QTest::newRow("384 KB/s = 3 Mbit/s") << 384.0 << 105.0;
        QTest::newRow("1536 KB/s = 12 Mbit/s") << 1536.0 << 180.0;
        QTest::newRow("7680 KB/s = 60 Mbit/s") << 7680.0 << 225.0;
        QTest::newRow("12800 KB/s = 100 Mbit/s") << 12800.0 << 240.0;
        QTest::newRow("just above 100 Mbit/s") << 12801.0 << 242.0;
        QTest::newRow("1 Gbit/s") << 128000.0 << 242.0;
    }
    void dialAngle() {
        QFETCH(double, kbPerSecond);
        QFETCH(double, sweep);
        QCOMPARE(KivSpeedDial::sweep(kbPerSecond), sweep);
        QCOMPARE(KivSpeedDial::needleAngle(sweep), sweep + 15.0);
    }

    // The arc on the dial: from the lower left clockwise, its radius and line
    // from the dial's and the screen's width, in the test's green.
    void dialArc() {
        Screen* s = open();
        QVERIFY(s);
        const double width = platform::frame(s->circleView).width();
        const KivSpeedDialView::ShapeLayer& layer = s->circleView->progressLayer();
        QCOMPARE(layer.lineWidth, 0.0337 * platform::mainScreenSize().width());
        QCOMPARE(layer.strokeColor, QColor(33, 219, 85));
        QVERIFY(layer.roundCaps);
        QCOMPARE(s->needleAngle(), 15.0);
        s->setCircleProgress(256);
        QCOMPARE(s->sweep(), 90.0);
        QCOMPARE(s->needleAngle(), 105.0);
        const QPointF c = platform::center(s->outCircleImg);
        const double r = width / 2.268;
        auto onScreenAt = [&](double degrees) {
            const double a = degrees * M_PI / 180.0;
            return c + QPointF(std::cos(a), std::sin(a)) * r;
        };
        // The painter draws arcs as curves that stay within a fraction of a point.
        auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 0.5; };
        const QPainterPath& path = layer.path;
        QVERIFY(near(path.pointAtPercent(0), onScreenAt(149)));
        QVERIFY(near(path.pointAtPercent(1), onScreenAt(149 + 90)));
        // Clockwise: through the dial's leftmost point, not round the bottom.
        QVERIFY(std::abs(path.boundingRect().left() - (c.x() - r)) < 0.5);
        // Past the top: the arc has gone over the dial's highest point.
        s->setCircleProgress(12800);
        QVERIFY(near(layer.path.pointAtPercent(1), onScreenAt(389)));
        QVERIFY(layer.path.boundingRect().top() < c.y() - r + 0.5);
    }

    // At rest the needle points at the scale's start but ends short of its
    // "0", which stays readable beside it.
    void restingNeedleLeavesTheZeroMark() {
        Screen* s = open();
        QVERIFY(s);
        QCOMPARE(s->needleAngle(), 15.0);
        platform::Label* zero = nullptr;
        for (auto* label : s->circleView->findChildren<platform::Label*>())
            if (label->text() == QLatin1String("0"))
                zero = label;
        QVERIFY(zero);
        // Drawn on a clear ground, so that only the needle's own pixels count.
        QImage needle(s->handImgView->size(), QImage::Format_ARGB32_Premultiplied);
        needle.fill(Qt::transparent);
        s->handImgView->render(&needle, QPoint(), QRegion(), QWidget::DrawChildren);
        const QPoint corner =
            s->handImgView->mapFrom(s->circleView, zero->mapTo(s->circleView, QPoint(0, 0)));
        // Where the figure itself is drawn, in the middle of its label.
        QRect mark = zero->fontMetrics().boundingRect(zero->text());
        mark.moveCenter(QRect(corner, zero->size()).center());
        mark = mark.intersected(needle.rect());
        QVERIFY(!mark.isEmpty());
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x)
                QVERIFY2(qAlpha(needle.pixel(x, y)) == 0,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    // From start to the end the router reports, or to the first thing that
    // ends the chain.
    void speedChain_data() {
        QTest::addColumn<int>("polls");           // queries after the start until the end
        QTest::addColumn<sim::Fault>("fault");    // on "check_speed"
        QTest::addColumn<bool>("errorFlagClear"); // a success came before the start
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("average"); // KB/s of the last answer read; empty: none read
        const sim::Fault none;
        const QString refused = platform::localized("31005", "ErrorCodes");
        const QStringList one{"1"};
        QTest::newRow("the first answer ends") << 0 << none << false << one << ""
                                               << "0";
        QTest::newRow("a later answer ends")
            << 3 << none << false << QStringList{"1", "0", "0", "0"} << ""
            << "5400";
        QTest::newRow("error code mid-run, flag clear")
            << 3 << sim::Fault::code("31005").after(2) << false << QStringList{"1", "0", "0"}
            << refused << "1800";
        QTest::newRow("error code at the start, flag set on appearing")
            << 3 << sim::Fault::code("31005") << false << one << ""
            << "";
        QTest::newRow("error code at the start, flag cleared by an earlier success")
            << 3 << sim::Fault::code("31005") << true << one << refused << "";
        QTest::newRow("empty answer mid-run")
            << 3 << sim::Fault::rawBody("").after(1) << false << QStringList{"1", "0"} << ""
            << "0";
        QTest::newRow("connection dropped mid-run")
            << 3 << sim::Fault::dropped().after(2) << false << QStringList{"1", "0", "0"} << ""
            << "1800";
    }
    void speedChain() {
        QFETCH(int, polls);
        QFETCH(sim::Fault, fault);
        QFETCH(bool, errorFlagClear);
        QFETCH(QStringList, sent);
        QFETCH(QString, toast);
        QFETCH(QString, average);
        Screen* s = open();
        QVERIFY(s);
        QVERIFY(looksIdle(s, "ckeck_speed_static"));
        QVERIFY(s->showsNoError());
        if (errorFlagClear) {
            // A finished test leaves the flag clear.
            pollsToEnd(0);
            press(s->checkBtn);
            QVERIFY(h.settled(s));
            QVERIFY(!s->showsNoError());
            h.sim.log().clear();
        }
        pollsToEnd(polls);
        h.sim.faults().set("check_speed", fault);
        press(s->checkBtn);
        QVERIFY(looksRunning(s));
        QVERIFY(h.settled(s));
        QCOMPARE(queries(), sent);
        QVERIFY(looksIdle(s, "ckeck_speed_finish"));
        QCOMPARE(h.toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
        if (!average.isNull()) {
            const QString x8 = XolUtils::handSpeedValueX8(average);
            QCOMPARE(s->aveSpeLbl->text() + "," + s->aveSpeKBs->text(), x8);
            const QString most =
                XolUtils::handSpeedValueX8(QString::number(average.toInt() / 1800 * 2400));
            QCOMPARE(s->maxSpeLbl->text() + "," + s->maxSpeKBs->text(), most);
        }
        QCOMPARE(platform::frame(s->aveSpeLbl).width(), XolUtils::getLabelWidth(s->aveSpeLbl) + 4);
    }

    // No network: the orange notice for a second, nothing sent, back to idle.
    void noNetwork() {
        Screen* s = open();
        QVERIFY(s);
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        press(s->checkBtn);
        QVERIFY(queries().isEmpty());
        QVERIFY(looksIdle(s, "ckeck_speed_finish"));
        platform::ProgressHud* notice = s->notice();
        QVERIFY(notice);
        QCOMPARE(notice->labelText(), text("internet_bug"));
        QCOMPARE(notice->boxColor(), QColor::fromRgbF(1.0f, 0.5f, 0.0f));
        QVERIFY(notice->isShowing());
        // The notice is the only message.
        QCOMPARE(h.toasts.texts, QStringList{text("internet_bug")});
        QTRY_VERIFY(!s->notice());
    }

    // Stop cancels the query on its way, so a new start runs one chain only.
    // The router keeps the first query until the case ends: handled while the
    // second chain ran (as after a delay on a slow machine), its start would
    // begin the router's count anew and ask for one poll more.
    void stopThenStart() {
        Screen* s = open();
        QVERIFY(s);
        h.sim.faults().set("check_speed", sim::Fault::held().once());
        const auto release = qScopeGuard([this] { h.sim.releaseAllHeld(); });
        press(s->checkBtn);
        QTRY_COMPARE(queries().size(), 1);
        press(s->checkBtn);
        QCOMPARE(s->api()->requestCount(), 0);
        QVERIFY(looksIdle(s, "ckeck_speed_static"));
        press(s->checkBtn);
        QVERIFY(looksRunning(s));
        QVERIFY(h.settled(s));
        QVERIFY(h.quiet());
        QCOMPARE(queries(), (QStringList{"1", "1", "0", "0", "0"}));
        QVERIFY(looksIdle(s, "ckeck_speed_finish"));
        QVERIFY(h.toasts.texts.isEmpty());
    }

    // Leaving with a query on its way cancels it: no toast afterwards. The
    // back button also ends the test.
    void leavingWithQueryPending() {
        Screen* s = open();
        QVERIFY(s);
        QPointer<Screen> screen = s;
        // A success first, so that an error would speak.
        pollsToEnd(0);
        press(s->checkBtn);
        QVERIFY(h.settled(s));
        pollsToEnd(3);
        sim::Fault late = sim::Fault::code("31005");
        late.delayMs = 300;
        h.sim.faults().set("check_speed", late);
        press(s->checkBtn);
        QTRY_COMPARE(queries().size(), 2);
        press(s->view()->findChild<platform::TitleBar*>()->leftButton());
        QVERIFY(!screen || looksIdle(screen, "ckeck_speed_finish"));
        QVERIFY(!screen || screen->api()->requestCount() == 0);
        QTRY_COMPARE(h.depth(), 1);
        QVERIFY(h.quiet());
        QVERIFY(h.toasts.texts.isEmpty());
    }

    // Idle, running with the dial part-way, and finished, in both languages.
    void screenshots_data() { hometest::addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        Screen* s = open(english);
        QVERIFY(s);
        h.shootCalm("speed_idle_" + lang);
        // The third query hangs: the dial shows the second answer's speed.
        sim::Fault hang = sim::Fault::delay(8000).after(2);
        h.sim.faults().set("check_speed", hang);
        press(s->checkBtn);
        QTRY_COMPARE(queries().size(), 3);
        QVERIFY(s->sweep() > 0 && s->sweep() < 242);
        QVERIFY(looksRunning(s));
        h.shootCalm("speed_running_" + lang);
        press(s->checkBtn);
        h.sim.faults().clear();
        QVERIFY(h.quiet());
        pollsToEnd(2);
        press(s->checkBtn);
        QVERIFY(h.settled(s));
        QVERIFY(looksIdle(s, "ckeck_speed_finish"));
        h.shootCalm("speed_finished_" + lang);
    }
};

VUZ_TEST_MAIN(TestSpeedTest)
#include "tst_SpeedTest.moc"

#include "HealthTestKit.h"

using healthtest::HealthHarness;
using healthtest::item;
using Wheel = HealthServiceEditSleepViewController::Wheel;

// The Wi-Fi health screens as pictures for people to look at, in both languages.
class TestHealthScreens : public QObject {
    Q_OBJECT

    HealthHarness h;

    static void periods(sim::SimRouterState& s) {
        s.sleepItems = {item("1", "23", "30", "07", "00", "0,1,2,3,4,5,6"),
                        item("2", "12", "30", "14", "00", "1,3,5"),
                        item("3", "19", "30", "22", "00", "-1", "0")};
    }
    // The mode page with its wave drawn out.
    void showWave(int ticks) {
        h.health->wifiModelButtonAction();
        h.health->containerScrollView->setContentOffset(
            QPointF(platform::frame(h.health->containerScrollView).width(), 0));
        for (int i = 0; i < ticks; ++i)
            h.health->timerFire();
    }

    // Nothing passing over the screen: no toast, no overlay on its way out,
    // the editor's wheels at rest.
    void settle() {
        QTRY_VERIFY_WITH_TIMEOUT(h.toasts().isEmpty(), 5000);
        if (auto* e = h.editor())
            for (int i = 0; i < 12; ++i)
                e->timerFire();
    }
    void shoot(const QString& name) {
        settle();
        h.shoot(name);
    }

private slots:
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void cleanupTestCase() { h.finish(); }

    void screenshots_data() { hometest::addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "_en" : "_zh";
        h.finish();
        h.reset();

        // The mode page in each mode.
        const QList<QPair<QString, int>> modes{{"health", 1}, {"standard", 0}, {"wall", 2}};
        for (const auto& [name, intensity] : modes) {
            QVERIFY(h.openHealth(
                [&, intensity = intensity](sim::SimRouterState& s) {
                    s.intensity = QString::number(intensity);
                },
                english));
            showWave(intensity == 2 ? 5 : 4);
            shoot("health_mode_" + name + lang);
        }

        // The sleep page's four layouts.
        QVERIFY(h.openHealth(periods, english));
        shoot("health_sleep_list" + lang);
        QTest::mouseClick(h.health->sleepActionBar->findChildren<platform::Button*>().at(1),
                          Qt::LeftButton);
        shoot("health_sleep_delete_mode" + lang);
        QVERIFY(h.openHealth({}, english));
        shoot("health_sleep_empty" + lang);
        QVERIFY(h.openHealth([](sim::SimRouterState& s) { s.enableSleep = "0"; }, english));
        shoot("health_sleep_off" + lang);

        // The editor for a new period and for an existing overnight one.
        QVERIFY(h.openHealth(periods, english));
        QTest::mouseClick(h.health->sleepActionBar->findChildren<platform::Button*>().at(0),
                          Qt::LeftButton);
        QTRY_VERIFY(h.editor() && h.editor()->isOnScreen());
        shoot("health_editor_new" + lang);
        h.editor()->onViewBackPress();
        QVERIFY(h.idle());
        QTest::mouseClick(h.row(0)->detailBtn, Qt::LeftButton);
        QTRY_VERIFY(h.editor() && h.editor()->isOnScreen());
        // One wheel turning, as while the user spins it.
        settle();
        h.editor()->titleForRow(h.editor()->pickers[Wheel::StartMinute], 3030, 0);
        h.shoot("health_editor_overnight" + lang);
    }
};

VUZ_TEST_MAIN(TestHealthScreens)
#include "tst_HealthScreens.moc"

// A phone whose credential store cannot keep anything: a desktop session
// without a Secret Service, as the real store meets it. A login works for the
// session, and the user is told once that the next start will not know it.

#include "support/TestMain.h"

#include "AppTestKit.h"
#include "accounts/KivLoginViewController.h"
#include "core/SettingsKeys.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localized.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextField.h"
#include "shell/KivNavigationController.h"
#include "support/ToastRecorder.h"

using apptest::Harness;

class TestNoSecretService : public QObject {
    Q_OBJECT

    Harness h;

private slots:
    void initTestCase() {
        QVERIFY2(h.start(), qPrintable(h.sim.error()));
        // The real store, on a bus with nobody behind it.
        platform::SecureStore::useInMemoryBackend(false);
        QVERIFY(!platform::SecureStore::setValue(QStringLiteral("probe"), QStringLiteral("x")));
    }
    void init() { h.reset(); }
    void cleanup() {
        h.finish();
        platform::setLanguageEnglish(true);
    }

    void aLoginNotKeptIsToldOnce_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << true
                            << "This phone could not keep your password: you will need to sign in "
                               "again the next time the app starts.";
        QTest::newRow("zh") << false << "本机无法保存您的密码，下次启动应用时需要重新登录。";
    }
    void aLoginNotKeptIsToldOnce() {
        QFETCH(bool, english);
        QFETCH(QString, message);
        Harness::guideSeen();
        // Without a network the launch goes to the login screen at once.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        h.launch();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        // The phone's language, as the launch screen left it.
        platform::setLanguageEnglish(english);
        Env::sharedEnv().updateObject(h.routerAddress(), SettingsKeys::kSysEntry);
        QVERIFY(h.app->nav());
        QPointer<KivLoginViewController> login =
            qobject_cast<KivLoginViewController*>(h.app->nav()->viewControllers().value(1));
        QVERIFY(login);
        vuztest::ToastRecorder toasts;
        login->phoneInputField->setText(Harness::cloudAccount());
        login->pwdInputField->setText(Harness::cloudPassword());
        QTest::mouseClick(login->loginBtn.data(), Qt::LeftButton);
        // Signed in for now; the password and the remembered account, both
        // refused by the store, are told of in one toast.
        QTRY_VERIFY_WITH_TIMEOUT(!Env::sharedEnv().token().isEmpty(), 10000);
        QTRY_COMPARE(toasts.texts.count(message), 1);
        QVERIFY(Harness::stored(SettingsKeys::kCurrentLoginPassword).isNull());
        // The toast as it reads at rest, its zoom in done.
        QTRY_VERIFY([&] {
            for (auto* hud : h.app->window()->findChildren<platform::ProgressHud*>())
                if (hud->labelText() == message && hud->isShowing() && !platform::isAnimating(hud))
                    return true;
            return false;
        }());
        QVERIFY(platform::Screenshot::save(h.app->window(), vuztest::screenshotDir() +
                                                                "/app_secret_not_kept_" +
                                                                (english ? "en" : "zh") + ".png"));

        // Later refusals in the same run say nothing more.
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        QCoreApplication::processEvents();
        QCOMPARE(toasts.texts.count(message), 1);
    }
};

int main(int argc, char** argv) {
    vuztest::prepareEnvironment();
    // Before anything asks for the session bus: its address leads nowhere.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vuz-no-bus");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestNoSecretService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NoSecretService.moc"

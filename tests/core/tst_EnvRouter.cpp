/*
 * Checks the part of Env that deals with routers: which flags a status answer sets, which values a
 * reset drops, which router is in use, and how the backup settings are kept apart for each router.
 * It also covers the shared photo library, the key window and the calls that Env passes on to the
 * registered shell and its home page. The router in use is chosen by storing a MAC address in the
 * shared Env, and the backup calls after that work on this router's own keys. The fakes record the
 * calls that reach them, so order and number can be compared.
 */
#include "support/TestMain.h"

#include "LogCapture.h"
#include "core/Env.h"
#include "core/HomeServices.h"
#include "core/SettingsKeys.h"
#include "core/ShellServices.h"
#include "platform/data/SecureStore.h"
#include "platform/data/UserDefaults.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QTemporaryDir>
#include <thread>
#include <vector>

namespace {

// Records the calls in order. The status code 7 differs from the 0 that Env answers without a home
// page, so a test can tell who answered.
class FakeHome : public HomeServices {
public:
    int getRouterStatusCode() const override { return 7; }
    void updateUserStatusMark() override { calls << "mark"; }
    void setCanSkipMainView(bool canSkip) override { skip = canSkip; }
    bool getCanSkipMainView() const override { return skip; }
    void updateMainPageInfo() override { calls << "info"; }
    void loadRouterStatusInfo() override { calls << "status"; }
    QStringList calls;
    bool skip = false;
};

class FakeShell : public ShellServices {
public:
    HomeServices* homePage() override { return home; }
    void doAutoLogin() override { calls << "autologin"; }
    void userLogOut() override { calls << "logout"; }
    // Not owned. Null means that the shell is there but its main page is not, a state that the
    // forwarding test passes through.
    HomeServices* home = nullptr;
    QStringList calls;
};

// With no account set, storing this address is enough to make it the router in use, and calling it
// again switches to another router.
void atHomeWith(const QString& mac) {
    Env::sharedEnv().updateObject(mac, SettingsKeys::kDiscoveryRouter);
}

} // namespace

class TestEnvRouter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::SecureStore::useInMemoryBackend(true); }
    // The stored settings have to go too: backupSettingsWithoutRouter comes after tests that store
    // settings, yet expects to find no user defaults keys at all.
    void init() { Env::sharedEnv().clearEnv(); }

    // A missing has_5g or has_disk counts as true, and only a given zero or false turns it off.
    // The combined flag is true when there is a disk or a USB id, so the "json false" row has no
    // disk but still expects true. The model is stored in capitals, and an answer without one
    // removes the old value.
    void updateRouterBaseStatus_data() {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<bool>("has5g");
        QTest::addColumn<bool>("hasDisk");
        QTest::addColumn<bool>("diskOrUsb");
        QTest::addColumn<QVariant>("model");
        QTest::newRow("no answer") << QVariantMap{} << false << true << true << true << QVariant();
        QTest::newRow("number 0") << QVariantMap{{"has_5g", 0}, {"has_disk", 0.0}} << false << false
                                  << false << false << QVariant();
        QTest::newRow("json false") << QVariantMap{{"has_5g", false}, {"has_disk", "0"}} << true
                                    << false << false << true << QVariant();
        // QVariant::toBool would read the text "false" as false. Here it must count as true, while
        // the text "0" in the row above counts as false, so Env's own reading of these values
        // cannot be replaced by toBool.
        QTest::newRow("text false is true") << QVariantMap{{"has_5g", "false"}, {"model", "zt3"}}
                                            << false << true << true << true << QVariant("ZT3");
        QTest::newRow("number model") << QVariantMap{{"model", 3.0}, {"has_disk", 1}} << false
                                      << true << true << true << QVariant("3");
        // A key that is present but holds null is treated like a missing key: the old model is
        // removed, not turned into an empty text.
        QTest::newRow("null model") << QVariantMap{{"model", QVariant::fromValue(nullptr)}} << false
                                    << true << true << true << QVariant();
    }
    void updateRouterBaseStatus() {
        QFETCH(QVariantMap, answer);
        QFETCH(bool, usb);
        QFETCH(bool, has5g);
        QFETCH(bool, hasDisk);
        QFETCH(bool, diskOrUsb);
        QFETCH(QVariant, model);
        Env& env = Env::sharedEnv();
        // An old value is stored first, so the rows that expect no model prove that it was removed
        // and not merely never set.
        env.updateObject("OLD", SettingsKeys::kModel);
        if (usb)
            env.updateObject("usb-1", SettingsKeys::kUsbId);
        env.updateRouterBaseStatus(answer);
        QCOMPARE(env.getValueForKey(SettingsKeys::kHas5g), QVariant(has5g));
        // The same for every row, since none of the answers carries a value for it.
        QCOMPARE(env.getValueForKey(SettingsKeys::kHasWan), QVariant(true));
        QCOMPARE(env.getValueForKey(SettingsKeys::kHasDisk), QVariant(hasDisk));
        QCOMPARE(env.getValueForKey(SettingsKeys::kHasDiskOrUsb), QVariant(diskOrUsb));
        QCOMPARE(env.getValueForKey(SettingsKeys::kModel), model);
    }

    void clearRouterStatusKeepsCapabilities() {
        Env& env = Env::sharedEnv();
        // The model and the discovered router's address go, while the 5G and disk flags, the USB
        // id and the discovered router's name stay. A new settings key belongs in one of the two
        // lists to be covered here.
        const QStringList cleared{SettingsKeys::kHasWan,
                                  SettingsKeys::kBeingSleep,
                                  SettingsKeys::kWifiPassword2GError,
                                  SettingsKeys::kWifiPassword5GError,
                                  SettingsKeys::kRouterNetworkError,
                                  SettingsKeys::kUnreachableError,
                                  SettingsKeys::kConfigError,
                                  SettingsKeys::kRouterName,
                                  SettingsKeys::kDiscoveryRouter,
                                  SettingsKeys::kSysEntry,
                                  SettingsKeys::kFileEntry,
                                  SettingsKeys::kHasConfig,
                                  SettingsKeys::kOldVersion,
                                  SettingsKeys::kRouterId,
                                  SettingsKeys::kNewVersion,
                                  SettingsKeys::kBeingCopyFilePath,
                                  SettingsKeys::kBeingMoveFilePath,
                                  SettingsKeys::kModel};
        const QStringList kept{SettingsKeys::kHas5g,
                               SettingsKeys::kHasDisk,
                               SettingsKeys::kHasDiskOrUsb,
                               SettingsKeys::kUsbId,
                               SettingsKeys::kTerminalMac,
                               SettingsKeys::kRouterStoreError,
                               SettingsKeys::kDiscoveryRouterName};
        // Each key gets a value first; otherwise a key in the cleared list would pass without
        // having been touched. QVERIFY2 prints the key, because the line number alone does not
        // tell which one failed.
        for (const QString& key : cleared + kept)
            env.updateObject("1", key);
        env.clearRouterStatus();
        for (const QString& key : cleared)
            QVERIFY2(!env.getValueForKey(key).isValid(), qPrintable(key));
        for (const QString& key : kept)
            QVERIFY2(env.getValueForKey(key).isValid(), qPrintable(key));
    }

    void routerInUse() {
        Env& env = Env::sharedEnv();
        QVERIFY(env.getConnecteddMac().isNull());
        atHomeWith("AA:01");
        QCOMPARE(env.getConnecteddMac(), QStringLiteral("AA:01"));
        // A cloud user away from the bound router works on the bound one.
        env.setDic({{SettingsKeys::kCurrentLoginAccount, "user1"},
                    {SettingsKeys::kRidIrurBindRouterMac, "BB:02"}});
        env.updateObject("tok", SettingsKeys::kRidIrurAccessToken);
        // AA:01 is still stored as the discovered router, so this shows that the bound router goes
        // first once the account, its bound address and the access token are all set.
        QCOMPARE(env.getConnecteddMac(), QStringLiteral("BB:02"));
    }

    // Follows two routers through all the backup settings. The keys hold the router's MAC address,
    // and with no account set nothing comes after the underscore that follows it. Progress keys
    // also end in the album's name.
    void backupSettingsPerRouter() {
        Env& env = Env::sharedEnv();
        atHomeWith("AA:01");
        // This read also writes: the first question for a router picks the default album, stores
        // it, and stores a marker under a second key. Both are checked next.
        QCOMPARE(env.getBackupArea(), QStringList{"Camera Roll"});
        QCOMPARE(Env::getArray("backupAlbumAreasArray_AA:01_"), QStringList{"Camera Roll"});
        QCOMPARE(Env::getArray("backupRouterAndAccountParams_AA:01_"),
                 QStringList{"is_not_back_before"});

        {
            // The inner block ends the capture before the later calls. Deselecting must log
            // exactly one line, with the flag written as 0.
            LogCapture log;
            env.setBackupArea("Camera Roll", false);
            QCOMPARE(log.lines().size(), 1);
            QVERIFY(log.lines().first().endsWith("setBackupArea:Camera Roll isBackup:0"));
        }
        QVERIFY(env.getBackupArea().isEmpty()); // deselected for good: not chosen again
        env.setBackupArea("A", true);
        env.setBackupArea("B", true);
        // "A" is selected twice, but the text below has it once and in its first place, so
        // selecting an album again neither repeats nor moves it.
        env.setBackupArea("A", true);
        QVERIFY(env.isBackupGroup("A"));
        QCOMPARE(env.backupAreaString(), QStringLiteral("A, B"));

        QVERIFY(!env.isAutoBackupAlbum());
        env.turnOnAutoBackupAlbum();
        QVERIFY(env.isAutoBackupAlbum());
        // All routers with the switch on share one list, and each entry is a key that contains the
        // router's address.
        QCOMPARE(Env::getArray(SettingsKeys::kBackupRouters),
                 QStringList{"backupRouterAndAccountArray_AA:01_"});

        // Three reports with two different names leave two entries, so reporting the same photo
        // again does not lengthen the list.
        env.setBackupAreaProgress("A", "1.JPG");
        env.setBackupAreaProgress("A", "1.JPG");
        env.setBackupAreaProgress("A", "2.JPG");
        QCOMPARE(Env::getArray("backupAlbumAreasProgress_AA:01_A"),
                 QStringList({"1.JPG", "2.JPG"}));

        // A second router keeps its own choice, marker, progress and switch.
        atHomeWith("CC:03");
        QVERIFY(!env.isAutoBackupAlbum());
        QVERIFY(!env.isBackupGroup("A"));
        QVERIFY(env.getBackupAreaProgress("A").isEmpty());
        // The second router has not been asked before, so it gets the default album again although
        // the first router's user took that album out.
        QCOMPARE(env.getBackupArea(), QStringList{"Camera Roll"});
        env.turnOnAutoBackupAlbum();

        atHomeWith("AA:01");
        env.turnOffAutoBackupAlbum();
        QVERIFY(!env.isAutoBackupAlbum());
        QCOMPARE(env.getBackupAreaProgress("A"), QStringList({"1.JPG", "2.JPG"}));
        // Turning the switch off takes out only the entry of the router in use; the second
        // router's entry stays in the shared list.
        QCOMPARE(Env::getArray(SettingsKeys::kBackupRouters),
                 QStringList{"backupRouterAndAccountArray_CC:03_"});
    }

    // The album chosen by default must be the saved-photos group the shared
    // photo library lists, in either language.
    void defaultBackupAlbumIsTheCameraRoll_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("english") << true;
        QTest::newRow("chinese") << false;
    }
    void defaultBackupAlbumIsTheCameraRoll() {
        QFETCH(bool, english);
        QTemporaryDir photos;
        QVERIFY(QDir(photos.path()).mkpath("Trip"));
        QFile picture(photos.path() + "/Trip/a.jpg");
        QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write("jpeg") == 4);
        picture.close();
        platform::PhotoLibrary::setRootPath(photos.path());

        // The language has to be set before the default is chosen, because the album's name is
        // stored in the language of that moment.
        Env::setIsEnglish(english);
        atHomeWith("AA:01");
        const QStringList chosen = Env::sharedEnv().getBackupArea();
        QStringList groups;
        bool done = false;
        // The callbacks need not run on the test's thread, so each one passes its work to the
        // application object. That way groups and done are touched only on the main thread, while
        // QTRY_VERIFY keeps its event loop running. A null group marks the end of the list, and
        // the error callback also ends the wait.
        Env::defaultAssetsLibrary()->enumerateGroups(
            platform::GroupType::SavedPhotos,
            [&](const platform::AssetsGroupPtr& group, bool*) {
                QMetaObject::invokeMethod(qApp, [&groups, &done, group] {
                    if (group)
                        groups << group->name();
                    else
                        done = true;
                });
            },
            [&](const QString&) { QMetaObject::invokeMethod(qApp, [&done] { done = true; }); });
        QTRY_VERIFY(done);
        // The language and the root path are global, so they are put back before the comparisons:
        // a failing QCOMPARE returns at once and would leave them changed for the tests that
        // follow.
        Env::setIsEnglish(true);
        platform::PhotoLibrary::setRootPath(QString());

        QCOMPARE(groups, chosen);
        QCOMPARE(chosen, QStringList{english ? "Camera Roll" : "相机胶卷"});
    }

    // Eight threads ask at the same time, and all must get the same pointer, also when they race
    // for the first use. The vector has its full size before the threads start, so each writes its
    // own element and no lock is needed.
    void oneSharedPhotoLibrary() {
        std::vector<platform::PhotoLibrary*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = Env::defaultAssetsLibrary(); });
        for (std::thread& t : threads)
            t.join();
        QVERIFY(seen.front());
        for (platform::PhotoLibrary* library : seen)
            QCOMPARE(library, Env::defaultAssetsLibrary());
    }

    void keyWindow() {
        const Env& env = Env::sharedEnv();
        QVERIFY(!env.keyWindow());
        platform::Window first;
        QCOMPARE(env.keyWindow(), &first); // no key window: the first one
        platform::Window second;
        // The older window is still there, so the answer now follows the key state and not the
        // order in which the windows were made.
        second.makeKeyAndVisible();
        QCOMPARE(env.keyWindow(), &second);
    }

    // Without a router there is no key to store under, so each setter must do nothing. The last
    // check looks at the whole store, which would also reveal a value written under a key with an
    // empty address.
    void backupSettingsWithoutRouter() {
        Env& env = Env::sharedEnv();
        QVERIFY(env.getBackupArea().isEmpty());
        env.setBackupArea("A", true);
        env.turnOnAutoBackupAlbum();
        env.setBackupAreaProgress("A", "1.JPG");
        QVERIFY(!env.isAutoBackupAlbum());
        QVERIFY(!env.isBackupGroup("A"));
        QVERIFY(env.getBackupAreaProgress("A").isEmpty());
        QCOMPARE(env.backupAreaString(), QString(""));
        QVERIFY(platform::UserDefaults::standard().keys().isEmpty());
    }

    // Goes through three states: no shell, a shell without a home page, and both. The status code
    // follows them as 0, 0, 7, and falls back to 0 once the shell is taken out again.
    void forwarders() {
        Env& env = Env::sharedEnv();
        // Nothing registered: nothing happens, answers are 0 and false.
        QCOMPARE(env.routerStatusCode(), 0);
        QVERIFY(!env.getCanSkipMainView());
        env.updateMainPageInfo();
        env.doAutoLogin();

        FakeShell shell;
        ShellServices::registerImplementation(&shell);
        env.doAutoLogin();
        env.userLogOut();
        QCOMPARE(shell.calls, QStringList({"autologin", "logout"}));
        QCOMPARE(env.routerStatusCode(), 0); // no main frame yet
        // There is no home page to take the flag, and the call must simply pass. It is repeated
        // below once the page is there.
        env.setCanSkipMainView(true);

        FakeHome home;
        shell.home = &home;
        QCOMPARE(env.routerStatusCode(), 7);
        env.setCanSkipMainView(true);
        QVERIFY(env.getCanSkipMainView());
        env.updateUserStatusMark();
        env.updateMainPageInfo();
        env.loadRouterStatusInfo();
        // The skip flag is kept in a field and not recorded, so exactly three calls are expected,
        // in the order they were made.
        QCOMPARE(home.calls, QStringList({"mark", "info", "status"}));
        // The shell is a local object and only its address was registered, so it has to be taken
        // out before the test returns.
        ShellServices::registerImplementation(nullptr);
        QCOMPARE(env.routerStatusCode(), 0);
    }
};

VUZ_TEST_MAIN(TestEnvRouter)
#include "tst_EnvRouter.moc"

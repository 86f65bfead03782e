/*
 * Runs one long session of the whole app and checks that the single KivFileDb store swaps its
 * listed rows, and stops running transfers, when the router, the relay mode or the account
 * changes. Two SQLite files, one per account, are filled before launch with rows whose router
 * address and mode differ, so that a given session state lists exactly one of them. Each step then
 * changes the session, fills both transfer queues with held tasks, calls
 * checkIsRouterStatusChange() and compares the listed ids. The steps build on one another: router,
 * mode and account carry over from the step before.
 */
#include "support/TestMain.h"

#include "api/records/KivFileListResp.h"
#include "app/AppTestKit.h"
#include "core/SettingsKeys.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileDownloadManager.h"
#include "transfer/KivFileUploadManager.h"
#include "transfer/TransferRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using apptest::Harness;

namespace {

const QString kOtherMac = QStringLiteral("AA:BB:CC:00:00:99");

// A transfer task that runs until it is cancelled.
class HeldTask : public platform::Operation {
protected:
    void main() override {
        // Cancelling is the only way out of this loop, so a held task must be cancelled before
        // anyone waits for it to finish.
        while (!isCancelled())
            QThread::msleep(2);
    }
};

// Writes download rows into a database file as an earlier run left them.
void seedDownloads(const QString& dbPath, const QList<std::tuple<QString, QString, int>>& rows,
                   const QString& folder) {
    // A random connection name keeps this connection apart from the store's own and from an
    // earlier call, because Qt replaces an existing connection when a name is used twice.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // The SQLite driver runs one statement per exec(), so the schema text is cut at its
        // semicolons.
        for (const QString& create : TransferRows::schema().split(u';'))
            QVERIFY(query.exec(create));
        for (const auto& [resid, mac, mode] : rows) {
            QVERIFY(query.prepare(TransferRows::insertDownload()));
            // The values are bound by position and must keep the order of the placeholders in
            // insertDownload(); the mode sits at index 12 and the router address at 13.
            const QVariantList values{resid,
                                      "/mnt/ridirur/Share/" + resid,
                                      100,
                                      0,
                                      "",
                                      "",
                                      folder + "/" + resid,
                                      2,
                                      0,
                                      "",
                                      0,
                                      0,
                                      mode,
                                      mac,
                                      "",
                                      0};
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            QVERIFY(query.exec());
        }
    }
    // The database handle and the query went out of scope above; Qt complains when a connection is
    // removed while something still uses it.
    QSqlDatabase::removeDatabase(name);
}

QStringList listedResids(KivFileDb& store) {
    QStringList out;
    for (const auto& record : store.downloadingArray())
        out << record->resid();
    out.sort();
    return out;
}

} // namespace

// The record store follows the router, the mode and the account that the
// app's own discovery and logins leave in the settings.
class TestStoreFollowsSession : public QObject {
    Q_OBJECT

    Harness h;

    void rediscover(const QString& mac) {
        QVariantMap answer = h.defaultDiscovery();
        answer.insert("mac", mac);
        h.setDiscoveryAnswer(answer);
        h.app->api()->discoveryRouter();
        QVERIFY(h.settled());
        // The address reaches the settings some time after the answer, so this polls for it; a
        // check made earlier could still see the old router.
        QTRY_COMPARE(Env::sharedEnv().getValueForKey(SettingsKeys::kDiscoveryRouter).toString(),
                     mac);
    }

    // Two tasks run and one waits on each queue; a change of router, mode
    // or account must stop them all.
    void queueTasks(QList<platform::OperationPtr>& tasks) {
        tasks.clear();
        for (platform::OperationQueue* queue : {&KivFileDownloadManager::shared().operationQueue(),
                                                &KivFileUploadManager::shared().operationQueue()}) {
            for (int i = 0; i < 3; ++i) {
                tasks << std::make_shared<HeldTask>();
                queue->addOperation(tasks.last());
            }
        }
        // Tasks 0 to 2 belong to the download queue and 3 to 5 to the upload queue, so this waits
        // until the two download slots are taken while task 2 is still queued.
        QTRY_VERIFY(tasks.at(0)->isExecuting() && tasks.at(1)->isExecuting());
    }

    // Waits for a task before reading its flag, which also shows that the ones cancelled while
    // still queued reach their finished state.
    static bool allCancelled(const QList<platform::OperationPtr>& tasks) {
        for (const auto& task : tasks) {
            task->waitUntilFinished();
            if (!task->isCancelled())
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY2(h.start(), qPrintable(h.sim.error()));
        h.reset();
    }
    void cleanupTestCase() {
        // A check that fails returns early and can leave held tasks looping, so both queues are
        // emptied before the harness shuts down.
        KivFileDownloadManager::shared().cancelAllOperations();
        KivFileUploadManager::shared().cancelAllOperations();
        h.finish();
    }

    void changeCheckFollowsDiscoveryAndLogins() {
        const QString routerMac = h.sim.router().mac;
        Env& env = Env::sharedEnv();

        // Both accounts signed in on this phone before and left transfers.
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        // The database path and the download folder follow the account saved last, so each account
        // is saved before its paths are read and its rows written.
        env.createUserFileDirectory();
        const QString cloudDb = env.DbPath();
        const QString cloudFolder = env.getUserDownloadFolderComponent();
        // These two rows share a router and differ only in mode; the administrator's two below
        // share a mode and differ only in router.
        seedDownloads(cloudDb, {{"CLOUD_RELAYED", routerMac, 1}, {"CLOUD_LOCAL", routerMac, 0}},
                      cloudFolder);
        Harness::saveAccount(QStringLiteral("admin"), h.sim.router().adminPassword);
        env.createUserFileDirectory();
        const QString adminDb = env.DbPath();
        seedDownloads(adminDb, {{"ADMIN_A", routerMac, 0}, {"ADMIN_B", kOtherMac, 0}},
                      env.getUserDownloadFolderComponent());
        // The seeded files carry no version of their own, so this setting decides whether their
        // rows survive the opening; 10 keeps them, 9 would drop them.
        env.updateObject(QStringLiteral("10"), SettingsKeys::kPreDbVersion);

        // The administrator signs in after discovery; the launch opens the store.
        Harness::guideSeen();
        h.launch();
        QTRY_VERIFY_WITH_TIMEOUT(h.app->nav(), 5000);
        QVERIFY(h.settled());
        KivFileDb* store = KivFileDb::shared();
        QVERIFY(store);
        QCOMPARE(store->dbPath(), adminDb);
        QCOMPARE(listedResids(*store), QStringList({"ADMIN_A"}));

        // Nothing changed: running transfers are left alone.
        QList<platform::OperationPtr> tasks;
        queueTasks(tasks);
        QVERIFY(!store->checkIsRouterStatusChange());
        QVERIFY(!tasks.first()->isCancelled());
        // The held tasks would keep the slots occupied, and the next queueTasks() waits for its
        // own first two to start.
        KivFileDownloadManager::shared().cancelAllOperations();
        KivFileUploadManager::shared().cancelAllOperations();
        QVERIFY(allCancelled(tasks));

        // Another router answers discovery.
        rediscover(kOtherMac);
        queueTasks(tasks);
        // Cleared first, so that finding it set afterwards proves the check itself raised it.
        store->setIsDownloadRecordChanged(false);
        QVERIFY(store->checkIsRouterStatusChange());
        QVERIFY(allCancelled(tasks));
        QVERIFY(store->isDownloadRecordChanged());
        QCOMPARE(listedResids(*store), QStringList({"ADMIN_B"}));

        // The cloud account signs in; its bound router is not the one on the
        // network, so transfers go through the relay, and into its own file.
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        env.doAutoLogin();
        QVERIFY(h.settled());
        QTRY_VERIFY(!Harness::stored(SettingsKeys::kRidIrurAccessToken).isEmpty());
        QVERIFY(env.isRemoteMode());
        queueTasks(tasks);
        QVERIFY(store->checkIsRouterStatusChange());
        QVERIFY(allCancelled(tasks));
        QCOMPARE(store->dbPath(), cloudDb);
        // This row carries the bound router's address although discovery last answered with
        // another one, so a relayed row is listed without its router being on the network.
        QCOMPARE(listedResids(*store), QStringList({"CLOUD_RELAYED"}));
        KivFileListResp entry;
        entry.path = QStringLiteral("/mnt/ridirur/Share/new.bin");
        entry.size = QStringLiteral("5");
        const auto fetched = store->makeDownlodFile(entry, false, true);
        QVERIFY(fetched);
        QCOMPARE(fetched->isRemote(), 1);
        QCOMPARE(fetched->pathInPhone(), cloudFolder + "/new.bin");

        // Back on the bound router's network: the mode alone changes.
        rediscover(routerMac);
        QVERIFY(!env.isRemoteMode());
        queueTasks(tasks);
        QVERIFY(store->checkIsRouterStatusChange());
        QVERIFY(allCancelled(tasks));
        // The file stays the same here, but new.bin was made in remote mode and drops out of the
        // list together with CLOUD_RELAYED.
        QCOMPARE(listedResids(*store), QStringList({"CLOUD_LOCAL"}));

        // Each account's rows stayed in its own file.
        QCOMPARE(KivFileDb::shared(), store);
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "count");
        {
            // The cloud file holds its two seeded rows plus new.bin, the administrator's only its
            // two; rows left unlisted by a change of router or mode still count.
            for (const auto& [path, rows] : {std::pair{cloudDb, 3}, std::pair{adminDb, 2}}) {
                raw.setDatabaseName(path);
                QVERIFY(raw.open());
                QSqlQuery count("SELECT count(*) FROM DownloadRecord", raw);
                QVERIFY(count.next());
                QCOMPARE(count.value(0).toInt(), rows);
                raw.close();
            }
        }
        // Assigning an empty handle lets go of the connection, which removeDatabase() needs.
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase("count");
    }
};

VUZ_TEST_MAIN(TestStoreFollowsSession)
#include "tst_StoreFollowsSession.moc"

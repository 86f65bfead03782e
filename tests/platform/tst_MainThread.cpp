/*
 * Checks that entries bound to the main thread report a call from a worker thread. A swapped
 * handler collects the reported names in a locked list; a table entry is called on the main
 * thread, where nothing may be heard, and then on a worker, where its name must be. The default
 * handler ends the process, so that case starts this program again as a child and judges its exit
 * and output.
 */
#include "support/TestMain.h"

#include "platform/system/MainThread.h"
#include "platform/system/ModuleLoader.h"
#include "platform/ui/AssetThumbnails.h"
#include "platform/ui/ImageLoader.h"

#include <QMutex>
#include <QProcess>
#include <QThread>
#include <functional>

namespace {

// What the swapped handler heard, from whichever thread.
QMutex g_heardLock;
// Read and written under the lock above. takeHeard() empties it, so a check sees just the reports
// since the last one.
QStringList g_heard;

// Runs on the calling thread and returns, so the reported call carries on afterwards.
void recordWrongThread(const char* where) {
    QMutexLocker lock(&g_heardLock);
    g_heard << QString::fromLatin1(where);
}

QStringList takeHeard() {
    QMutexLocker lock(&g_heardLock);
    return std::exchange(g_heard, {});
}

void runOnWorker(const std::function<void()>& call) {
    QThread* worker = QThread::create(call);
    worker->start();
    // Waiting lets the call capture locals by reference and lets the main thread read the results
    // afterwards.
    worker->wait();
    delete worker;
}

// Entries of the main thread whose call from a worker is harmless once the
// handler has heard of it (they read what they hold).
struct Entry {
    // Serves as row name and as expected report, so it must equal the text the entry reports.
    const char* name;
    std::function<void()> call;
};
// The static list is built once, so references to its entries stay valid.
const QList<Entry>& mainThreadEntries() {
    static const QList<Entry> list{
        {"platform::assertMainThread",
         [] { platform::assertMainThread("platform::assertMainThread"); }},
        {"ImageLoader::pendingCount", [] { platform::ImageLoader::pendingCount(); }},
        {"AssetThumbnails::pendingCount", [] { platform::AssetThumbnails::pendingCount(); }},
        {"ModuleLoader::searchPaths", [] { platform::ModuleLoader::searchPaths(); }},
    };
    return list;
}

constexpr const char* kChildCase = "VUZ_MAIN_THREAD_CHILD";

} // namespace

class TestMainThread : public QObject {
    Q_OBJECT
private slots:
    void init() {
#ifdef NDEBUG
        QSKIP("the check is compiled out of release builds");
#endif
        // Installed in the child run as well, which is why that branch puts the default handler
        // back itself.
        platform::setWrongThreadHandler(&recordWrongThread);
        takeHeard();
    }
    void cleanup() {
        platform::setWrongThreadHandler(nullptr);
    }

    void wrongThreadCallsAreHeard_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < mainThreadEntries().size(); ++i)
            QTest::newRow(mainThreadEntries()[i].name) << i;
    }
    void wrongThreadCallsAreHeard() {
        QFETCH(int, index);
        const Entry& entry = mainThreadEntries()[index];
        QVERIFY(platform::isMainThread());
        entry.call();
        QCOMPARE(takeHeard(), QStringList());

        bool onWorker = true;
        runOnWorker([&] {
            onWorker = !platform::isMainThread();
            entry.call();
        });
        QVERIFY(onWorker);
        QCOMPARE(takeHeard(), QStringList{entry.name});
    }

    // Without a swapped handler a wrong-thread call ends the process, naming
    // the entry. The call runs in a child run of this test program.
    void defaultHandlerStopsTheProcess() {
        // Set for the child alone; without this branch the child would start another child.
        if (qEnvironmentVariableIsSet(kChildCase)) {
            platform::setWrongThreadHandler(nullptr);
            runOnWorker([] { platform::ImageLoader::pendingCount(); });
            return; // not reached
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildCase, "1");
        child.setProcessEnvironment(env);
        // Puts stderr into the same stream, so one read finds the message wherever it was written.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The function name limits the child to this case, and -nocrashhandler turns off Qt Test's
        // own crash handling.
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("-nocrashhandler"), QStringLiteral("defaultHandlerStopsTheProcess")});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        // The process may end by a crash or with a nonzero code; the message check below ties the
        // end to the right cause.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0,
                 qPrintable(output));
        QVERIFY2(output.contains("ImageLoader::pendingCount: called off the main thread"),
                 qPrintable(output));
        // Rules out a child that survived the call and returned normally.
        QVERIFY2(!output.contains("PASS   : TestMainThread::defaultHandlerStopsTheProcess"),
                 qPrintable(output));
    }
};

VUZ_TEST_MAIN(TestMainThread)
#include "tst_MainThread.moc"

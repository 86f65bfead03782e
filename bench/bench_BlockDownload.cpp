// One 256 MiB file fetched from the simulated router by the download task
// (block by block, its progress kept in the transfer database) against curl
// fetching the same file whole from the same simulator in the same run:
// through the simulator's link limit at 40 MB/s (a router's Wi-Fi), on the
// local network (targets: 95 %) and through the file relay (85 %), and
// unpaced on loopback on the local network (70 %). The figure is the task's
// throughput as a share of curl's; the best of a few runs of each counts.
// Locally, the bare requests through the same link show the protocol's own
// ceiling. For the unpaced local case it also prints where a block's time goes: the
// bare requests alone and the whole task, so that what the protocol costs
// shows apart from what the phone adds.

#include "api/records/KivFileListResp.h"
#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/HttpClient.h"
#include "platform/NetworkMonitor.h"
#include "platform/OperationQueue.h"
#include "platform/SecureStore.h"
#include "sim/SimFileCommands.h"
#include "sim/Simulator.h"
#include "transfer/BlockFileProtocol.h"
#include "transfer/KivDownloadFileItem.h"
#include "transfer/KivFileDb.h"
#include "transfer/TransferState.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 kFileSize = 256LL * 1024 * 1024;
constexpr qint64 kLinkBytesPerSecond = 40LL * 1000 * 1000;
constexpr int kRuns = 3;
const QString kRouterPath = QStringLiteral("/mnt/ridirur/Share/bench.bin");
const QString kAccount = QStringLiteral("bench@example.com");

QByteArray sha256Of(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// Random bytes written in pieces, so the file is never held whole.
QByteArray putFile(const QString& hostPath) {
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray piece(4 * 1024 * 1024, '\0');
    QRandomGenerator random(26);
    for (qint64 done = 0; done < kFileSize; done += piece.size()) {
        random.fillRange(reinterpret_cast<quint32*>(piece.data()), piece.size() / 4);
        file.write(piece);
    }
    file.close();
    return sha256Of(hostPath);
}

// Seconds curl takes to fetch the whole file from that listener; -1 on failure.
double curlSeconds(const QString& host, int port, const QString& target) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QString::fromLatin1(sim::Simulator::kPlainFilePath));
    url.setQuery(QUrlQuery{{QStringLiteral("path"), kRouterPath}});
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("-o"), target,
                                        url.toString(QUrl::FullyEncoded)});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Phone {
    sim::Simulator sim;

    bool start() {
        platform::SecureStore::useInMemoryBackend(true);
        sim::SimConfig config;
        config.cipherKeyString = BuiltinSettings::cipherKeyString();
        config.cipherIv = BuiltinSettings::cipherIv();
        if (!sim.start(config))
            return false;
        for (const auto& [name, value] : sim.environment())
            qputenv(name.toUtf8().constData(), value.toUtf8());
        platform::HttpClient::setExtraCaFile(sim.caFile());
        std::lock_guard guard(sim.stateLock());
        sim::SimCloud::Account account;
        account.password = QStringLiteral("pw");
        account.boundMac = sim.router().mac;
        account.routerName = sim.router().routerName;
        sim.cloud().addAccount(kAccount, account);
        return true;
    }

    void signIn(bool remote) {
        Env& env = Env::sharedEnv();
        env.clearEnv();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(sim.routerPort());
        env.updateObject(address, QStringLiteral("sysentry"));
        env.updateObject(address, QStringLiteral("file_entry"));
        if (remote) {
            const QString token = sim.cloud().openSession(kAccount);
            env.updateObject(kAccount, QStringLiteral("current_login_account"));
            env.updateObject(token, QStringLiteral("ridIrur_access_token"));
            env.updateObject(sim.cloud().session(token)->secretKey, QStringLiteral("secret_key"));
            env.updateObject(sim.router().mac, QStringLiteral("ridIrur_bind_router_mac_address"));
        } else {
            env.updateObject(QStringLiteral("admin"), QStringLiteral("current_login_account"));
            env.updateObject(sim.router().newAdminToken(), QStringLiteral("admin_access_token"));
            env.updateObject(sim.router().mac, QStringLiteral("discoveryRouter"));
        }
        env.createUserFileDirectory();
    }

    // Seconds the download task takes for the whole file; -1 on failure or a
    // copy that differs from the router's.
    double taskSeconds(const QByteArray& expected) {
        KivFileDb* store = KivFileDb::shared();
        if (!store)
            return -1;
        KivFileListResp entry;
        entry.path = kRouterPath;
        entry.size = QString::number(kFileSize);
        entry.isdir = QStringLiteral("0");
        const auto record = store->makeDownlodFile(entry, false, true);
        if (!record)
            return -1;
        const auto task = KivDownloadFileItem::initWithDownloadRecord(record);
        platform::OperationQueue queue(1);
        QElapsedTimer timer;
        timer.start();
        queue.addOperation(task);
        queue.waitUntilAllOperationsAreFinished();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool ok = record->fileStatus() == TransferState::Finished &&
                        sha256Of(record->fullPathInPhone()) == expected;
        QFile::remove(record->fullPathInPhone());
        return ok ? seconds : -1;
    }

    // Seconds the bare "download" requests of the whole file take, one after
    // the other, their payloads dropped.
    double bareRequestSeconds() {
        const auto session = BlockFileProtocol::currentSession();
        QElapsedTimer timer;
        timer.start();
        for (qint64 offset = 0; offset < kFileSize;) {
            const auto answered = BlockFileProtocol::send(
                BlockFileProtocol::downloadRequest(session, kRouterPath, quint64(offset)));
            const auto frame = BlockFileProtocol::readDownloadFrame(answered.responseData);
            if (answered.statusCode != 200 || !frame.ok())
                return -1;
            offset += frame.payloadLength;
        }
        return double(timer.nsecsElapsed()) / 1e9;
    }
};

double best(const QList<double>& runs) {
    double out = -1;
    for (double s : runs) {
        if (s > 0 && (out < 0 || s < out))
            out = s;
    }
    return out;
}

double mbps(double seconds) {
    return seconds > 0 ? double(kFileSize) / seconds / 1e6 : 0;
}

QByteArray runsText(const QList<double>& runs) {
    QByteArray out;
    for (double seconds : runs)
        out += seconds > 0 ? QByteArray::number(mbps(seconds), 'f', 1) + ' ' : "failed ";
    return out.trimmed();
}

// Locally, the bare requests run beside the task: what the protocol alone
// reaches through the same link is the task's ceiling.
bool compare(Phone& phone, const char* name, bool remote, qint64 linkRate, double target,
             const QByteArray& expected, const QString& scratch) {
    phone.sim.setLinkBytesPerSecond(linkRate);
    phone.signIn(remote);
    const int port = remote ? phone.sim.dataPort() : phone.sim.routerPort();
    QList<double> curlRuns;
    QList<double> taskRuns;
    QList<double> bareRuns;
    for (int run = 0; run < kRuns; ++run) {
        curlRuns.append(curlSeconds(phone.sim.host(), port, scratch));
        if (sha256Of(scratch) != expected)
            curlRuns.last() = -1;
        QFile::remove(scratch);
        taskRuns.append(phone.taskSeconds(expected));
        if (!remote)
            bareRuns.append(phone.bareRequestSeconds());
    }
    const double curl = best(curlRuns);
    const double task = best(taskRuns);
    if (curl <= 0 || task <= 0) {
        std::printf("%-34s failed (curl %.2f s, task %.2f s)\n", name, curl, task);
        return false;
    }
    const double ratio = curl / task * 100.0;
    std::printf("%-34s task %7.1f MB/s  curl %7.1f MB/s  task/curl %5.1f %%  (target %.0f %%)%s\n",
                name, mbps(task), mbps(curl), ratio, target, ratio >= target ? "" : "  BELOW");
    std::printf("    runs in MB/s: task %s; curl %s", runsText(taskRuns).constData(),
                runsText(curlRuns).constData());
    if (const double bare = best(bareRuns); bare > 0)
        std::printf("; requests alone %s (best %.1f %% of curl)", runsText(bareRuns).constData(),
                    curl / bare * 100.0);
    std::printf("\n");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Each figure shows as soon as it is measured, also when a run is cut short.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    WeLog::setSink([](const QString&) {});
    Phone phone;
    if (!phone.start()) {
        std::printf("the simulator did not start\n");
        return 1;
    }
    QString hostPath;
    qint64 localBlock = 0;
    {
        std::lock_guard guard(phone.sim.stateLock());
        hostPath = sim::SimDisk::of(phone.sim.router())->hostPath(kRouterPath);
        localBlock = phone.sim.blocks().blockSize;
    }
    const QByteArray expected = putFile(hostPath);
    if (expected.isEmpty()) {
        std::printf("cannot write the file\n");
        return 1;
    }
    const QString scratch = QDir::temp().filePath(QStringLiteral("vuz-bench-curl.bin"));
    std::printf("file %lld MiB; local blocks %lld bytes (the router's choice), relay blocks %d "
                "bytes; best of %d runs\n",
                kFileSize >> 20, localBlock, BlockFileProtocol::kRelayDownloadBlockSize, kRuns);

    // A text given on the command line runs only the comparisons whose name
    // holds it (for profiling one of them).
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto wanted = [&only](const char* name) {
        return only.isEmpty() || QString::fromLatin1(name).contains(only);
    };
    bool ok = true;
    if (wanted("local, link 40 MB/s"))
        ok &= compare(phone, "local, link 40 MB/s", false, kLinkBytesPerSecond, 95, expected,
                      scratch);
    if (wanted("relay, link 40 MB/s"))
        ok &=
            compare(phone, "relay, link 40 MB/s", true, kLinkBytesPerSecond, 85, expected, scratch);
    if (wanted("local, loopback unpaced"))
        ok &= compare(phone, "local, loopback unpaced", false, 0, 70, expected, scratch);

    // Where the unpaced local time goes.
    // Best of a few alternating runs each, so that a burst of load on the
    // machine spoils one of them rather than the difference.
    phone.sim.setLinkBytesPerSecond(0);
    phone.signIn(false);
    QList<double> bareRuns;
    QList<double> taskRuns;
    for (int run = 0; run < kRuns; ++run) {
        bareRuns.append(phone.bareRequestSeconds());
        taskRuns.append(phone.taskSeconds(expected));
    }
    const double bare = best(bareRuns);
    const double task = best(taskRuns);
    const qint64 blocks = (kFileSize + localBlock - 1) / localBlock;
    if (bare > 0 && task > 0)
        std::printf("unpaced local, per block of %lld: requests alone %.2f ms, whole task %.2f ms "
                    "(writing and saving %.2f ms)\n",
                    localBlock, bare * 1e3 / double(blocks), task * 1e3 / double(blocks),
                    (task - bare) * 1e3 / double(blocks));
    QFile::remove(hostPath);
    return ok ? 0 : 1;
}

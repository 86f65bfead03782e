#pragma once

// What the block transfer benchmarks share: the simulator the phone's code
// talks to, the file they move, curl timed against the same simulator in the
// same run, and how the task's runs compare with curl's and with the bare
// protocol requests', printed and as summary figures.

#include "BenchSummary.h"
#include "core/Env.h"
#include "sim/Simulator.h"
#include "support/SimulatorStart.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <cstdio>

namespace blockbench {

inline QByteArray sha256Of(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// Random bytes written in pieces, so the file is never held whole; its
// digest, empty on failure.
inline QByteArray writeRandomFile(const QString& path, qint64 size, quint32 seed) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray piece(4 * 1024 * 1024, '\0');
    QRandomGenerator random(seed);
    for (qint64 done = 0; done < size; done += piece.size()) {
        random.fillRange(reinterpret_cast<quint32*>(piece.data()), piece.size() / 4);
        file.write(piece);
    }
    file.close();
    return sha256Of(path);
}

inline void signInAsAdmin(sim::Simulator& sim) {
    Env& env = Env::sharedEnv();
    env.updateObject(QStringLiteral("admin"), QStringLiteral("current_login_account"));
    env.updateObject(sim.router().newAdminToken(), QStringLiteral("admin_access_token"));
    env.updateObject(sim.router().mac, QStringLiteral("discoveryRouter"));
}

// The simulator's plain whole-file address for a router path, on a listener.
inline QString plainFileUrl(const QString& host, int port, const QString& routerPath) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QString::fromLatin1(sim::Simulator::kPlainFilePath));
    url.setQuery(QUrlQuery{{QStringLiteral("path"), routerPath}});
    return url.toString(QUrl::FullyEncoded);
}

// Seconds a silent curl run with these arguments takes; -1 when it fails.
inline double curlSeconds(const QStringList& arguments) {
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sf")} + arguments);
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

// The shortest successful run; -1 when none succeeded.
inline double best(const QList<double>& runs) {
    double out = -1;
    for (double s : runs) {
        if (s > 0 && (out < 0 || s < out))
            out = s;
    }
    return out;
}

// Each run's throughput in MB/s, "failed" for one that failed.
inline QByteArray runsText(qint64 bytes, const QList<double>& runs) {
    QByteArray out;
    for (double seconds : runs)
        out += seconds > 0 ? QByteArray::number(double(bytes) / seconds / 1e6, 'f', 1) + ' '
                           : "failed ";
    return out.trimmed();
}

// A share of a peer's throughput (negative: not measured) as a summary figure.
inline void summarize(const QByteArray& name, double share, double target, const QByteArray& why) {
    const QByteArray value = share < 0 ? "failed" : QByteArray::number(share, 'f', 1) + " %";
    const QByteArray goal = ">= " + QByteArray::number(target, 'f', 0) + " %";
    const bool met = share >= target;
    benchsummary::figure(name.constData(), value.constData(), goal.constData(), met,
                         met ? "" : why.constData());
}

// Prints the task's best run against curl's as a share of curl's throughput,
// then every run, and the bare protocol requests' runs where there are any,
// with the task's share of theirs (what the protocol itself allows); one
// summary figure for the share of curl and, given a target for it, one for
// the share of the bare requests. False when the task or curl never succeeded.
inline bool report(const char* name, qint64 bytes, double target, const QList<double>& curlRuns,
                   const QList<double>& taskRuns, const QList<double>& bareRuns = {},
                   double bareTarget = 0) {
    const double curl = best(curlRuns);
    const double task = best(taskRuns);
    const double bare = best(bareRuns);
    if (curl <= 0 || task <= 0) {
        std::printf("%-34s failed (curl %.2f s, task %.2f s)\n", name, curl, task);
        summarize(QByteArray(name) + ": task / curl", -1, target, "no run succeeded");
        return false;
    }
    auto mbps = [bytes](double seconds) { return double(bytes) / seconds / 1e6; };
    const double ratio = curl / task * 100.0;
    std::printf("%-34s task %7.1f MB/s  curl %7.1f MB/s  task/curl %5.1f %%  (target %.0f %%)%s\n",
                name, mbps(task), mbps(curl), ratio, target, ratio >= target ? "" : "  BELOW");
    std::printf("    runs in MB/s: task %s; curl %s", runsText(bytes, taskRuns).constData(),
                runsText(bytes, curlRuns).constData());
    QByteArray why;
    if (bare > 0) {
        std::printf("; requests alone %s (best %.1f %% of curl; task/requests %.1f %%)",
                    runsText(bytes, bareRuns).constData(), curl / bare * 100.0,
                    bare / task * 100.0);
        why = "the protocol's own requests reach " +
              QByteArray::number(curl / bare * 100.0, 'f', 1) + " % of curl";
    }
    std::printf("\n");
    summarize(QByteArray(name) + ": task / curl", ratio, target, why);
    if (bareTarget > 0 && bare > 0)
        summarize(QByteArray(name) + ": task / bare requests", bare / task * 100.0, bareTarget,
                  "the task's own work between its requests");
    return true;
}

} // namespace blockbench

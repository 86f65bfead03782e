// Cold start of the app: from starting the program to its first painted frame
// (the launch screen), and the resident memory at that moment. The simulated
// router and cloud run in this process; each start is a new app process with
// an empty home, as on a fresh phone. The app reports its first frame itself
// (VUZ_FIRST_FRAME_REPORT) and quits.

#include "core/BuiltinSettings.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kRuns = 7;
constexpr int kTimeoutMs = 30000;

struct Start {
    double ms = -1;
    long rssKb = 0;
};

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Start startOnce(const QString& app, const QProcessEnvironment& base) {
    QTemporaryDir home;
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("VUZ_HOME"), home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = nowNs();
    process.start(app, {});
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    static const QRegularExpression line(
        QStringLiteral("first-frame realtime-ns=(\\d+) rss-kb=(\\d+)"));
    const auto match = line.match(QString::fromUtf8(process.readAllStandardOutput()));
    if (!match.hasMatch())
        return {};
    Start s;
    s.ms = double(match.captured(1).toLongLong() - started) / 1e6;
    s.rssKb = match.captured(2).toLong();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QDir here(QCoreApplication::applicationDirPath());
    const QString app = here.absoluteFilePath(QStringLiteral("../src/app/vuzavuruz"));
    if (!QFileInfo(app).isExecutable()) {
        std::fprintf(stderr, "bench_ColdStart: no app at %s\n", qPrintable(app));
        return 1;
    }

    sim::Simulator simulator;
    sim::SimConfig config;
    config.cipherKeyString = BuiltinSettings::cipherKeyString();
    config.cipherIv = BuiltinSettings::cipherIv();
    if (!simulator.start(config)) {
        std::fprintf(stderr, "bench_ColdStart: %s\n", qPrintable(simulator.error()));
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : simulator.environment())
        env.insert(name, value);
    env.insert(QStringLiteral("VUZ_FIRST_FRAME_REPORT"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString resources = here.absoluteFilePath(QStringLiteral("../../../resources"));
    if (QFileInfo(resources).isDir())
        env.insert(QStringLiteral("VUZ_RESOURCES"), resources);

    QList<double> times;
    QList<long> rss;
    double first = -1;
    for (int i = 0; i < kRuns; ++i) {
        const Start s = startOnce(app, env);
        if (s.ms < 0) {
            std::fprintf(stderr, "bench_ColdStart: run %d gave no first frame\n", i + 1);
            return 1;
        }
        if (i == 0)
            first = s.ms;
        times.append(s.ms);
        rss.append(s.rssKb);
    }
    std::sort(times.begin(), times.end());
    std::sort(rss.begin(), rss.end());
    std::printf("cold start to first painted frame: first %.1f ms, median %.1f ms, best %.1f ms "
                "(%d starts)\n",
                first, times.at(kRuns / 2), times.first(), kRuns);
    std::printf("resident memory at the first frame: median %.1f MiB\n",
                double(rss.at(kRuns / 2)) / 1024.0);
    simulator.stop();
    return 0;
}

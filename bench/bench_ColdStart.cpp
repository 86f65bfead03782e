// Cold start of the app: from starting the program to its first painted frame
// (the launch screen), and the resident memory at that moment. The simulated
// router and cloud run in this process; each start is a new app process with
// an empty home, as on a fresh phone, started as scripts/run starts it: the
// simulator's settings, the resources and a picture library folder in its
// environment, the session bus (bench/run gives it one with a keyring) and the
// display: the desktop's, or without one a virtual X server, as scripts/run
// uses. The app reports its first frame itself (VUZ_FIRST_FRAME_REPORT) and
// quits. Targets: 60 ms or less (median), 45 MiB or less.
//
// Beside it, in the same run and turn about, the bare library starts a window
// of the same size drawing a gradient and a line of text (bare_first_frame):
// what any Qt program pays on this machine and display before its first
// frame, so that the app's own share reads apart from the machine's.

#include "BenchSummary.h"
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
constexpr double kTargetMs = 60;
constexpr double kTargetMiB = 45;
const char* const kStartFigure = "cold start to first painted frame (median)";
const char* const kMemoryFigure = "resident memory at the first frame";

struct Start {
    double ms = -1;
    long rssKb = 0;
};

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Start startOnce(const QString& program, const QProcessEnvironment& base) {
    QTemporaryDir home;
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("VUZ_HOME"), home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = nowNs();
    process.start(program, {});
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

// The virtual X server scripts/run starts (through xvfb-run) on a machine
// without a display; it picks a free display number and says which.
class VirtualDisplay {
public:
    ~VirtualDisplay() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000))
                m_server.kill();
            m_server.waitForFinished();
        }
    }
    // ":N", or empty with the reason in error.
    QString start(QString* error) {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1024x768x24"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                // Each start meets a ready server, as the app does
                                                // the one scripts/run starts for it; a server that
                                                // resets once its last client has gone would hold
                                                // every later start until it is back.
                                                QStringLiteral("-noreset")});
        if (!m_server.waitForStarted(5000)) {
            *error = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
            return {};
        }
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        if (number.isEmpty()) {
            *error = QStringLiteral("Xvfb named no display");
            return {};
        }
        return QStringLiteral(":") + QString::fromLatin1(number);
    }

private:
    QProcess m_server;
};

bool hasDisplay(const QProcessEnvironment& env) {
    return !env.value(QStringLiteral("DISPLAY")).isEmpty() ||
           !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

void failBoth(const char* why) {
    benchsummary::failed(kStartFigure, why);
    benchsummary::failed(kMemoryFigure, why);
    std::fprintf(stderr, "bench_ColdStart: %s\n", why);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QDir here(QCoreApplication::applicationDirPath());
    const QString app = here.absoluteFilePath(QStringLiteral("../src/app/vuzavuruz"));
    const QString bare = here.absoluteFilePath(QStringLiteral("bare_first_frame"));
    for (const QString& program : {app, bare}) {
        if (!QFileInfo(program).isExecutable()) {
            failBoth(qPrintable(QStringLiteral("no program at ") + program));
            return 1;
        }
    }

    sim::Simulator simulator;
    sim::SimConfig config;
    config.cipherKeyString = BuiltinSettings::cipherKeyString();
    config.cipherIv = BuiltinSettings::cipherIv();
    if (!simulator.start(config)) {
        failBoth(qPrintable(simulator.error()));
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : simulator.environment())
        env.insert(name, value);
    env.insert(QStringLiteral("VUZ_FIRST_FRAME_REPORT"), QStringLiteral("1"));
    // scripts/run picks no platform: the app runs on the display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    VirtualDisplay virtualDisplay;
    if (!hasDisplay(env)) {
        QString error;
        const QString display = virtualDisplay.start(&error);
        if (display.isEmpty()) {
            failBoth(qPrintable(error));
            return 1;
        }
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    if (env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty())
        std::fprintf(stderr, "bench_ColdStart: no session bus, so no keychain as under "
                             "scripts/run (bench/run gives one)\n");
    const QString resources = here.absoluteFilePath(QStringLiteral("../../../resources"));
    if (QFileInfo(resources).isDir())
        env.insert(QStringLiteral("VUZ_RESOURCES"), resources);
    // scripts/run draws sample pictures for the library, which is not read
    // before the first frame: an empty one stands in.
    QTemporaryDir photos;
    env.insert(QStringLiteral("VUZ_PHOTOS"), photos.path());

    QList<double> times;
    QList<double> bareTimes;
    QList<long> rss;
    double first = -1;
    for (int i = 0; i < kRuns; ++i) {
        const Start s = startOnce(app, env);
        const Start b = startOnce(bare, env);
        if (s.ms < 0 || b.ms < 0) {
            failBoth(qPrintable(QStringLiteral("start %1 of %2 gave no first frame")
                                    .arg(i + 1)
                                    .arg(s.ms < 0 ? QStringLiteral("the app")
                                                  : QStringLiteral("the bare window"))));
            return 1;
        }
        if (i == 0)
            first = s.ms;
        times.append(s.ms);
        bareTimes.append(b.ms);
        rss.append(s.rssKb);
    }
    std::sort(times.begin(), times.end());
    std::sort(bareTimes.begin(), bareTimes.end());
    std::sort(rss.begin(), rss.end());
    const double medianMs = times.at(kRuns / 2);
    const double bareMs = bareTimes.at(kRuns / 2);
    const double medianMiB = double(rss.at(kRuns / 2)) / 1024.0;
    std::printf("cold start to first painted frame: first %.1f ms, median %.1f ms, best %.1f ms "
                "(%d starts)\n",
                first, medianMs, times.first(), kRuns);
    std::printf("bare Qt window of the same size to its first frame: median %.1f ms, best %.1f "
                "ms\n",
                bareMs, bareTimes.first());
    std::printf("app start / bare window start: %.2f (the app's own share %.1f ms)\n",
                medianMs / bareMs, medianMs - bareMs);
    std::printf("resident memory at the first frame: median %.1f MiB\n", medianMiB);
    char why[160];
    std::snprintf(why, sizeof why,
                  "the bare Qt window alone takes %.1f ms here; the app %.2f times that", bareMs,
                  medianMs / bareMs);
    benchsummary::msAtMost(kStartFigure, medianMs, kTargetMs, why);
    benchsummary::atMost(kMemoryFigure, medianMiB, kTargetMiB, "MiB");
    simulator.stop();
    return 0;
}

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
// frame, so that the app's own share reads apart from the machine's. The pair
// is taken on that display and again on the offscreen platform the tests
// use; on both the app should take at most 1.2 times the bare window.

#include "BenchSummary.h"
#include "StartKit.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

namespace {

using startkit::median;
using startkit::Start;
using startkit::startOnce;

constexpr int kRuns = 11;
constexpr double kTargetMs = 60;
constexpr double kTargetMiB = 45;
constexpr double kTargetRatio = 1.2;
const char* const kStartFigure = "cold start to first painted frame (median)";
const char* const kMemoryFigure = "resident memory at the first frame";
const char* const kDisplayRatioFigure = "cold start / bare Qt window, X display";
const char* const kOffscreenRatioFigure = "cold start / bare Qt window, offscreen";

void failAll(const char* why) {
    for (const char* figure :
         {kStartFigure, kMemoryFigure, kDisplayRatioFigure, kOffscreenRatioFigure})
        benchsummary::failed(figure, why);
    std::fprintf(stderr, "bench_ColdStart: %s\n", why);
}

// The app and the bare window started turn about on one display.
struct Pair {
    QList<double> app;
    QList<double> bare;
    QList<long> rssKb;
    QString error;
    double first = -1;
    // Each turn's app / bare window: their median holds up better than a
    // ratio of medians while the machine is busy with other work.
    double ratio() const {
        QList<double> ratios;
        for (qsizetype i = 0; i < app.size(); ++i)
            ratios.append(app.at(i) / bare.at(i));
        return median(ratios);
    }
};

Pair startTurnAbout(const QString& app, const QString& bare, const QProcessEnvironment& env) {
    Pair pair;
    for (int i = 0; i < kRuns; ++i) {
        const Start s = startOnce(app, env);
        const Start b = startOnce(bare, env);
        if (s.ms < 0 || b.ms < 0) {
            pair.error =
                QStringLiteral("start %1 of %2 gave no first frame")
                    .arg(i + 1)
                    .arg(s.ms < 0 ? QStringLiteral("the app") : QStringLiteral("the bare window"));
            return pair;
        }
        if (i == 0)
            pair.first = s.ms;
        pair.app.append(s.ms);
        pair.bare.append(b.ms);
        pair.rssKb.append(s.rssKb);
    }
    return pair;
}

void printPair(const char* where, const Pair& pair) {
    const double app = median(pair.app);
    const double bare = median(pair.bare);
    std::printf("%s: app to its first painted frame: first %.1f ms, median %.1f ms, best %.1f ms "
                "(%d starts); bare Qt window of the same size: median %.1f ms, best %.1f ms; "
                "app / bare window %.2f (median of the turns; the app's own share %.1f ms)\n",
                where, pair.first, app, *std::min_element(pair.app.begin(), pair.app.end()), kRuns,
                bare, *std::min_element(pair.bare.begin(), pair.bare.end()), pair.ratio(),
                app - bare);
}

void ratioFigure(const char* name, const Pair& pair) {
    const double ratio = pair.ratio();
    char value[96];
    std::snprintf(value, sizeof value, "%.2f (%.1f vs %.1f ms)", ratio, median(pair.app),
                  median(pair.bare));
    char target[32];
    std::snprintf(target, sizeof target, "<= %.1f", kTargetRatio);
    const std::string load = benchsummary::loadNote();
    benchsummary::figure(name, value, target, ratio <= kTargetRatio, load.c_str());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    QString error;
    const QString app =
        startkit::StartEnvironment::program(QStringLiteral("../src/app/vuzavuruz"), &error);
    const QString bare =
        startkit::StartEnvironment::program(QStringLiteral("bare_first_frame"), &error);
    if (app.isEmpty() || bare.isEmpty()) {
        failAll(qPrintable(error));
        return 1;
    }

    sim::Simulator simulator;
    startkit::StartEnvironment start;
    if (!start.make(simulator, QStringLiteral("1"), &error)) {
        failAll(qPrintable(error));
        return 1;
    }
    const QProcessEnvironment& env = start.env;

    // First as scripts/run starts it, then on the offscreen platform.
    const Pair onDisplay = startTurnAbout(app, bare, env);
    if (!onDisplay.error.isEmpty()) {
        failAll(qPrintable(onDisplay.error));
        return 1;
    }
    QProcessEnvironment offscreenEnv = env;
    offscreenEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Pair offscreen = startTurnAbout(app, bare, offscreenEnv);

    printPair("X display", onDisplay);
    const double medianMs = median(onDisplay.app);
    const double bareMs = median(onDisplay.bare);
    const double medianMiB = double(median(onDisplay.rssKb)) / 1024.0;
    std::printf("resident memory at the first frame: median %.1f MiB\n", medianMiB);
    char why[160];
    std::snprintf(why, sizeof why,
                  "the bare Qt window alone takes %.1f ms here; the app %.2f times that", bareMs,
                  onDisplay.ratio());
    benchsummary::msAtMost(kStartFigure, medianMs, kTargetMs, why);
    benchsummary::atMost(kMemoryFigure, medianMiB, kTargetMiB, "MiB");
    ratioFigure(kDisplayRatioFigure, onDisplay);
    if (offscreen.error.isEmpty()) {
        printPair("offscreen", offscreen);
        ratioFigure(kOffscreenRatioFigure, offscreen);
    } else {
        benchsummary::failed(kOffscreenRatioFigure, qPrintable(offscreen.error));
    }
    simulator.stop();
    return 0;
}

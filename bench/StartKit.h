#pragma once

// What the start benchmarks share: the app started as a new process the way
// scripts/run starts it (the simulator's settings, the resources, a picture
// library folder, the session bus and the display: the desktop's, or without
// one a virtual X server), its report line read back, and the medians.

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
#include <functional>

namespace startkit {

constexpr int kTimeoutMs = 30000;

struct Start {
    double ms = -1;
    long rssKb = 0;
};

inline qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One start in a home of its own, which prepareHome may fill first (an empty
// home is a fresh phone), timed from the program's start to the moment its
// report line names (FirstFrameLine.h).
inline Start startOnce(const QString& program, const QProcessEnvironment& base,
                       const std::function<void(const QString& home)>& prepareHome = {}) {
    QTemporaryDir home;
    if (prepareHome)
        prepareHome(home.path());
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
        std::fprintf(stderr, "%s gave no report in %d s; it ended with:\n%s\n", qPrintable(program),
                     kTimeoutMs / 1000, process.readAllStandardError().right(2000).constData());
        return {};
    }
    static const QRegularExpression line(
        QStringLiteral("first-frame realtime-ns=(\\d+) rss-kb=(\\d+)"));
    const auto match = line.match(QString::fromUtf8(process.readAllStandardOutput()));
    if (!match.hasMatch()) {
        // What the app said last tells why.
        std::fprintf(stderr, "%s gave no report; it ended with:\n%s\n", qPrintable(program),
                     process.readAllStandardError().right(2000).constData());
        return {};
    }
    Start s;
    s.ms = double(match.captured(1).toLongLong() - started) / 1e6;
    s.rssKb = match.captured(2).toLong();
    return s;
}

template <typename T> T median(QList<T> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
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

// The environment of the app's starts: what scripts/run gives it, pointed at
// the simulator, with the report asked for (VUZ_FIRST_FRAME_REPORT=report).
class StartEnvironment {
public:
    // Starts simulator and makes the environment; false with the reason in
    // error.
    bool make(sim::Simulator& simulator, const QString& report, QString* error) {
        if (!startSimulator(simulator, error))
            return false;
        env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : simulator.environment())
            env.insert(name, value);
        env.insert(QStringLiteral("VUZ_FIRST_FRAME_REPORT"), report);
        // scripts/run picks no platform: the app runs on the display.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (env.value(QStringLiteral("DISPLAY")).isEmpty() &&
            env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()) {
            const QString display = m_display.start(error);
            if (display.isEmpty())
                return false;
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        if (env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty())
            std::fprintf(stderr, "no session bus, so no keychain as under scripts/run (bench/run "
                                 "gives one)\n");
        const QDir here(QCoreApplication::applicationDirPath());
        const QString resources = here.absoluteFilePath(QStringLiteral("../../../resources"));
        if (QFileInfo(resources).isDir())
            env.insert(QStringLiteral("VUZ_RESOURCES"), resources);
        // scripts/run draws sample pictures for the library, which is not read
        // on the way to the home page: an empty one stands in.
        env.insert(QStringLiteral("VUZ_PHOTOS"), m_photos.path());
        return true;
    }

    // The app and the bare window beside this program; empty when missing,
    // with the reason in error.
    static QString program(const QString& relativePath, QString* error) {
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relativePath);
        if (QFileInfo(path).isExecutable())
            return path;
        *error = QStringLiteral("no program at ") + path;
        return {};
    }

    QProcessEnvironment env;

private:
    // The simulator with the app's built-in cipher, as scripts/run starts it.
    // Unlike the tests' start it keeps the real keychain: the app is a
    // process of its own and reads what the benchmark stored there.
    static bool startSimulator(sim::Simulator& simulator, QString* error) {
        sim::SimConfig config;
        config.cipherKeyString = BuiltinSettings::cipherKeyString();
        config.cipherIv = BuiltinSettings::cipherIv();
        if (simulator.start(config))
            return true;
        *error = simulator.error();
        return false;
    }

    VirtualDisplay m_display;
    QTemporaryDir m_photos;
};

} // namespace startkit

// Runs the simulated router and cloud with a demo router and account until
// interrupted, and prints the settings the app needs to reach them.

#include "core/BuiltinSettings.h"
#include "sim/SimCloudCalls.h"
#include "sim/Simulator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>

// Sets up the simulator, fills in its demo data, prints the settings, then parks the main thread
// in sigwait. It never enters the application's event loop, so nothing that relies on the main
// thread's events would run here. The result is 1 when the simulator cannot start and 0 after a
// stop signal.
int main(int argc, char** argv) {
    // The demo disk draws its PDF with the GUI's fonts; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable above has to
    // be set first; set later it would have no effect, and a machine without a display could not
    // run the program.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vuzavuruz-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated router and cloud on loopback for the VuzAvuruz app."));
    parser.addHelpOption();
    const QCommandLineOption discoveryPort(QStringLiteral("discovery-port"),
                                           QStringLiteral("Discovery port (0: any free)."),
                                           QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption routerPort(QStringLiteral("router-port"),
                                        QStringLiteral("Router services port (0: any free)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption httpsPort(QStringLiteral("cloud-https-port"),
                                       QStringLiteral("Cloud HTTPS port (0: any free)."),
                                       QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption httpPort(QStringLiteral("cloud-http-port"),
                                      QStringLiteral("Cloud HTTP port (0: any free)."),
                                      QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption certDir(QStringLiteral("cert-dir"),
                                     QStringLiteral("Folder for the test authority (default: a "
                                                    "temporary folder)."),
                                     QStringLiteral("folder"));
    const QCommandLineOption dataPort(QStringLiteral("data-port"),
                                      QStringLiteral("File relay data server port (0: any free)."),
                                      QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption linkRate(QStringLiteral("link-rate"),
                                      QStringLiteral("Bytes per second the link to the router and "
                                                     "the data server carries (0: no limit)."),
                                      QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption blockSize(
        QStringLiteral("block-size"), QStringLiteral("Payload bytes of each local download block."),
        QStringLiteral("bytes"), QString::number(sim::SimBlockService::kDefaultBlockSize));
    parser.addOptions(
        {discoveryPort, routerPort, httpsPort, httpPort, dataPort, certDir, linkRate, blockSize});
    // Prints the help or an error for an unknown option and exits the process right here, before
    // anything has been started.
    parser.process(app);

    // Block the stop signals before any server thread starts, so that only
    // sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the signal mask of the thread that creates it, so this must stay ahead
    // of simulator.start(). Any thread started earlier could still take SIGINT and end the process
    // without stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::SimConfig config;
    // toInt gives 0 for text that is not a number, which is the same as the default: any free
    // port.
    config.discoveryPort = parser.value(discoveryPort).toInt();
    config.routerPort = parser.value(routerPort).toInt();
    config.cloudHttpsPort = parser.value(httpsPort).toInt();
    config.cloudHttpPort = parser.value(httpPort).toInt();
    config.dataPort = parser.value(dataPort).toInt();
    // Without the option certFolder keeps its default. A relative folder is resolved against the
    // working directory.
    if (parser.isSet(certDir))
        config.certFolder = QDir(parser.value(certDir)).absolutePath();
    config.cipherKeyString = BuiltinSettings::cipherKeyString();
    config.cipherIv = BuiltinSettings::cipherIv();

    sim::Simulator simulator;
    if (!simulator.start(config)) {
        std::fprintf(stderr, "vuzavuruz-sim: %s\n", qPrintable(simulator.error()));
        return 1;
    }
    {
        // The simulator is already running, so its router, cloud and block state is touched only
        // under its lock. The braces release the lock before the link rate is set and the program
        // starts to wait.
        std::lock_guard guard(simulator.stateLock());
        sim::SimCloud::Account demo;
        demo.password = QStringLiteral("demo1234");
        // Ties the account to the simulated router itself by copying that router's MAC and name.
        demo.boundMac = simulator.router().mac;
        demo.routerName = simulator.router().routerName;
        demo.nickname = QStringLiteral("Demo");
        simulator.cloud().addAccount(QStringLiteral("demo@example.com"), demo);
        // A second router of the account, for the personal page.
        sim::SimCloudData::of(simulator.cloud())
            ->accountRouters.insert(QStringLiteral("demo@example.com"), {QStringLiteral("D0002")});
        // A block carries at least one byte: 0, a negative number or text that is not a number
        // (read as 0) all become 1.
        simulator.blocks().blockSize = std::max<qint64>(1, parser.value(blockSize).toLongLong());
    }
    simulator.setLinkBytesPerSecond(parser.value(linkRate).toLongLong());

    // Prints one NAME=value line per setting. The lines for people start with "#", so a reader
    // that treats those as comments can take in the whole output.
    for (const auto& [name, value] : simulator.environment())
        std::printf("%s=%s\n", qPrintable(name), qPrintable(value));
    std::printf("# router administrator password: %s\n",
                qPrintable(simulator.router().adminPassword));
    std::printf("# cloud account: demo@example.com (password: demo1234)\n");
    // Output to a pipe or file is buffered, and the program is about to block; without the flush a
    // reader would wait for lines that are still held here.
    std::fflush(stdout);

    int received = 0;
    // sigwait needs the signals to be blocked, as they are since before the start. Which of the
    // two arrived makes no difference.
    sigwait(&stopSignals, &received);
    simulator.stop();
    return 0;
}

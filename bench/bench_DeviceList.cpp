// One refresh of the connected devices list with 250 devices: the answer read,
// the sections rebuilt and the first frame painted, all on the main thread.
// Logos come from the picture cache, as they do after the first refresh.
// Target: 8 ms or less.

#include "WidgetBenchMain.h"
#include "core/Env.h"
#include "home/KivTerminalViewController.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kDevices = 250;

// Builds the router's answer once, outside the timed loop, and fills the picture cache on the way.
// The 250 devices share 20 logo addresses (i % 20), and each picture is stored under the address
// its entry carries.
QString answerText() {
    QImage logo(102, 48, QImage::Format_ARGB32);
    logo.fill(QColor(30, 155, 230));
    QJsonArray list;
    for (int i = 0; i < kDevices; ++i) {
        const QString url = QStringLiteral("http://192.168.10.1/logo/%1.png").arg(i % 20);
        platform::ImageCache::shared().storeImage(logo, url, {}, false);
        // 7919 shares no factor with 250, so the numbers 0 to 249 each come up once, in a shuffled
        // order: i = 1 gives 169, i = 2 gives 88. The names therefore arrive distinct and
        // unsorted.
        list.append(QJsonObject{{"name", QStringLiteral("Device %1").arg((i * 7919) % kDevices)},
                                {"mac", QStringLiteral("02:00:00:00:%1:%2")
                                            .arg(i / 256, 2, 16, QLatin1Char('0'))
                                            .arg(i % 256, 2, 16, QLatin1Char('0'))},
                                {"upload_speed", QString::number(i * 13)},
                                {"download_speed", QString::number(i * 97)},
                                {"can_internet", "0"},
                                {"can_store_public", "1"},
                                {"can_store_private", "0"},
                                {"ctype", i % 5 ? "5G" : "LAN"},
                                {"logo_path", url}});
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"error_code", "0"}, {"can_blacklist", "1"}, {"list", list}})
            .toJson(QJsonDocument::Compact));
}

void BM_DeviceListRefresh(benchmark::State& state) {
    // The second entry equals the mac of device 7 in answerText(), so one row of the list matches
    // the address stored here.
    Env::sharedEnv().updateObject(QStringLiteral("192.168.10.1:80"), QStringLiteral("sysentry"));
    Env::sharedEnv().updateObject(QStringLiteral("02:00:00:00:00:07"),
                                  QStringLiteral("terminal_mac"));
    const QString text = answerText();
    platform::Window window;
    auto* list = new KivTerminalViewController;
    window.setRootViewController(list);
    window.makeKeyAndVisible();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    // A first refresh before the loop, so that the timed ones replace a list already filled
    // instead of filling an empty one.
    list->parseRespResult(text);
    list->terminalTable->reloadData();
    for (auto _ : state) {
        list->parseRespResult(text);
        list->terminalTable->reloadData();
        // The painter lives to the end of the iteration, so ending the paint is part of the
        // measured time; the image itself is allocated outside the loop.
        QPainter p(&frame);
        window.render(&p);
        benchmark::DoNotOptimize(list->headViewArray.size());
    }
    state.counters["devices"] = double(list->terminalArray.size());
}

} // namespace

BENCHMARK(BM_DeviceListRefresh)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The run is looked up by its registered name; renaming the benchmark function means changing
    // this string too.
    return runWidgetBenchmarks(argc, argv, [](const std::vector<benchsummary::Run>& runs) {
        benchsummary::msAtMost(runs, "BM_DeviceListRefresh", "device list refresh, 250 devices", 8);
    });
}

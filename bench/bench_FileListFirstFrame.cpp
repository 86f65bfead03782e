// A folder listing of 10,000 entries, from the answer's arrival to the first
// painted frame of the folder browser: answer checks, unwrapping, reading the
// entries, the table reload and one paint of the window. Once for the local
// answer and once for the relay's compressed form. Targets: 150 ms or less for
// the local answer, 80 ms or less for the relay's.

#include "WidgetBenchMain.h"
#include "api/VuzAvuruzApi.h"
#include "core/RequestTag.h"
#include "platform/network/HttpRequest.h"
#include "platform/ui/Window.h"
#include "storage/FileMngVC.h"

#include <QApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

constexpr int kEntries = 10000;

QByteArray listing() {
    static const char* const kinds[] = {".jpg", ".mp3", ".pdf", ".txt", ".mp4", ".zip", ".doc"};
    QVariantList list;
    for (int i = 0; i < kEntries; ++i) {
        const bool folder = i % 10 == 0;
        const QString name = folder ? QStringLiteral("Folder %1").arg(i)
                                    : QStringLiteral("file-%1%2").arg(i).arg(kinds[i % 7]);
        list.append(QVariantMap{{"path", "/mnt/ridirur/Share/Big/" + name},
                                {"ctime", "2014-08-12 10:20:33"},
                                {"mtime", "2014-08-12 10:20:33"},
                                {"size", folder ? "-1" : QString::number(1000 + i * 37)},
                                {"isdir", folder ? "1" : "0"},
                                {"file_number", folder ? "12" : "0"}});
    }
    // No offset: every answer is a first page and replaces the list.
    return QJsonDocument::fromVariant(QVariantMap{{"error_code", "0"}, {"list", list}})
        .toJson(QJsonDocument::Compact);
}

QByteArray compressedRelayBody(const QByteArray& json) {
    const QByteArray text = json.toBase64();
    uLongf size = compressBound(uLong(text.size()));
    QByteArray zipped(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(zipped.data()), &size,
              reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()), 6);
    zipped.resize(qsizetype(size));
    return QJsonDocument::fromVariant(
               QVariantMap{{"error_code", "0"},
                           {"response", QString::fromLatin1(zipped.toBase64())}})
        .toJson(QJsonDocument::Compact);
}

void firstFrame(benchmark::State& state, bool relay) {
    platform::Window window;
    auto* browser = new FileMngVC;
    // No session: the browser's own first listing is not sent.
    browser->setFpathString(QStringLiteral("/mnt/ridirur/Share/Big"));
    window.setRootViewController(browser);
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();

    const QByteArray json = listing();
    platform::HttpRequest answer;
    answer.statusCode = 200;
    if (relay) {
        answer.tag = RequestTag::kFileList.relayed;
        answer.responseData = compressedRelayBody(json);
        answer.responseHeaders.append(qMakePair(QByteArray("X-encrypt"), QByteArray("false")));
    } else {
        answer.tag = RequestTag::kFileList.local;
        answer.responseData = json;
    }
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        browser->connectionSucessed(answer);
        QPainter p(&frame);
        window.render(&p);
    }
    if (browser->fileListArray().size() != kEntries)
        state.SkipWithError("the listing was not applied");
    state.counters["entries"] = double(browser->fileListArray().size());
    state.counters["answer_KB"] = double(answer.responseData.size()) / 1024.0;
}

void BM_FileListFirstFrameLocal(benchmark::State& state) {
    firstFrame(state, false);
}
void BM_FileListFirstFrameRelay(benchmark::State& state) {
    firstFrame(state, true);
}

} // namespace

BENCHMARK(BM_FileListFirstFrameLocal)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileListFirstFrameRelay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [](const std::vector<benchsummary::Run>& runs) {
        benchsummary::msAtMost(runs, "BM_FileListFirstFrameLocal/min_time:2.000",
                               "10,000-entry local listing to first frame", 150);
        benchsummary::msAtMost(runs, "BM_FileListFirstFrameRelay/min_time:2.000",
                               "10,000-entry relayed listing to first frame", 80);
    });
}

// The transfer list with 10,000 unfinished uploads: the time of one scrolling
// frame of its upload page (move the offset, fill the reused rows from the
// records, paint the window) at a few scroll speeds. Target: 8 ms or less.

#include "WidgetBenchMain.h"
#include "core/Env.h"
#include "platform/ui/Window.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileTransferVC.h"
#include "transfer/TransferState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

// A signed-in account with 10,000 uploads in every unfinished state listed
// (in memory only: no task, no database row).
bool fillStore() {
    static bool filled = false;
    if (filled)
        return true;
    Env& env = Env::sharedEnv();
    env.updateObject(QStringLiteral("bench"), QStringLiteral("current_login_account"));
    env.updateObject(QStringLiteral("AA:BB:CC:00:00:09"), QStringLiteral("discoveryRouter"));
    env.createUserFileDirectory();
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return false;
    static const char* const kinds[] = {".jpg", ".mp3", ".pdf", ".txt", ".mp4", ".zip", ".doc"};
    static const int states[] = {TransferState::Running, TransferState::Waiting,
                                 TransferState::Failed, TransferState::Paused};
    const QString folder = env.getUserDownloadFolderComponent();
    for (int i = 0; i < kRows; ++i) {
        const QString name = QStringLiteral("file-%1%2").arg(i).arg(kinds[i % 7]);
        const auto record = store->makeUploadFile(folder + u'/' + name, false,
                                                  QStringLiteral("/mnt/ridirur/Share/") + name);
        record->setFileSize(quint64(1000 + i) * 4096);
        record->setUploadedSize(quint64(i) * 1024);
        record->setFileStatus(states[i % 4]);
        store->addOrUpdateUploadingRecordToArray(record);
    }
    filled = true;
    return true;
}

// points: how far the content moves per frame.
void scroll(benchmark::State& state) {
    if (!fillStore()) {
        state.SkipWithError("no transfer store");
        return;
    }
    platform::Window window;
    KivFileTransferVC screen;
    // Shown without the appearance pass, which would queue the uploads.
    platform::addSubview(&window, screen.view());
    window.makeKeyAndVisible();
    screen.initScrollView();
    QCoreApplication::processEvents();
    platform::TableView* table = screen.uploadTableView();
    const double step = double(state.range(0));
    const double end = table->maximumContentOffset().y();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    double y = 0;
    for (auto _ : state) {
        y += step;
        if (y > end)
            y = 0;
        table->setContentOffset(QPointF(0, y));
        QPainter p(&frame);
        window.render(&p);
    }
    state.counters["rows"] = double(table->numberOfRows(0));
    state.counters["live_cells"] = table->liveCellCount();
}

void BM_TransferListScrollFrame(benchmark::State& state) {
    scroll(state);
}

} // namespace

BENCHMARK(BM_TransferListScrollFrame)->Arg(8)->Arg(52)->Arg(600)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [](const std::vector<benchsummary::Run>& runs) {
        benchsummary::framesAtMost(runs, "BM_TransferListScrollFrame", {"8", "52", "600"},
                                   "transfer list scroll frame", 8);
    });
}

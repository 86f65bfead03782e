// Scrolling a 10,000-row table: the time of one frame (move the offset, lay the
// rows out with cell reuse, paint the window) at a few scroll speeds. Target:
// 8 ms or less a frame, the budget of the lists built on this table (the
// transfer list's 10,000 rows).

#include "WidgetBenchMain.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace platform;

namespace {
constexpr int kRows = 10000;

class Rows : public TableViewDataSource {
public:
    int numberOfRows(TableView*, int) override { return kRows; }
    TableViewCell* cellForRow(TableView* table, const IndexPath& ip) override {
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("row"));
            cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        }
        cell->textLabel()->setText(QStringLiteral("Device %1").arg(ip.row));
        cell->detailTextLabel()->setText(QStringLiteral("192.168.1.%1").arg(ip.row % 250));
        return cell;
    }
};

struct Fixture {
    Rows rows;
    Window window;
    TableView* table = nullptr;
    Fixture() {
        table = new TableView(TableView::Style::Plain, &window);
        table->setDataSource(&rows);
        setFrame(table, QRectF(0, 0, kScreenWidth, kScreenHeight));
        window.makeKeyAndVisible();
        table->reloadData();
    }
};

// points: how far the content moves per frame.
void scroll(benchmark::State& state, bool paint) {
    Fixture f;
    const double step = double(state.range(0));
    const double end = f.table->maximumContentOffset().y();
    QImage frame(f.window.size(), QImage::Format_ARGB32_Premultiplied);
    double y = 0;
    for (auto _ : state) {
        y += step;
        if (y > end)
            y = 0;
        f.table->setContentOffset(QPointF(0, y));
        if (paint) {
            QPainter p(&frame);
            f.window.render(&p);
        }
        benchmark::DoNotOptimize(f.table->visibleCells().size());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["live_cells"] = f.table->liveCellCount();
}

void BM_TableScrollFrame(benchmark::State& state) {
    scroll(state, true);
}
void BM_TableScrollLayoutOnly(benchmark::State& state) {
    scroll(state, false);
}
} // namespace

BENCHMARK(BM_TableScrollFrame)->Arg(8)->Arg(44)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableScrollLayoutOnly)->Arg(8)->Arg(44)->Arg(600)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [](const std::vector<benchsummary::Run>& runs) {
        benchsummary::framesAtMost(runs, "BM_TableScrollFrame", {"8", "44", "600"},
                                   "table scroll frame", 8);
    });
}

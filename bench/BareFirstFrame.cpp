// The bare library's own start, for bench_ColdStart to measure the app
// against: a Qt window of the app's size that draws what the app's first
// frame needs of the library (a gradient and a line of bold text, as the
// launch screen's backdrop and the status bar's clock) and reports that frame
// the way the app does, then quits. Nothing of ours is linked.

#include "platform/ui/View.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

long residentKb() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long size = 0;
        if (std::fscanf(statm, "%ld %ld", &size, &pages) != 2)
            pages = 0;
        std::fclose(statm);
    }
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}

class Frame : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0.0, QColor(18, 178, 242));
        fill.setColorAt(1.0, QColor(0, 92, 170));
        p.fillRect(rect(), fill);
        QFont font = QApplication::font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, width(), 20), Qt::AlignCenter, QStringLiteral("09:41"));
        if (m_reported)
            return;
        m_reported = true;
        // Reported once the paint has been handled, as the app does.
        QTimer::singleShot(0, [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-frame realtime-ns=%lld rss-kb=%ld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                        residentKb());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Frame frame;
    frame.setFixedSize(int(platform::kScreenWidth), int(platform::kScreenHeight));
    frame.show();
    return QApplication::exec();
}

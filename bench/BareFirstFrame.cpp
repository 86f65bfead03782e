// The bare library's own start, for bench_ColdStart to measure the app
// against: a Qt window of the app's size that draws what the app's first
// frame needs of the library (a gradient and a line of bold text, as the
// launch screen's backdrop and the status bar's clock) and reports that frame
// the way the app does, then quits. Nothing of ours is linked.

#include "app/FirstFrameLine.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Frame : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QLinearGradient(0, 0, 0, height()));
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
            firstframe::printLine();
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

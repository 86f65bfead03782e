#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("VuzAvuruz");
    QLabel window("VuzAvuruz");
    window.setAlignment(Qt::AlignCenter);
    window.resize(320, 568);
    window.show();
    return app.exec();
}

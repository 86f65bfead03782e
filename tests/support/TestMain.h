#pragma once

#include <QApplication>
#include <QTest>

namespace vuztest {

// Gives the process its own empty app home (VUZ_HOME), the offscreen
// platform and a URL opener that launches nothing, before anything reads
// them; the folder is removed at exit.
void prepareEnvironment();

// Path of a file under tests/fixtures.
QString fixture(const QString& relative);

// Writes the file whole; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);

// Folder under the build tree where tests leave screenshots for people to look at.
QString screenshotDir();

// The libraries of the components loaded only when first used (web page,
// media player, PDF pages) that this process has mapped so far.
QStringList mappedHeavyLibraries();

} // namespace vuztest

#define VUZ_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char** argv) {                                                              \
        vuztest::prepareEnvironment();                                                             \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

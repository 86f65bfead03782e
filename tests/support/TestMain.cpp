/*
 * Prepares a test process through environment variables, which the test main sets before it
 * creates the QApplication, and helps tests with files and with checking which libraries are
 * loaded.
 */
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace vuztest {

void prepareEnvironment() {
    // Static, so that the folder outlives this call.
    static QTemporaryDir home(QDir::tempPath() + "/vuz-test-XXXXXX");
    qputenv("VUZ_HOME", home.path().toUtf8());
    // Opened URLs are only remembered: a test never launches a browser.
    qputenv("VUZ_URL_RECORD_ONLY", "1");
    // A platform already set by the caller is kept, so xcb still shows real windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString fixture(const QString& relative) {
#ifdef VUZ_SOURCE_DIR
    return QStringLiteral(VUZ_SOURCE_DIR) + "/tests/fixtures/" + relative;
#else
    return relative;
#endif
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString screenshotDir() {
#ifdef VUZ_BUILD_DIR
    QString dir = QStringLiteral(VUZ_BUILD_DIR) + "/screenshots";
#else
    QString dir = QDir::tempPath() + "/vuz-screenshots";
#endif
    QDir().mkpath(dir);
    return dir;
}

QStringList mappedHeavyLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Without the map the list is not empty, so a test expecting no libraries fails rather than
    // passing unchecked.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    const QByteArray text = maps.readAll();
    QStringList found;
    // Names match as substrings of the map, so a mapped libQt6PdfWidgets.so.6 also counts as
    // libQt6Pdf.
    for (const char* library : {"libQt6WebEngineCore", "libQt6Multimedia", "libQt6Pdf"})
        if (text.contains(library))
            found << QLatin1String(library);
    return found;
}

} // namespace vuztest

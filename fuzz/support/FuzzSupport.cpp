#include "support/FuzzSupport.h"

#include "core/WeLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir& home() {
    static QTemporaryDir dir;
    return dir;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!home().isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder for the app home\n");
        std::abort();
    }
    qputenv("VUZ_HOME", QFile::encodeName(home().path()));
    WeLog::setSink([](const QString&) {});
    qInstallMessageHandler(quiet);
    return 0;
}

namespace fuzz {

QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString scratchFile(const QByteArray& bytes) {
    const QString path = home().filePath(QStringLiteral("input"));
    // A new file each time: cutting an existing one short makes some file
    // systems (ext4) flush it to disk, which is slower than the decoder by far.
    QFile::remove(path);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly), "scratch file opens");
    require(file.write(bytes) == bytes.size(), "scratch file written");
    return path;
}

void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

} // namespace fuzz

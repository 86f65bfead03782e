/*
 * Prepares the process once, then hands the fuzz programs their input copies, a scratch file, a
 * property check and builders for relayed answers. libFuzzer calls LLVMFuzzerInitialize before the
 * first input, so the private home is in place by the time a decoder runs. Both the compressed and
 * the sealed builder go through relayEnvelope.
 */
#include "support/FuzzSupport.h"

#include "core/WeLog.h"
#include "core/crypto/AESCrypt.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <zlib.h>

namespace {

// Made on the first call and deleted by the static's destructor, which a normal exit runs and
// std::abort does not.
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
    // The QFile destructor closes and flushes the file on return, before the caller opens the
    // path.
    return path;
}

void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    // The abort is what makes libFuzzer report the current input as a crash.
    std::abort();
}

} // namespace fuzz

namespace fuzz {

QByteArray relayEnvelope(const QByteArray& response) {
    const QJsonObject outer{{QStringLiteral("error_code"), QStringLiteral("0")},
                            {QStringLiteral("response"), QString::fromLatin1(response)}};
    return QJsonDocument(outer).toJson(QJsonDocument::Compact);
}

QByteArray relayCompressed(const QByteArray& inner) {
    const QByteArray data = inner.toBase64();
    // size goes into compress as the buffer's capacity, the worst case for this length, and comes
    // back as the packed length, hence the truncate.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray packed(qsizetype(size), '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                 reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())) != Z_OK)
        return {};
    packed.truncate(qsizetype(size));
    return relayEnvelope(packed.toBase64());
}

QByteArray relaySealed(const QByteArray& inner, const QString& key) {
    // The envelope is enciphered whole, so a reader must decipher before there is JSON to parse.
    // Base64 inside keeps arbitrary bytes intact through the text conversions.
    return AESCrypt::encrypt(QString::fromUtf8(relayEnvelope(inner.toBase64())), key).toLatin1();
}

} // namespace fuzz

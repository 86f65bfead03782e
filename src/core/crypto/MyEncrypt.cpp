/*
 * Turns text into Base64 Triple-DES cipher text and back. A key text is first decoded to exactly
 * 24 bytes; then CBC and ECB alike run through one routine that drives the crypto library. A
 * refused key ends the text calls with null, while a failed cipher yields an empty byte array. The
 * only state kept here is the flag that limits the log to one message.
 */
#include "core/crypto/MyEncrypt.h"

#include "core/BuiltinSettings.h"
#include "core/WeLog.h"
#include "platform/system/CryptoLibrary.h"

#include <QStringDecoder>
#include <atomic>
#include <memory>

namespace {

constexpr int kKeyBytes = 24;
constexpr int kMinKeyMaterial = 12;
constexpr int kBlock = 8;

// The crypto library's calls; null, said once in the log, when it cannot be
// loaded: every cipher then fails.
const platform::CryptoLibrary* crypto() {
    QString error;
    const platform::CryptoLibrary* library = platform::CryptoLibrary::get(&error);
    static std::atomic<bool> told{false};
    // The library is tested first so that success does not use up the flag; exchange lets just one
    // of several failing threads log.
    if (!library && !told.exchange(true))
        WeLog::output(__FILE__, __LINE__, error);
    return library;
}

QByteArray runCipher(const platform::CryptoLibrary& c, const EVP_CIPHER* cipher,
                     const QByteArray& in, const QByteArray& key, const QByteArray& iv,
                     bool encrypt) {
    // The library takes key and vector as bare pointers without lengths, so wrong sizes must be
    // stopped here. An empty vector stands for a mode without one.
    if (!cipher || key.size() != kKeyBytes || (!iv.isEmpty() && iv.size() != kBlock))
        return QByteArray();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(c.cipherCtxFree)> ctx(c.cipherCtxNew(),
                                                                   c.cipherCtxFree);
    if (!ctx)
        return QByteArray();
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData());
    if (c.cipherInitEx(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1)
        return QByteArray();
    // With padding, 5 bytes encipher to 8 and 8 bytes to 16, since a full block gains a whole
    // block of padding.
    c.cipherCtxSetPadding(ctx.get(), 1);

    // Enciphering adds up to one block; deciphering never grows.
    QByteArray out(in.size() + kBlock, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int last = 0;
    // Empty input skips the update: enciphering still yields one block of padding, while
    // deciphering fails in the final call.
    if (!in.isEmpty() &&
        c.cipherUpdate(ctx.get(), o, &written,
                       reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1)
        return QByteArray();
    // The last block goes right behind the bytes already written. When deciphering, the padding is
    // checked here, which is where a wrong key usually shows.
    if (c.cipherFinalEx(ctx.get(), o + written, &last) != 1)
        return QByteArray();
    out.truncate(written + last);
    return out;
}

} // namespace

QByteArray MyEncrypt::keyFromKeyText(const QString& keyText) {
    const auto decoded =
        QByteArray::fromBase64Encoding(keyText.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return QByteArray();
    const QByteArray& k = decoded.decoded;
    if (k.size() >= kKeyBytes)
        return k.left(kKeyBytes);
    // 16 bytes gain their own first 8, so the third DES key equals the first; 12 bytes are simply
    // doubled.
    if (k.size() >= kMinKeyMaterial)
        return k + k.left(kKeyBytes - k.size());
    return QByteArray();
}

QByteArray MyEncrypt::tripleDesCbc(const QByteArray& in, const QByteArray& key24,
                                   const QByteArray& iv8, bool encrypt) {
    // runCipher accepts an empty vector for ECB, so CBC has to insist on 8 bytes itself.
    if (iv8.size() != kBlock)
        return QByteArray();
    const platform::CryptoLibrary* c = crypto();
    return c ? runCipher(*c, c->desEde3Cbc(), in, key24, iv8, encrypt) : QByteArray();
}

QByteArray MyEncrypt::tripleDesEcb(const QByteArray& in, const QByteArray& key24, bool encrypt) {
    const platform::CryptoLibrary* c = crypto();
    return c ? runCipher(*c, c->desEde3Ecb(), in, key24, QByteArray(), encrypt) : QByteArray();
}

QString MyEncrypt::utf8Text(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QStringLiteral("");
    // Stateless makes a sequence cut off at the end an error instead of holding it for a next
    // call. The error is asked for after the assignment, because that is when the decoding
    // happens.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    return text;
}

QString MyEncrypt::doEncrypt(const QString& plainText, const QString& keyText) const {
    const QByteArray key = keyFromKeyText(keyText);
    if (key.isEmpty())
        return QString();
    const QByteArray cipher =
        tripleDesCbc(plainText.toUtf8(), key, BuiltinSettings::cipherIv(), true);
    return QString::fromLatin1(cipher.toBase64());
}

QString MyEncrypt::doDecEncrypt(const QString& cipherText, const QString& keyText) const {
    const QByteArray key = keyFromKeyText(keyText);
    if (key.isEmpty())
        return QString();
    const auto decoded = QByteArray::fromBase64Encoding(cipherText.toUtf8(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return QStringLiteral("");
    return utf8Text(tripleDesCbc(decoded.decoded, key, BuiltinSettings::cipherIv(), false));
}

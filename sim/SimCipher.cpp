/*
 * Seals and opens messages through one OpenSSL routine, run(), whose flag picks the direction.
 * Both ways first turn a key text, given or built in, into 24 key bytes. A key text that is too
 * short becomes an empty key, which run() refuses, so seal() and open() need no check of their
 * own.
 */
#include "sim/SimCipher.h"

#include <openssl/evp.h>

#include <memory>

namespace sim {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<QByteArray> run(bool encrypt, const QByteArray& key, const QByteArray& iv,
                              const QByteArray& input) {
    // OpenSSL gets bare pointers and reads 24 and 8 bytes whatever the arrays hold, so the sizes
    // must be right before the call.
    if (key.size() != 24 || iv.size() != 8)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr,
                          reinterpret_cast<const unsigned char*>(key.constData()),
                          reinterpret_cast<const unsigned char*>(iv.constData()),
                          encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 8 bytes, so 16 spare ones are enough.
    QByteArray out(input.size() + 16, '\0');
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1)
        return std::nullopt;
    // Encrypting writes the padded last block here; decrypting checks the padding, which is where
    // a wrong key usually shows.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                           &tail) != 1)
        return std::nullopt;
    // 10 plain bytes give 8 from the update and 8 from the final step, so 26 bytes shrink to 16.
    out.resize(written + tail);
    return out;
}

} // namespace

SimCipher::SimCipher(QByteArray keyString, QByteArray iv)
    : keyString_(std::move(keyString))
    , iv_(std::move(iv)) {}

QString SimCipher::builtinKeyText() const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(keyString_.constData(), size_t(keyString_.size()), digest, &length, EVP_md5(),
               nullptr);
    // The hex characters themselves, not the digest bytes, serve as key material.
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
    return QString::fromLatin1(hex.left(16).toBase64());
}

QByteArray SimCipher::keyFromText(const QString& keyText) {
    const QByteArray material = QByteArray::fromBase64(keyText.toUtf8());
    const int n = int(material.size());
    if (n >= 24)
        return material.left(24);
    // The first bytes are repeated to fill up: 16 bytes gain their first 8. Below 12 there would
    // be too few to repeat.
    if (n >= 12)
        return material + material.left(24 - n);
    return QByteArray();
}

QByteArray SimCipher::seal(const QByteArray& plain, const QString& keyText) const {
    const QByteArray key = keyFromText(keyText.isEmpty() ? builtinKeyText() : keyText);
    const auto sealed = run(true, key, iv_, plain);
    return sealed ? sealed->toBase64() : QByteArray();
}

std::optional<QByteArray> SimCipher::open(const QByteArray& base64, const QString& keyText) const {
    const QByteArray key = keyFromText(keyText.isEmpty() ? builtinKeyText() : keyText);
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed());
    if (!decoded)
        return std::nullopt;
    return run(false, key, iv_, *decoded);
}

} // namespace sim

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace sim {

// The cloud's side of the transport cipher: Triple-DES (three keys) in CBC mode
// with PKCS7 padding and a fixed vector; cipher text travels as Base64. Written
// straight on OpenSSL, apart from the app's own code, so that a fault on either
// side shows up as a failed exchange.
class SimCipher {
public:
    // keyString: the built-in key string; iv: the 8-byte vector.
    SimCipher(QByteArray keyString, QByteArray iv);

    // The key text used when none is given: Base64 of the first 16 characters of
    // the lower-case hex MD5 of the built-in key string.
    QString builtinKeyText() const;

    // Base64 cipher text of the plain bytes; an empty keyText means the built-in one.
    // Empty when the key text gives no usable key.
    QByteArray seal(const QByteArray& plain, const QString& keyText = QString()) const;
    // Plain bytes of a Base64 cipher text; nothing when it does not open.
    std::optional<QByteArray> open(const QByteArray& base64,
                                   const QString& keyText = QString()) const;

    // 24 key bytes from a key text; empty when it holds fewer than 12 bytes.
    static QByteArray keyFromText(const QString& keyText);

private:
    QByteArray keyString_;
    QByteArray iv_;
};

} // namespace sim

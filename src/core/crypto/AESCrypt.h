#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The transport cipher of the relay and the cloud account service (Triple-DES,
// CBC, PKCS7, Base64 on the wire; the name is historical) and the two helpers
// that unwrap relay answers. Stateless: callable from any thread at once.
class AESCrypt {
public:
    AESCrypt() = delete;

    // A null or empty key text means the built-in key text.
    // Base64 cipher text; null when the key text yields no key.
    static QString encrypt(const QString& text, const QString& key = QString());
    // Plain text; null when the key text yields no key or the result is not
    // UTF-8; "" when the cipher text cannot be deciphered.
    static QString decrypt(const QString& text, const QString& key = QString());

    // {"error_code", "response"} of a relay answer object with "response"
    // turned from Base64 into text; each key present only when its value is.
    // An empty object for an empty object.
    static QVariantMap decryptResp(const QVariantMap& resp);

    // Inflates zlib-format data. The input itself when it is empty; null when it
    // is not one complete zlib stream or inflates to more than maxOutput bytes.
    static constexpr qsizetype kMaxInflatedBytes = qsizetype(64) * 1024 * 1024;
    static QByteArray zlibDecompressed(const QByteArray& data,
                                       qsizetype maxOutput = kMaxInflatedBytes);

    // Base64 of the first 16 characters of the MD5 hex of the built-in key
    // string; rebuilt on every call, never stored.
    static QString builtinKeyText();
};

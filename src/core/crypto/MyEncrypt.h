#pragma once

#include <QByteArray>
#include <QString>

// The Triple-DES worker behind AESCrypt. Stateless: a fresh instance serves one
// call, and the static helpers share nothing, so any thread may use it.
class MyEncrypt {
public:
    // Base64 of the CBC cipher text of the UTF-8 plain text under the key
    // text and the built-in vector. Null when the key text yields no key; ""
    // when the cipher fails.
    QString doEncrypt(const QString& plainText, const QString& keyText) const;
    // The UTF-8 plain text of Base64 cipher text. Null when the key text yields
    // no key or the deciphered bytes are not UTF-8; "" when the cipher fails
    // (damaged or cut cipher text, wrong key, bad Base64).
    QString doDecEncrypt(const QString& cipherText, const QString& keyText) const;

    // The 24-byte key of a Base64 key text: the first 24 decoded bytes, or for
    // 12 to 23 bytes K, K followed by its own first 24 - |K| bytes. Empty when
    // the text decodes to fewer than 12 bytes (or is not Base64): such a key is
    // refused rather than padded.
    static QByteArray keyFromKeyText(const QString& keyText);

    // Raw des-ede3 with PKCS7 padding. The bytes the cipher wrote, or empty when
    // it failed (nothing of a failed call is returned).
    static QByteArray tripleDesCbc(const QByteArray& in, const QByteArray& key24,
                                   const QByteArray& iv8, bool encrypt);
    static QByteArray tripleDesEcb(const QByteArray& in, const QByteArray& key24, bool encrypt);

    // Bytes read as UTF-8: null when they are not valid UTF-8, "" (not null)
    // for no bytes.
    static QString utf8Text(const QByteArray& bytes);
};

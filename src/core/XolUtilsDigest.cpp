/*
 * Text helpers for digests, URL parameters, substring tests and Triple-DES. They keep no state and
 * work on the UTF-8 bytes of their input where bytes are needed. setURL relies on urlEncodedString
 * for the value, while the cipher work itself is done by MyEncrypt.
 */
#include "core/XolUtils.h"

#include "core/crypto/MyEncrypt.h"

#include <QCryptographicHash>

QString XolUtils::calcMD5forString(const QString& text) {
    // Hashing zero bytes would also yield a digest, so empty text has to be caught here to give
    // null.
    if (text.isEmpty())
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString XolUtils::urlEncodedString(const QString& text) {
    if (text.isEmpty())
        return text;
    // The default exclusions of toPercentEncoding are exactly the unreserved set.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString XolUtils::setURL(const QString& url, const QString& name, const QString& value) {
    if (url.isEmpty() || name.isEmpty())
        return url;
    const QString pair = name + u'=' + urlEncodedString(value);

    const qsizetype question = url.indexOf(u'?');
    if (question < 0)
        return url + u'?' + pair;
    // "p?" already ends in the separator, so "a=9" is added directly and gives "p?a=9".
    if (question == url.size() - 1)
        return url + pair;

    // Only an occurrence right after "?" or "&" is the parameter itself;
    // "xios=" must not be taken for "ios=".
    const QString needle = name + u'=';
    qsizetype at = url.indexOf(needle);
    while (at >= 0) {
        if (at > 0 && (url.at(at - 1) == u'?' || url.at(at - 1) == u'&'))
            break;
        // In "p?xios=1&ios=2" the match at 3 follows an "x", so the search resumes at 7 and finds
        // the parameter at 9.
        at = url.indexOf(needle, at + needle.size());
    }
    if (at < 0)
        return url.endsWith(u'&') ? url + pair : url + u'&' + pair;

    // Replacing a with 9 in "p?a=1&b=2" finds the "&" at 5; the result is "p?" + "a=9" + "&b=2".
    // Without a later "&" the old value ran to the end and nothing follows.
    const qsizetype end = url.indexOf(u'&', at + needle.size());
    return url.left(at) + pair + (end < 0 ? QString() : url.mid(end));
}

bool XolUtils::isContainsString(const QString& text, const QString& sub) {
    if (text.isNull())
        return true;
    if (sub.isEmpty())
        return false;
    return text.contains(sub, Qt::CaseSensitive);
}

QString XolUtils::TripleDES(const QString& text, int encryptOrDecrypt, const QString& key) {
    const QByteArray keyBytes = key.toUtf8();
    // Measured in bytes, not characters: eight characters of three bytes each are enough.
    if (keyBytes.size() < 24)
        return QString();
    const QByteArray k = keyBytes.left(24);
    if (encryptOrDecrypt == 1) {
        const auto cipher =
            QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        // Text that is not strict Base64 reaches the cipher as no bytes.
        const QByteArray plain = MyEncrypt::tripleDesEcb(
            cipher.decodingStatus == QByteArray::Base64DecodingStatus::Ok ? cipher.decoded
                                                                          : QByteArray(),
            k, false);
        return MyEncrypt::utf8Text(plain);
    }
    return QString::fromLatin1(MyEncrypt::tripleDesEcb(text.toUtf8(), k, true).toBase64());
}

/*
 * Seals and opens the text exchanged with the relay and the cloud, and unpacks what the relay
 * sends back. Both cipher directions swap an empty key for the built-in key text and leave the
 * work to a fresh MyEncrypt. The unpacking helpers stop at the first bad step and hand back what
 * is known so far, or null.
 */
#include "core/crypto/AESCrypt.h"

#include "core/BuiltinSettings.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "core/crypto/MyEncrypt.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace {

QString resolvedKey(const QString& key) {
    return key.isEmpty() ? AESCrypt::builtinKeyText() : key;
}

} // namespace

QString AESCrypt::builtinKeyText() {
    const QString digest =
        XolUtils::calcMD5forString(QString::fromLatin1(BuiltinSettings::cipherKeyString()));
    // 16 characters become 24 Base64 characters, which decode to 16 bytes again;
    // MyEncrypt::keyFromKeyText then repeats the first 8 to reach 24.
    return QString::fromLatin1(digest.left(16).toLatin1().toBase64());
}

QString AESCrypt::encrypt(const QString& text, const QString& key) {
    // The status poll runs every few seconds; its body is left out of the log.
    if (!text.isNull() && !text.contains(QLatin1String("router_status")))
        WELOG("post json: %1", WeLog::maskAnswer(text));
    return MyEncrypt().doEncrypt(text, resolvedKey(key));
}

QString AESCrypt::decrypt(const QString& text, const QString& key) {
    return MyEncrypt().doDecEncrypt(text, resolvedKey(key));
}

QVariantMap AESCrypt::decryptResp(const QVariantMap& resp) {
    QVariantMap out;
    const QVariant code = resp.value(QStringLiteral("error_code"));
    if (code.isValid())
        out.insert(QStringLiteral("error_code"), code);

    const QVariant response = resp.value(QStringLiteral("response"));
    if (response.metaType().id() != QMetaType::QString)
        return out;
    const auto decoded = QByteArray::fromBase64Encoding(response.toString().toUtf8(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return out;
    // No bytes give "", not null, so an empty response still gets its key; only invalid UTF-8
    // drops it.
    const QString text = MyEncrypt::utf8Text(decoded.decoded);
    if (text.isNull())
        return out;
    if (!text.contains(QLatin1String("sleep_status")))
        WeLog::writeSystemLog(QStringLiteral("receive json remote decrypt: ") +
                              WeLog::maskAnswer(text));
    out.insert(QStringLiteral("response"), text);
    return out;
}

QByteArray AESCrypt::zlibDecompressed(const QByteArray& data, qsizetype maxOutput) {
    if (data.isEmpty())
        return data;
    // zlib counts input in a 32-bit uInt, so a longer input would be cut by the cast below.
    if (data.size() > qsizetype(UINT_MAX) || maxOutput < 0)
        return QByteArray();

    z_stream zs{};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    if (inflateInit(&zs) != Z_OK)
        return QByteArray();

    // One byte beyond the cap tells "exactly at the cap" from "over it". The
    // buffer doubles when full, so large outputs cost few reallocations.
    const qsizetype limit = maxOutput + 1;
    const qsizetype chunkMax = qsizetype(UINT_MAX);
    QByteArray out;
    // 1000 bytes of input start with room for 1500, or for the limit if that is less.
    out.resize(std::clamp<qsizetype>(data.size() + data.size() / 2, 1, limit));
    qsizetype produced = 0;
    int ret = Z_OK;
    bool overCap = false;
    while (true) {
        if (produced == out.size()) {
            if (out.size() >= limit) {
                overCap = true;
                break;
            }
            out.resize(std::min(out.size() * 2, limit));
        }
        const qsizetype room = std::min(out.size() - produced, chunkMax);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = uInt(room);
        // Input that is cut short ends the loop too: with nothing left to read, inflate stops
        // returning Z_OK.
        ret = inflate(&zs, Z_SYNC_FLUSH);
        produced += room - qsizetype(zs.avail_out);
        if (ret == Z_STREAM_END || ret != Z_OK)
            break;
    }
    // Runs on every way out of the loop, before the result is judged, so zlib's state is freed on
    // failure too.
    const bool closed = inflateEnd(&zs) == Z_OK;
    if (overCap || ret != Z_STREAM_END || !closed || produced > maxOutput)
        return QByteArray();
    out.truncate(produced);
    // Null means failure, so a stream that inflates to nothing must come back as "".
    if (out.isNull())
        return QByteArray("", 0);
    return out;
}

/*
 * Decides which QVariant trees count as plain data, writes them as CBOR, and reads them back from
 * CBOR or from QVariant's QDataStream layout. Writing checks the whole tree first and only then
 * encodes it, so the encoder needs no failure path. Each read call makes its own reader, which
 * walks the input recursively and holds values, nesting depth and bytes against the caller's
 * limits. A violation comes back as an empty optional that passes up through the levels, so a
 * caller gets a whole value or none, and a failed stream read also leaves its QDataStream in a
 * failed state.
 */
#include "platform/data/PlainData.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QDataStream>
#include <QDateTime>
#include <QFloat16>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>
#include <limits>

namespace platform {

namespace {

// Date-times are kept as ISO 8601 text, which holds only the years 0 to 9999:
// one is plain data only when that text reads back, so that nothing is read or
// stored that the next start could not read again.
bool isWritableDateTime(const QDateTime& when) {
    return when.isValid() &&
           QDateTime::fromString(when.toString(Qt::ISODateWithMs), Qt::ISODateWithMs).isValid();
}

// depth is the number of containers around the value. A container needs a depth below maxDepth
// even when it is empty, while a scalar may sit at maxDepth itself: with maxDepth 1, [1] passes
// and [[1]] fails at the inner list.
bool isPlainAt(const QVariant& value, int depth, int maxDepth) {
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    case QMetaType::QDateTime:
        return isWritableDateTime(value.toDateTime());
    case QMetaType::QStringList:
        return depth < maxDepth;
    case QMetaType::QVariantList: {
        if (depth >= maxDepth)
            return false;
        const QVariantList list = value.toList();
        for (const QVariant& item : list) {
            if (!isPlainAt(item, depth + 1, maxDepth))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        if (depth >= maxDepth)
            return false;
        const QVariantMap map = value.toMap();
        for (const QVariant& item : map) {
            if (!isPlainAt(item, depth + 1, maxDepth))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

void writeCbor(QCborStreamWriter& out, const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        out.append(nullptr);
        break;
    case QMetaType::Bool:
        out.append(value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        // CBOR does not record the width of the C++ type, so a qlonglong 5 is read back as an int
        // by fromInteger().
        out.append(qint64(value.toLongLong()));
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out.append(quint64(value.toULongLong()));
        break;
    case QMetaType::Float:
        out.append(value.toFloat());
        break;
    case QMetaType::Double:
        out.append(value.toDouble());
        break;
    case QMetaType::QString:
        out.append(value.toString());
        break;
    case QMetaType::QByteArray:
        out.append(value.toByteArray());
        break;
    case QMetaType::QDateTime:
        // A tag applies to the item that comes right after it, so nothing may be written between
        // these two lines.
        out.append(QCborKnownTags::DateTimeString);
        out.append(value.toDateTime().toString(Qt::ISODateWithMs));
        break;
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        out.startArray(quint64(list.size()));
        for (const QString& item : list)
            out.append(item);
        out.endArray();
        break;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out.startArray(quint64(list.size()));
        for (const QVariant& item : list)
            writeCbor(out, item);
        out.endArray();
        break;
    }
    default: { // maps; isPlain() let nothing else through
        const QVariantMap map = value.toMap();
        out.startMap(quint64(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out.append(it.key());
            writeCbor(out, it.value());
        }
        out.endMap();
        break;
    }
    }
}

// Picks int where the number fits: 2147483647 stays an int, 2147483648 becomes a qlonglong.
QVariant fromInteger(qint64 n) {
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        return QVariant(int(n));
    return QVariant(qlonglong(n));
}

// Reads one CBOR item for one call; m_values adds up over the whole tree, so an instance serves a
// single readAll(). An empty optional means failure, whereas a CBOR null is a present value that
// holds nullptr.
class CborReader {
public:
    CborReader(const QByteArray& bytes, const PlainData::Limits& limits)
        : m_bytes(bytes)
        , m_in(bytes)
        , m_limits(limits) {}

    std::optional<QVariant> readAll() {
        if (m_bytes.size() > m_limits.maxBytes)
            return std::nullopt;
        std::optional<QVariant> value = read(0);
        // The item must also use up the input. The bytes 01 02 hold a complete 1, yet the reader
        // then stands at offset 1 of 2, so they are refused.
        if (!value || m_in.lastError() != QCborError::NoError ||
            m_in.currentOffset() != m_bytes.size())
            return std::nullopt;
        return value;
    }

private:
    qint64 remaining() const { return m_bytes.size() - m_in.currentOffset(); }

    // Map keys are charged too: {"a":1} costs three, for the map, the key and the number.
    bool count() { return ++m_values <= m_limits.maxValues; }

    // A text or byte string, chunk by chunk; no chunk may claim more than
    // what is left of the input, so nothing is allocated beyond it.
    std::optional<QByteArray> readStringBytes() {
        QByteArray out("");
        for (;;) {
            const qsizetype chunk = m_in.currentStringChunkSize();
            if (chunk < 0) {
                // No more chunks, or an error: the reader tells which.
                auto end = m_in.readStringChunk(nullptr, 0);
                if (end.status == QCborStreamReader::EndOfString)
                    return out;
                return std::nullopt;
            }
            // The sum covers chunks already taken, so a string split into many pieces meets the
            // same maxBytes as one sent whole.
            if (chunk > remaining() || out.size() + chunk > m_limits.maxBytes)
                return std::nullopt;
            const qsizetype at = out.size();
            out.resize(at + chunk);
            auto r = m_in.readStringChunk(out.data() + at, chunk);
            if (r.status == QCborStreamReader::Error || r.data != chunk)
                return std::nullopt;
            if (r.status == QCborStreamReader::EndOfString)
                return out;
        }
    }

    // Also serves map keys and the text behind a date-time tag, so a key that is a number, for
    // example, fails the read here.
    std::optional<QString> readText() {
        if (!m_in.isString())
            return std::nullopt;
        const auto utf8 = readStringBytes();
        if (!utf8)
            return std::nullopt;
        // An empty text stays a value, distinct from no value.
        if (utf8->isEmpty())
            return QStringLiteral("");
        // A text may begin with U+FEFF like with any other character: it is
        // kept, not taken for a byte order mark.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return QString(decode(*utf8));
    }

    std::optional<QVariant> read(int depth) {
        // Charged before the type is looked at, so containers count as well as their contents. A
        // tagged date-time counts once, since its text goes through readText() and not through
        // read().
        if (!count())
            return std::nullopt;
        switch (m_in.type()) {
        case QCborStreamReader::UnsignedInteger: {
            // The number is taken before next(), which moves the reader on to the following item;
            // the other cases that call next() keep this order.
            const quint64 n = m_in.toUnsignedInteger();
            m_in.next();
            // From 2^63 upwards a qint64 would overflow, so such numbers stay unsigned.
            if (n > quint64(std::numeric_limits<qint64>::max()))
                return QVariant(qulonglong(n));
            return fromInteger(qint64(n));
        }
        case QCborStreamReader::NegativeInteger: {
            // The reader gives the value's magnitude: 1 for -1.
            const quint64 magnitude = quint64(m_in.toNegativeInteger());
            m_in.next();
            constexpr quint64 kLowest = quint64(std::numeric_limits<qint64>::max()) + 1;
            // CBOR reaches down to -2^64, whose magnitude wraps to 0 in 64 bits. Below -2^63 there
            // is no qint64 for the value, so both cases are refused.
            if (magnitude == 0 || magnitude > kLowest)
                return std::nullopt;
            // 2^63 does not fit a qint64 and cannot be negated there, so the lowest value is given
            // directly.
            return fromInteger(magnitude == kLowest ? std::numeric_limits<qint64>::min()
                                                    : -qint64(magnitude));
        }
        case QCborStreamReader::ByteArray: {
            const auto b = readStringBytes();
            return b ? std::optional<QVariant>(QVariant(*b)) : std::nullopt;
        }
        case QCborStreamReader::String: {
            const auto t = readText();
            return t ? std::optional<QVariant>(QVariant(*t)) : std::nullopt;
        }
        case QCborStreamReader::SimpleType: {
            const QCborSimpleType s = m_in.toSimpleType();
            m_in.next();
            if (s == QCborSimpleType::False || s == QCborSimpleType::True)
                return QVariant(s == QCborSimpleType::True);
            if (s == QCborSimpleType::Null)
                return QVariant::fromValue(nullptr);
            return std::nullopt;
        }
        case QCborStreamReader::Float16: {
            // Each half-precision number has an exact float, so the widening loses nothing;
            // written again, it goes out as a full float.
            const float f = float(m_in.toFloat16());
            m_in.next();
            return QVariant(f);
        }
        case QCborStreamReader::Float: {
            const float f = m_in.toFloat();
            m_in.next();
            return QVariant(f);
        }
        case QCborStreamReader::Double: {
            const double d = m_in.toDouble();
            m_in.next();
            return QVariant(d);
        }
        case QCborStreamReader::Tag: {
            if (m_in.toTag() != QCborTag(QCborKnownTags::DateTimeString))
                return std::nullopt;
            m_in.next();
            const auto text = readText();
            if (!text)
                return std::nullopt;
            const QDateTime when = QDateTime::fromString(*text, Qt::ISODateWithMs);
            if (!when.isValid())
                return std::nullopt;
            return QVariant(when);
        }
        case QCborStreamReader::Array:
            return readArray(depth);
        case QCborStreamReader::Map:
            return readMap(depth);
        default:
            return std::nullopt;
        }
    }

    std::optional<QVariant> readArray(int depth) {
        if (depth >= m_limits.maxDepth)
            return std::nullopt;
        // Every item takes at least one byte of input.
        if (m_in.isLengthKnown() && m_in.length() > quint64(remaining()))
            return std::nullopt;
        if (!m_in.enterContainer())
            return std::nullopt;
        QVariantList items;
        bool allTexts = true;
        // An array of unknown length passes the check above unmeasured; each read() charges
        // maxValues, which bounds it here.
        while (m_in.lastError() == QCborError::NoError && m_in.hasNext()) {
            auto item = read(depth + 1);
            if (!item)
                return std::nullopt;
            allTexts = allTexts && item->metaType().id() == QMetaType::QString;
            items.append(std::move(*item));
        }
        // Leaving the container moves the reader behind it, which the next item of the enclosing
        // one and the offset check in readAll() depend on.
        if (m_in.lastError() != QCborError::NoError || !m_in.leaveContainer())
            return std::nullopt;
        // allTexts starts true, so an empty array becomes an empty QStringList as well, even if it
        // was written from a QVariantList. ["a", 1] stays a QVariantList.
        if (allTexts) {
            QStringList texts;
            texts.reserve(items.size());
            for (const QVariant& item : std::as_const(items))
                texts.append(item.toString());
            return QVariant(texts);
        }
        return QVariant(items);
    }

    std::optional<QVariant> readMap(int depth) {
        if (depth >= m_limits.maxDepth)
            return std::nullopt;
        // Every entry takes at least two bytes of input.
        if (m_in.isLengthKnown() && m_in.length() > quint64(remaining()) / 2)
            return std::nullopt;
        if (!m_in.enterContainer())
            return std::nullopt;
        QVariantMap map;
        while (m_in.lastError() == QCborError::NoError && m_in.hasNext()) {
            if (!count())
                return std::nullopt;
            const auto key = readText();
            if (!key)
                return std::nullopt;
            auto value = read(depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated key replaces the earlier entry: {"a":1, "a":2} gives a map with 2 alone.
            map.insert(*key, std::move(*value));
        }
        if (m_in.lastError() != QCborError::NoError || !m_in.leaveContainer())
            return std::nullopt;
        return QVariant(map);
    }

    const QByteArray& m_bytes;
    QCborStreamReader m_in;
    const PlainData::Limits m_limits;
    qint64 m_values = 0;
};

// The older stream layout of QVariant: a type id, a null flag, then the value
// in QDataStream's own form. Only plain types are accepted.
class StreamReader {
public:
    StreamReader(QDataStream& in, const PlainData::Limits& limits)
        : m_in(in)
        , m_limits(limits) {}

    std::optional<QVariant> variant(int depth) {
        quint32 type = 0;
        qint8 isNull = 0;
        // The type id and the flag come first, 5 bytes together. The flag is read to move past it
        // and does not affect the result.
        if (!count() || !primitive(type, 4) || !primitive(isNull, 1))
            return std::nullopt;
        switch (type) {
        case QMetaType::Nullptr:
            return QVariant::fromValue(nullptr);
        case QMetaType::Bool: {
            qint8 b = 0;
            return primitive(b, 1) ? std::optional<QVariant>(QVariant(b != 0)) : std::nullopt;
        }
        case QMetaType::Int:
            return number<qint32>(4);
        case QMetaType::UInt:
            return number<quint32>(4);
        case QMetaType::LongLong:
            return number<qint64>(8);
        case QMetaType::ULongLong:
            return number<quint64>(8);
        case QMetaType::Double:
            return number<double>(floatSize());
        case QMetaType::Float:
            return number<float>(floatSize());
        case QMetaType::QString: {
            const auto s = string();
            return s ? std::optional<QVariant>(QVariant(*s)) : std::nullopt;
        }
        case QMetaType::QByteArray: {
            const auto b = byteArray();
            return b ? std::optional<QVariant>(QVariant(*b)) : std::nullopt;
        }
        case QMetaType::QStringList:
            return stringList(depth);
        case QMetaType::QDateTime: {
            const auto when = dateTime();
            // A null date gets through date() and dateTime() but gives an invalid QDateTime, which
            // fails here.
            if (!when || !isWritableDateTime(*when))
                return std::nullopt;
            return QVariant(*when);
        }
        case QMetaType::QVariantList:
            return list(depth);
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            auto m = map(depth);
            return m ? std::optional<QVariant>(QVariant(*m)) : std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }

    // Serves two entries: variant() after it has read a type id, and readStreamVariantMap(), whose
    // stream starts directly with the entry count. In the second case the outer map itself is not
    // charged to maxValues.
    std::optional<QVariantMap> map(int depth) {
        if (depth >= m_limits.maxDepth)
            return std::nullopt;
        quint32 n = 0;
        // A key and a value take at least 4 + 5 bytes.
        if (!primitive(n, 4) || !countFits(n, 9))
            return std::nullopt;
        QVariantMap out;
        for (quint32 i = 0; i < n; ++i) {
            if (!count())
                return std::nullopt;
            const auto key = string();
            if (!key)
                return std::nullopt;
            auto value = variant(depth + 1);
            if (!value)
                return std::nullopt;
            out.insert(*key, std::move(*value));
        }
        return out;
    }

    void markCorrupt() {
        // setStatus() keeps an earlier failure (such as running out of data).
        m_in.setStatus(QDataStream::ReadCorruptData);
    }

private:
    bool count() { return ++m_values <= m_limits.maxValues; }

    // Charges bytes before they are read, so raw() refuses an oversized length before it
    // allocates.
    bool take(qint64 n) {
        m_consumed += n;
        return m_consumed <= m_limits.maxBytes;
    }

    // Whether n items of at least minBytes each can still follow.
    bool countFits(quint32 n, qint64 minBytes) {
        // With maxValues 100 and 40 already charged, a count of 61 is refused before the first
        // item is read.
        if (qint64(n) > m_limits.maxValues - m_values)
            return false;
        if (qint64(n) * minBytes > m_limits.maxBytes - m_consumed)
            return false;
        // A sequential device may still receive more than it holds now, so its bytesAvailable()
        // proves nothing; the two limits above still apply.
        const QIODevice* device = m_in.device();
        if (device && !device->isSequential() && qint64(n) * minBytes > device->bytesAvailable())
            return false;
        return true;
    }

    // With double precision set, a stream stores a float in 8 bytes too, and with single precision
    // a double in 4, so the type's own size would charge wrongly.
    int floatSize() const {
        return m_in.floatingPointPrecision() == QDataStream::DoublePrecision ? 8 : 4;
    }

    // size must match what operator>> consumes for T, since only the charge uses it.
    template <typename T> bool primitive(T& out, int size) {
        if (!take(size))
            return false;
        m_in >> out;
        return m_in.status() == QDataStream::Ok;
    }

    template <typename T> std::optional<QVariant> number(int size) {
        T n{};
        if (!primitive(n, size))
            return std::nullopt;
        return QVariant::fromValue(n);
    }

    // Raw bytes in slices, so that a length that claims more than the stream
    // holds costs no more memory than the stream's real content.
    std::optional<QByteArray> raw(quint32 length) {
        if (!take(length))
            return std::nullopt;
        constexpr qsizetype kSlice = 64 * 1024;
        QByteArray out;
        qsizetype left = qsizetype(length);
        while (left > 0) {
            const qsizetype slice = std::min(left, kSlice);
            const qsizetype at = out.size();
            out.resize(at + slice);
            if (m_in.readRawData(out.data() + at, int(slice)) != slice) {
                // readRawData() leaves the status alone. Setting it here first lets the caller see
                // that the data ran out, because markCorrupt() does not replace it.
                m_in.setStatus(QDataStream::ReadPastEnd);
                return std::nullopt;
            }
            left -= slice;
        }
        return out;
    }

    std::optional<QString> string() {
        quint32 length = 0;
        if (!primitive(length, 4))
            return std::nullopt;
        // The length counts bytes. 0xffffffff marks a null string, while 0 is an empty one, and
        // the two stay distinct.
        if (length == 0xffffffffu)
            return QString();
        // A UTF-16 unit takes two bytes, so an odd length cannot be a text.
        if (length % 2 != 0)
            return std::nullopt;
        if (length == 0)
            return QStringLiteral("");
        const auto bytes = raw(length);
        if (!bytes)
            return std::nullopt;
        QString out(bytes->size() / 2, Qt::Uninitialized);
        const auto* src = reinterpret_cast<const uchar*>(bytes->constData());
        // Raw bytes keep the stream's order: 00 41 is the letter A in big-endian and U+4100 in
        // little-endian.
        const bool big = m_in.byteOrder() == QDataStream::BigEndian;
        for (qsizetype i = 0; i < out.size(); ++i) {
            const uchar* p = src + 2 * i;
            out[i] = QChar(big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p));
        }
        return out;
    }

    std::optional<QByteArray> byteArray() {
        quint32 length = 0;
        if (!primitive(length, 4))
            return std::nullopt;
        if (length == 0xffffffffu)
            return QByteArray();
        auto bytes = raw(length);
        // raw(0) never enters its loop and returns a null array; this turns it into an empty one,
        // since null has its own marker above.
        if (bytes && bytes->isNull())
            bytes = QByteArray("");
        return bytes;
    }

    std::optional<QVariant> stringList(int depth) {
        if (depth >= m_limits.maxDepth)
            return std::nullopt;
        quint32 n = 0;
        if (!primitive(n, 4) || !countFits(n, 4))
            return std::nullopt;
        QStringList out;
        for (quint32 i = 0; i < n; ++i) {
            if (!count())
                return std::nullopt;
            auto s = string();
            if (!s)
                return std::nullopt;
            out.append(std::move(*s));
        }
        return QVariant(out);
    }

    std::optional<QVariant> list(int depth) {
        if (depth >= m_limits.maxDepth)
            return std::nullopt;
        quint32 n = 0;
        // An item takes at least the 5 bytes of its type id and flag: with 9 bytes left on a file,
        // a count of 2 is refused. variant() charges the items, so the loop does not.
        if (!primitive(n, 4) || !countFits(n, 5))
            return std::nullopt;
        QVariantList out;
        for (quint32 i = 0; i < n; ++i) {
            auto item = variant(depth + 1);
            if (!item)
                return std::nullopt;
            out.append(std::move(*item));
        }
        return QVariant(out);
    }

    // Two kinds of absence: the lowest qint64 stands for a null date, which is returned as a
    // value, while an empty optional means failure.
    std::optional<QDate> date() {
        qint64 julianDay = 0;
        if (!primitive(julianDay, 8))
            return std::nullopt;
        if (julianDay == std::numeric_limits<qint64>::min())
            return QDate();
        const QDate d = QDate::fromJulianDay(julianDay);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }

    std::optional<QDateTime> dateTime() {
        const auto d = date();
        quint32 msecs = 0;
        qint8 timeSpec = 0;
        if (!d || !primitive(msecs, 4) || !primitive(timeSpec, 1))
            return std::nullopt;
        QTime t;
        // 0xffffffff marks a null time; t then stays invalid and QDateTime takes midnight for a
        // valid date.
        if (msecs != 0xffffffffu) {
            // A day has 86,400,000 milliseconds, so 86,399,999, or 23:59:59.999, is the last one
            // accepted.
            if (msecs >= 86'400'000u)
                return std::nullopt;
            t = QTime::fromMSecsSinceStartOfDay(int(msecs));
        }
        switch (timeSpec) {
        case Qt::LocalTime:
            return QDateTime(*d, t, Qt::LocalTime);
        case Qt::UTC:
            return QDateTime(*d, t, Qt::UTC);
        case Qt::OffsetFromUTC: {
            qint32 offset = 0;
            // The offset is in seconds, so the range is one day either way.
            if (!primitive(offset, 4) || offset < -86400 || offset > 86400)
                return std::nullopt;
            return QDateTime(*d, t, Qt::OffsetFromUTC, offset);
        }
        default: // a named time zone: not plain data
            return std::nullopt;
        }
    }

    QDataStream& m_in;
    const PlainData::Limits m_limits;
    qint64 m_consumed = 0;
    qint64 m_values = 0;
};

} // namespace

bool PlainData::isPlain(const QVariant& value, int maxDepth) {
    return isPlainAt(value, 0, maxDepth);
}

QByteArray PlainData::toCbor(const QVariant& value) {
    // writeCbor() takes any type it does not know for a map, so the check must come first. An
    // empty array means refusal and nothing else, as even a null takes one byte of CBOR.
    if (!isPlain(value))
        return QByteArray();
    QByteArray out;
    QCborStreamWriter writer(&out);
    writeCbor(writer, value);
    return out;
}

std::optional<QVariant> PlainData::fromCbor(const QByteArray& bytes, const Limits& limits) {
    return CborReader(bytes, limits).readAll();
}

std::optional<QVariant> PlainData::readStreamVariant(QDataStream& in, const Limits& limits) {
    // A new reader per call, so the limits hold for this value and not for the stream as a whole.
    StreamReader reader(in, limits);
    auto value = reader.variant(0);
    if (!value)
        reader.markCorrupt();
    return value;
}

std::optional<QVariantMap> PlainData::readStreamVariantMap(QDataStream& in, const Limits& limits) {
    StreamReader reader(in, limits);
    auto map = reader.map(0);
    if (!map)
        reader.markCorrupt();
    return map;
}

} // namespace platform

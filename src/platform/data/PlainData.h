#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class QDataStream;

namespace platform {

// Bounds on what a reader of plain data takes in.
struct PlainDataLimits {
    // Bytes of input read at most (the CBOR input as a whole; what a
    // stream reader consumes).
    qint64 maxBytes = 16 * 1024 * 1024;
    // Nesting of lists and maps.
    int maxDepth = 32;
    // Values of every kind together, keys included.
    qint64 maxValues = 1'000'000;
};

// Plain data: texts, numbers, booleans, dates, byte arrays, and lists and
// maps (text keys) of them. Stored state is kept in this form so that a
// damaged or hostile file can only ever yield such values, never an object
// of some other type, and never more of them than the limits allow.
//
// Two encodings are read:
//  - CBOR, the one written: integers, floats and doubles, texts, byte strings,
//    booleans, arrays, text-keyed maps, and dates as tag 0 (ISO 8601 text);
//  - the older Qt data stream of variants (stream version 6.4), read by a
//    reader of its own that accepts only the same kinds of values and checks
//    every count and length before it allocates.
class PlainData {
public:
    PlainData() = delete;

    using Limits = PlainDataLimits;

    // Whether the value is plain data no deeper than the limit.
    static bool isPlain(const QVariant& value, int maxDepth = PlainDataLimits().maxDepth);

    // Null when the value is not plain data.
    static QByteArray toCbor(const QVariant& value);

    // The value of a CBOR input holding exactly one plain value; nothing for
    // anything else (damaged, cut short, trailing bytes, other kinds, beyond
    // the limits). Arrays holding only texts come back as a QStringList.
    static std::optional<QVariant> fromCbor(const QByteArray& bytes, const Limits& limits = {});

    // One variant, or one map of variants, as QDataStream writes them, read
    // from the stream's current position. Nothing when the data is damaged,
    // holds another kind of value or passes the limits; the stream's status
    // is then set to ReadCorruptData (unless it already ran out of data).
    static std::optional<QVariant> readStreamVariant(QDataStream& in, const Limits& limits = {});
    static std::optional<QVariantMap> readStreamVariantMap(QDataStream& in,
                                                           const Limits& limits = {});
};

} // namespace platform

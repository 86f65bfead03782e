#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The router's answer to a thumbnail list request, read the same way by the
// folder list and the picture viewer: a 4-byte big-endian record count, one
// byte that carries nothing, then records of a 4-byte index into the request's
// list, a 4-byte length L and L bytes of picture. The count and the lengths
// come from the peer: reading never goes past the body's end, and nothing is
// set aside up front for the count it claims.
class ThumbnailListAnswer {
public:
    ThumbnailListAnswer() = delete;

    static constexpr int kHeadBytes = 5;
    static constexpr int kRecordHeadBytes = 8;

    // What a record of length 0 does: the folder list stops reading there,
    // the picture viewer goes on with the next record.
    enum class EmptyRecord { Ends, Skipped };

    struct Record {
        int position = 0; // the record's place in the answer, from 0
        int index = 0;    // into the request's list; always below the paths asked
        QByteArray data;  // never empty
    };

    struct Reading {
        QList<Record> records;
        // The answer's count of records, as sent (0 for a head cut short).
        quint32 count = 0;
        // False when the head or a record ran past the body's end; the
        // records before that point are kept.
        bool complete = true;
    };

    // Reads the records whose index lies below pathsAsked; the others are
    // passed over.
    static Reading read(const QByteArray& body, qsizetype pathsAsked, EmptyRecord empty);

    // The router paths a request asked for, in its order, read back from the
    // JSON body it sent ({"list": [{"path": ...}, ...]}): the indexes of its
    // answer point into them.
    static QStringList pathsOfRequest(const QByteArray& requestBody);
};

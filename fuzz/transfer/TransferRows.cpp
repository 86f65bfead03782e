// Rows of the transfer database read back into records. SQLite may hand any
// column back as NULL, an integer, a real, a text or a blob, whatever the
// schema declares (an older or damaged file, a row written by hand), so each
// value of a row comes from the input with its own kind:
//   tag byte % 5: 0 NULL, 1 integer (8 bytes, little-endian), 2 real (8 bytes),
//   3 text (1 length byte, that many UTF-8 bytes), 4 blob (the same).
// The values fill the columns in the readers' order; a row ends early with the
// input. The same row is read as a download and as an upload; a row with a
// value that is not a number in a number column reads as no record.

#include "support/FuzzSupport.h"

#include "transfer/TransferRows.h"

#include <QSqlField>
#include <cstring>

namespace {

QVariantList rowFrom(const QByteArray& input) {
    QVariantList values;
    qsizetype at = 0;
    const auto take = [&](qsizetype n) {
        const QByteArray part = input.mid(at, n);
        at += n;
        return part;
    };
    while (at < input.size() && values.size() < 18) {
        const int tag = uchar(input.at(at++)) % 5;
        if (tag == 0) {
            values.append(QVariant());
        } else if (tag == 1 || tag == 2) {
            QByteArray raw = take(8);
            raw.resize(8, '\0');
            qint64 bits = 0;
            std::memcpy(&bits, raw.constData(), 8);
            double real = 0;
            std::memcpy(&real, raw.constData(), 8);
            values.append(tag == 1 ? QVariant(qlonglong(bits)) : QVariant(real));
        } else {
            const qsizetype length = at < input.size() ? uchar(input.at(at++)) : 0;
            const QByteArray bytes = take(length);
            values.append(tag == 3 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes));
        }
    }
    return values;
}

QSqlRecord recordOf(const QVariantList& values, const QStringList& columns) {
    QSqlRecord row;
    for (int i = 0; i < columns.size() && i < values.size(); ++i) {
        QSqlField field(columns.at(i), values.at(i).metaType());
        field.setValue(values.at(i));
        row.append(field);
    }
    return row;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QVariantList values = rowFrom(fuzz::bytes(data, size));

    if (const auto download =
            TransferRows::rsToDownloadRecord(recordOf(values, TransferRows::downloadColumns()))) {
        fuzz::require(download->isSaveToDb(), "a stored download reads as stored");
        TransferRows::downloadInsertValues(*download);
        TransferRows::downloadUpdateValues(*download);
        download->fullPathInPhone();
    }

    const auto upload =
        TransferRows::rsToUploadRecord(recordOf(values, TransferRows::uploadColumns()));
    if (!upload)
        return 0;
    const auto map = upload->subFilesDic();
    fuzz::require(!map || upload->isDir() == 1, "only a folder row gives a sub-file map");
    TransferRows::uploadInsertValues(*upload);
    TransferRows::uploadUpdateValues(*upload);
    upload->fullPathInPhone();
    if (map) {
        // The stored text read back gives the same map.
        KivFileUploadRecord again;
        again.setSubFilesDicStr(upload->getSubFilesDicStr());
        fuzz::require(again.subFilesDic().value_or(KivFileUploadRecord::SubFileMap()) == *map,
                      "a sub-file map reads back from its text");
        // Each stored value, looked up for a sub-file whose key it is under.
        for (const QString& value : *map) {
            KivFileUploadRecord folder;
            folder.setSubFilesDicStr(KivFileUploadRecord::md5(QStringLiteral("/f")) + u':' + value);
            KivFileUploadRecord file;
            file.setPathInPhone(QStringLiteral("/f"));
            folder.getSubFileOffsetAndResid(file);
            fuzz::require(!file.resid().isEmpty(), "a sub-file always gets a resid");
        }
    }
    return 0;
}

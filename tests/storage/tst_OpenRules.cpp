// The decisions behind opening a browser entry, without screens: what a row
// opens, the document limit, the player's parameters, which stream addresses
// may play, and the reading of thumbnail list answers.

#include "support/TestMain.h"

#include "storage/FileOpenRules.h"
#include "storage/ThumbnailListAnswer.h"

#include <QtEndian>

// Calls the rules in FileOpenRules and ThumbnailListAnswer directly, with no window and no
// simulated router. A function ending in _data fills a table, and the test of the same name
// without that ending runs once for each row, fetching the columns by name. QTEST compares a
// result with the column named in its second argument. The builders in the unnamed namespace
// assemble listing entries and binary thumbnail answers, so a row shows the layout it tests. Both
// enums are declared as metatypes because they serve as column types.
Q_DECLARE_METATYPE(FileOpenRules::Kind)
Q_DECLARE_METATYPE(ThumbnailListAnswer::EmptyRecord)

namespace {

using Kind = FileOpenRules::Kind;
using Empty = ThumbnailListAnswer::EmptyRecord;

// The size is the same small number for every entry, so only the path, the folder flag and the
// remote flag can change the outcome.
KivFileListResp entry(const QString& path, const QString& isdir) {
    KivFileListResp e;
    e.path = path;
    e.isdir = isdir;
    e.size = QStringLiteral("100");
    return e;
}

// The array needs its four bytes before qToBigEndian writes into it, since that call stores
// through a raw pointer and doesn't grow anything. The value 258 comes out as 00 00 01 02.
QByteArray u32(quint32 v) {
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// An answer opens with five bytes, the count and one more. The count is given apart from the
// records, so a row can promise more records than follow, or fewer.
QByteArray head(quint32 count) {
    return u32(count) + QByteArray(1, '\x7f');
}

// The length is taken from the data: record(1, "BB") is ten bytes, four for the index, four for
// the length 2, then the two letters. Empty data still gives an eight-byte record. Rows that need
// a false length write it with u32 instead.
QByteArray record(quint32 index, const QByteArray& data) {
    return u32(index) + u32(quint32(data.size())) + data;
}

} // namespace

class TestOpenRules : public QObject {
    Q_OBJECT

private slots:
    void openByKind_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("isdir");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("song.MP3 streams") << "/mnt/a/song.MP3"
                                          << "0" << false << Kind::Stream;
        QTest::newRow("clip.mp2 streams") << "/mnt/a/clip.mp2"
                                          << "0" << false << Kind::Stream;
        QTest::newRow("video streams") << "/mnt/a/film.mp4"
                                       << "0" << false << Kind::Stream;
        QTest::newRow("picture") << "/mnt/a/IMG.JPG"
                                 << "0" << false << Kind::Picture;
        QTest::newRow("notes.TXT is a document") << "/mnt/a/notes.TXT"
                                                 << "0" << false << Kind::Document;
        QTest::newRow("archive.zip opens nothing") << "/mnt/a/archive.zip"
                                                   << "0" << false << Kind::Nothing;
        QTest::newRow("remote file opens only at home") << "/mnt/a/notes.txt"
                                                        << "0" << true << Kind::AtHomeOnly;
        QTest::newRow("remote song opens only at home") << "/mnt/a/song.mp3"
                                                        << "0" << true << Kind::AtHomeOnly;
        // Being remote changes only what would have opened: an archive stays Nothing and does not
        // become AtHomeOnly.
        QTest::newRow("remote archive opens nothing") << "/mnt/a/archive.zip"
                                                      << "0" << true << Kind::Nothing;
        // The folder flag has to be looked at before the extension, or a folder with this name
        // would be streamed.
        QTest::newRow("folder, local") << "/mnt/a/Music.mp3"
                                       << "1" << false << Kind::Folder;
        // The flag carries a leading blank here and still means a folder. Together with the "10"
        // row below, this rules out both an exact text comparison and a check for a 1 somewhere in
        // the text.
        QTest::newRow("folder, remote") << "/mnt/a/Docs"
                                        << " 1" << true << Kind::Folder;
        QTest::newRow("isdir 10 is no folder") << "/mnt/a/x.txt"
                                               << "10" << false << Kind::Document;
    }
    void openByKind() {
        QFETCH(QString, path);
        QFETCH(QString, isdir);
        QFETCH(bool, remote);
        QTEST(FileOpenRules::openByKind(entry(path, isdir), remote), "kind");
    }

    void documentSize_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<qint32>("read");
        QTest::addColumn<bool>("tooBig");
        // The limit is 10 * 1024 * 1024 = 10485760 bytes and is itself refused, so the largest
        // document fetched is one byte smaller.
        QTest::newRow("10,485,759 fetched") << "10485759" << 10485759 << false;
        QTest::newRow("10,485,760 refused") << "10485760" << 10485760 << true;
        // The size is held at the largest 32-bit value. If it wrapped instead, 3000000000 would
        // become -1294967296 and pass as a small document.
        QTest::newRow("beyond 32 bits refused") << "3000000000" << 2147483647 << true;
        QTest::newRow("no digits reads 0") << "abc" << 0 << false;
        QTest::newRow("empty reads 0") << "" << 0 << false;
        // Values below the range stop at the smallest 32-bit number. It is written as a
        // subtraction because 2147483648 alone doesn't fit an int, and the minus sign is applied
        // only after the literal is read.
        QTest::newRow("far below the range") << "-9999999999" << qint32(-2147483647 - 1) << false;
        // Leading blanks are skipped and reading stops at the first character that is no digit, so
        // the unit has no effect on the value.
        QTest::newRow("digits then text") << " 12MB" << 12 << false;
    }
    void documentSize() {
        QFETCH(QString, size);
        QTEST(FileOpenRules::documentSize(size), "read");
        QTEST(FileOpenRules::isDocumentTooBig(size), "tooBig");
    }

    void playerParams_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<double>("buffer"); // 0: left unset
        QTest::addColumn<bool>("deinterlaceOff");
        QTest::newRow("wmv on a phone")
            << "http://r:8080/stream?path=%2Fmnt%2Fa.wmv" << true << 5.0 << true;
        // The buffer rule compares the ending by case, so capitals miss it. The deinterlace
        // setting depends on the phone flag alone and is still switched off.
        QTest::newRow("WMV keeps the default buffer") << "http://r/v/a.WMV" << true << 0.0 << true;
        QTest::newRow("wmv on a tablet") << "http://r/v/a.wmv" << false << 5.0 << false;
        QTest::newRow("mp4 on a tablet") << "http://r/v/a.mp4" << false << 0.0 << false;
        // Only the end of the address counts; a folder called a.wmv further up doesn't lengthen
        // the buffer.
        QTest::newRow("wmv only in a folder name") << "http://r/a.wmv/clip" << true << 0.0 << true;
    }
    void playerParams() {
        QFETCH(QString, url);
        QFETCH(bool, phone);
        QFETCH(double, buffer);
        QFETCH(bool, deinterlaceOff);
        const platform::MediaPlayerOptions options = FileOpenRules::playerParams(url, phone);
        QCOMPARE(options.minBufferedSeconds.value_or(0.0), buffer);
        // value_or alone can't tell an unset option from one set to 0, so presence is checked as
        // well.
        QCOMPARE(options.minBufferedSeconds.has_value(), buffer > 0);
        QCOMPARE(options.deinterlace.has_value(), deinterlaceOff);
        // An unset option reads as true here. Where deinterlaceOff is true, the two checks
        // together demand an option that is present and false.
        QCOMPARE(options.deinterlace.value_or(true), !deinterlaceOff);
    }

    void playableStream_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("plays");
        QTest::newRow("http from the router") << "http://192.168.9.1:8080/s?path=%2Fa.mp4" << true;
        QTest::newRow("https from the router") << "https://192.168.9.1/s" << true;
        QTest::newRow("scheme in capitals") << "HTTP://192.168.9.1/s" << true;
        QTest::newRow("file address") << "file:///etc/passwd" << false;
        QTest::newRow("another host") << "http://192.168.9.2/s" << false;
        // The host must match as a whole; a comparison of the beginning would let this address
        // play.
        QTest::newRow("host as a prefix") << "http://192.168.9.1.example.com/s" << false;
        // What stands before the @ is a user name, so the host of this address is the part after
        // it.
        QTest::newRow("user part hiding a host") << "http://192.168.9.1@evil.example/s" << false;
        // The host is the right one, yet an address that carries a user and password is refused
        // all the same.
        QTest::newRow("credentials") << "http://u:p@192.168.9.1/s" << false;
        QTest::newRow("rtsp") << "rtsp://192.168.9.1/s" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no scheme") << "192.168.9.1/s" << false;
    }
    void playableStream() {
        QFETCH(QString, url);
        QTEST(FileOpenRules::isPlayableStream(url, QStringLiteral("192.168.9.1")), "plays");
    }

    // With no host to compare with, even an address that plays in the table above is refused.
    void noFileServiceHostPlaysNothing() {
        QVERIFY(!FileOpenRules::isPlayableStream(QStringLiteral("http://192.168.9.1/s"), {}));
    }

    void thumbAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("pathsAsked");
        QTest::addColumn<Empty>("empty");
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<bool>("complete");
        const QByteArray a("AAAA"), b("BB"), c("C");
        const QByteArray three = head(3) + record(0, a) + record(1, b) + record(2, c);
        const QByteArray gap = head(3) + record(0, a) + record(1, {}) + record(2, c);
        // The two modes differ only in how they treat an empty record, so these rows must give the
        // same result in both. The two rows after the loop show the difference.
        for (const Empty mode : {Empty::Ends, Empty::Skipped}) {
            const char* m = mode == Empty::Ends ? "list: " : "viewer: ";
            // The prefix keeps row names distinct between the two passes. newRow copies the name,
            // so the temporary string may go at the end of the statement.
            auto row = [m](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QString::fromLatin1(m) + QLatin1String(name)));
            };
            row("no bytes") << QByteArray() << 3 << mode << QList<int>{} << true;
            row("count 0") << head(0) << 3 << mode << QList<int>{} << true;
            row("three records") << three << 3 << mode << QList<int>{0, 1, 2} << true;
            // The length is passed explicitly because the bytes are zeros, and a plain C string
            // would end at the first. Unlike a body with no bytes at all, a partial head is
            // incomplete.
            row("head cut short") << QByteArray("\0\0\0", 3) << 3 << mode << QList<int>{} << false;
            row("record head cut")
                << head(2) + record(0, a) + u32(1) << 3 << mode << QList<int>{0} << false;
            row("record runs past the end") << head(2) + record(0, a) + u32(1) + u32(50) + "xy" << 3
                                            << mode << QList<int>{0} << false;
            // Three paths were asked for, so index 7 belongs to none. Its bytes are stepped over
            // by their length, and the record after it is still read.
            row("index out of range passed over")
                << head(3) + record(0, a) + record(7, b) + record(2, c) << 3 << mode
                << QList<int>{0, 2} << true;
            row("index at the list's size")
                << head(1) + record(3, a) << 3 << mode << QList<int>{} << true;
            // The count can't be trusted as a size to reserve or as a signed number, where it
            // would be -1. Reading goes on until the bytes run out and keeps what it found.
            row("count far beyond the records")
                << head(0xFFFFFFFFu) + record(0, a) << 3 << mode << QList<int>{0} << false;
            // Taken as a count, the first four characters would be about two billion, far more
            // than eighteen bytes can hold, so the result is empty and incomplete.
            row("JSON text with status 200")
                << QByteArray(R"({"error_code":"0"})") << 3 << mode << QList<int>{} << false;
            row("bytes after the counted records")
                << head(1) + record(0, a) + "trailing" << 3 << mode << QList<int>{0} << true;
        }
        // Stopping at the empty record counts as a complete reading, although a further record
        // follows it.
        QTest::newRow("list: an empty record ends the reading")
            << gap << 3 << Empty::Ends << QList<int>{0} << true;
        QTest::newRow("viewer: an empty record is passed over")
            << gap << 3 << Empty::Skipped << QList<int>{0, 2} << true;
    }
    void thumbAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(int, pathsAsked);
        QFETCH(Empty, empty);
        QFETCH(QList<int>, indexes);
        const ThumbnailListAnswer::Reading reading =
            ThumbnailListAnswer::read(body, pathsAsked, empty);
        QList<int> got;
        for (const ThumbnailListAnswer::Record& r : reading.records) {
            got.append(r.index);
            QVERIFY(!r.data.isEmpty());
        }
        QCOMPARE(got, indexes);
        QTEST(reading.complete, "complete");
    }

    void thumbRecordsKeepTheirBytesAndPlaces() {
        const QByteArray body = head(3) + record(2, "xyz") + record(0, {}) + record(1, "pq");
        const auto reading = ThumbnailListAnswer::read(body, 3, Empty::Skipped);
        QCOMPARE(reading.records.size(), 2);
        QCOMPARE(reading.records.at(0).data, QByteArray("xyz"));
        QCOMPARE(reading.records.at(0).position, 0);
        QCOMPARE(reading.records.at(1).data, QByteArray("pq"));
        // The position is the place in the answer, not in the list of records: the skipped empty
        // record took place 1, so this one is at 2. The count below includes it too.
        QCOMPARE(reading.records.at(1).position, 2);
        QCOMPARE(reading.count, 3u);
    }

    void pathsOfRequest() {
        QCOMPARE(ThumbnailListAnswer::pathsOfRequest(
                     R"({"list":[{"path":"/mnt/a.jpg"},{"path":"/mnt/b.png"}],"width":"36"})"),
                 QStringList({"/mnt/a.jpg", "/mnt/b.png"}));
        QVERIFY(ThumbnailListAnswer::pathsOfRequest("not json").isEmpty());
        // A list that is an object instead of an array gives no paths, and neither does text that
        // can't be parsed.
        QVERIFY(ThumbnailListAnswer::pathsOfRequest(R"({"list":{"path":"/a"}})").isEmpty());
    }
};

VUZ_TEST_MAIN(TestOpenRules)
#include "tst_OpenRules.moc"

#pragma once

#include <QSqlError>
#include <QString>
#include <memory>

class TransferDbQueue;

// Opening an account's transfer database so that the store can rely on it.
// The file is checked first: it must be a database with whole pages, and the
// tables it has must hold every column the statements name (but those added
// since a table's CREATE statement, which it gets). Its tables are
// dropped only when the database's own schema version is older than the
// current one, made when missing, and the current version is written into it,
// which shows that it takes writes.
//
// A file that cannot serve (damaged, tables of other columns, a view or an
// index where a table belongs) is set aside and a new one made. One that
// cannot be written first gets its owner's write permission back on it and
// on its folder; when it still cannot, it is set aside too, and its rows are
// read into the new one. When no file can be written (even the old one not
// moved), the transfers live in a database in memory for this run (saved:
// false), which holds the rows the old file could still give.
namespace TransferDbFile {

struct Opened {
    std::shared_ptr<TransferDbQueue> db;
    // False when the saves of this run will not last: the user is to be told.
    bool saves = true;
};

// Nothing while the file's folder does not exist (the account folder is made
// at sign-in): the store waits for it.
Opened open(const QString& path);

// A failed write that says nothing against the statement itself: the
// database was held by another connection past the wait for it, or the file,
// its folder or the disk take no writes as things stand. Tried again later,
// it may be saved.
bool failedForNow(const QSqlError& error);

} // namespace TransferDbFile

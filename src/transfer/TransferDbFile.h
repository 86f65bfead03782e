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
// A file that cannot serve (damaged, or tables of other columns) is set aside
// and a new one made. One that cannot be written first gets its owner's write
// permission back on it and on its folder; when it still cannot, it is set
// aside too. When even a new file cannot be written, the transfers live in a
// database in memory for this run (saved: false).
namespace TransferDbFile {

struct Opened {
    std::shared_ptr<TransferDbQueue> db;
    // False when the saves of this run will not last: the user is to be told.
    bool saves = true;
};

// Nothing while the file's folder does not exist (the account folder is made
// at sign-in): the store waits for it.
Opened open(const QString& path);

// A failed write that no later write can succeed after as things stand (the
// file or its folder cannot be written, the disk is full or failing), as
// opposed to one statement's own fault.
bool isUnwritable(const QSqlError& error);

} // namespace TransferDbFile

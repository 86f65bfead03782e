#include "transfer/TransferDbFile.h"

#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/FileAside.h"
#include "platform/Writable.h"
#include "transfer/TransferDbQueue.h"
#include "transfer/TransferRows.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <sqlite3.h>

namespace TransferDbFile {

namespace {

using Connection = TransferDbQueue::Connection;

// What a file can do for the store.
enum class Verdict {
    Serves,
    Damaged,    // its content cannot serve: set aside
    Unwritable, // it cannot be opened, read or written where it is
    Failing,    // the file is fine, but takes no writes now (full disk, held by another)
};

Verdict verdictOf(const QSqlError& error) {
    switch (TransferDbQueue::resultCode(error)) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Verdict::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
        return Verdict::Failing;
    default:
        return Verdict::Unwritable;
    }
}

int currentVersion() {
    return QString::fromLatin1(TransferRows::kSchemaVersion).toInt();
}

// Files made before the version was kept in the database have none (0); for
// them the settings' version decides, and only a version that is there and
// older drops: a lost settings file must not cost the transfers.
bool dropsTables(int ownVersion, const QString& previous) {
    if (ownVersion > 0)
        return ownVersion < currentVersion();
    return !previous.isEmpty() &&
           Env::upgradeCompare(QString::fromLatin1(TransferRows::kSchemaVersion), previous) == -1;
}

struct Table {
    QString name;
    QString drop;
    QStringList columns;
};

QList<Table> tables() {
    return {{QStringLiteral("UploadRecord"), TransferRows::dropUploads(),
             TransferRows::uploadColumns()},
            {QStringLiteral("DownloadRecord"), TransferRows::dropDownloads(),
             TransferRows::downloadColumns()}};
}

struct Check {
    Verdict verdict = Verdict::Serves;
    QString why;
};

Check failure(const QSqlError& error) {
    return {verdictOf(error), error.text()};
}

Check prepare(TransferDbQueue& db, const QString& previous) {
    QHash<QString, QStringList> columns; // of every table the file has
    QString integrity;
    int ownVersion = 0;
    // Only reads until the file is known to serve: one set aside stays as it was found.
    QSqlError error = db.inDatabase([&](Connection& c) {
        QSqlQuery& schema = c.prepared(
            QStringLiteral("SELECT m.name, p.name FROM sqlite_master AS m "
                           "JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table'"));
        if (!c.run(schema))
            return false;
        while (schema.next())
            columns[schema.value(0).toString()].append(schema.value(1).toString());
        if (!c.rowsEnded(schema))
            return false;
        schema.finish();
        // Damage in pages the loads do not read would show only in a later
        // save, long after the store relied on the file.
        const auto check = c.values(QStringLiteral("PRAGMA quick_check(1)"));
        const auto version = c.values(QStringLiteral("PRAGMA user_version"));
        if (!check || !version)
            return false;
        integrity = check->value(0).toString();
        ownVersion = version->value(0).toInt();
        return true;
    });
    if (error.isValid())
        return failure(error);
    if (integrity != u"ok")
        return {Verdict::Damaged, integrity};
    const bool drop = dropsTables(ownVersion, previous);
    const QList<TransferRows::AddedColumn> added = TransferRows::addedColumns();
    auto isAdded = [&added](const QString& table, const QString& column) {
        return std::any_of(added.begin(), added.end(), [&](const TransferRows::AddedColumn& a) {
            return table == QLatin1String(a.table) && column == QLatin1String(a.name);
        });
    };
    // Extra columns do no harm; a missing one fails every statement that
    // names it, unless it is one added since, which is added below.
    for (const Table& table : tables()) {
        const auto found = columns.constFind(table.name);
        if (drop || found == columns.cend())
            continue;
        for (const QString& column : table.columns) {
            if (!found->contains(column) && !isAdded(table.name, column))
                return {Verdict::Damaged, table.name + QStringLiteral(" has no column ") + column};
        }
    }
    error = db.inDatabase([](Connection& c) {
        // Progress is written once per block: WAL keeps those commits cheap,
        // and a crash loses at most the last few, never the file.
        return c.run(QStringLiteral("PRAGMA journal_mode=WAL")) &&
               c.run(QStringLiteral("PRAGMA synchronous=NORMAL"));
    });
    if (error.isValid())
        return failure(error);

    if (drop) {
        WELOG("transfer database version %1 (settings: %2) is older: tables dropped", ownVersion,
              previous);
        error = db.inTransaction([&](Connection& c) {
            for (const Table& table : tables()) {
                if (columns.contains(table.name) && !c.run(table.drop))
                    return false;
            }
            return true;
        });
        if (error.isValid())
            return failure(error);
        columns.clear();
    }
    if (!columns.contains(QStringLiteral("UploadRecord")) ||
        !columns.contains(QStringLiteral("DownloadRecord"))) {
        for (const QString& create : TransferRows::schema().split(u';')) {
            error = db.inTransaction([&](Connection& c) { return c.run(create); });
            if (error.isValid())
                return failure(error);
        }
    }
    for (const TransferRows::AddedColumn& column : added) {
        if (columns.value(QLatin1String(column.table)).contains(QLatin1String(column.name)))
            continue;
        error =
            db.inTransaction([&](Connection& c) { return c.run(TransferRows::addColumn(column)); });
        if (error.isValid())
            return failure(error);
    }
    if (ownVersion < currentVersion()) {
        error = db.inTransaction([&](Connection& c) {
            return c.run(QStringLiteral("PRAGMA user_version=%1").arg(currentVersion()));
        });
        if (error.isValid())
            return failure(error);
    }
    // A write that changed nothing would cost a sync of the journal at every
    // start; the files' permissions tell the same without one.
    if (db.path() != u":memory:") {
        const QString path = db.path();
        for (const QString& file : {QFileInfo(path).absolutePath(), path,
                                    path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
            if (QFileInfo::exists(file) && !platform::canWrite(file))
                return {Verdict::Unwritable, file + QStringLiteral(" cannot be written")};
        }
    }
    return {};
}

// The account's folder and its database are the app's own: a write bit that
// went missing (a restore, a copy by hand) is put back.
void restoreWritePermission(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString& file :
         {folder, path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        const QFileInfo info(file);
        if (!info.exists() || (info.permissions() & QFile::WriteOwner))
            continue;
        if (!QFile::setPermissions(file, info.permissions() | QFile::WriteOwner))
            WELOG("transfer database: %1 cannot be made writable", file);
    }
}

struct Attempt {
    std::shared_ptr<TransferDbQueue> db;
    Check check;
};

Attempt attempt(const QString& path, const QString& previous) {
    std::shared_ptr<TransferDbQueue> db = TransferDbQueue::open(path);
    if (!db)
        return {nullptr, {Verdict::Unwritable, QStringLiteral("it cannot be opened")}};
    Check check = prepare(*db, previous);
    if (check.verdict != Verdict::Serves && check.verdict != Verdict::Failing)
        db.reset(); // closed before the file is touched
    return {std::move(db), std::move(check)};
}

} // namespace

bool isUnwritable(const QSqlError& error) {
    switch (TransferDbQueue::resultCode(error)) {
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

Opened open(const QString& path) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return {};
    Env& env = Env::sharedEnv();
    const QString key = QStringLiteral("preDBVersion");
    const QString previous = env.getValueForKey(key).toString();
    const QString current = QString::fromLatin1(TransferRows::kSchemaVersion);
    if (previous != current)
        env.updateObject(current, key);

    Attempt now = attempt(path, previous);
    if (now.check.verdict == Verdict::Unwritable) {
        WELOG("transfer database %1 cannot be written (%2): its write permission is restored", path,
              now.check.why);
        restoreWritePermission(path);
        now = attempt(path, previous);
    }
    if (now.check.verdict == Verdict::Damaged || now.check.verdict == Verdict::Unwritable) {
        const QString aside = platform::setFileAside(
            path, {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")});
        if (aside.isNull()) {
            WELOG("transfer database %1 cannot serve (%2) and cannot be moved aside", path,
                  now.check.why);
        } else {
            WELOG("transfer database %1 cannot serve (%2): moved to %3, a new one is made", path,
                  now.check.why, aside);
            now = attempt(path, previous);
        }
    }
    switch (now.check.verdict) {
    case Verdict::Serves:
        return {std::move(now.db), true};
    case Verdict::Failing:
        WELOG("transfer database %1 takes no writes (%2)", path, now.check.why);
        return {std::move(now.db), false};
    default:
        break;
    }
    WELOG("transfer database %1 cannot serve (%2): transfers are kept in memory for this run", path,
          now.check.why);
    Attempt memory = attempt(QStringLiteral(":memory:"), QString());
    return {std::move(memory.db), false};
}

} // namespace TransferDbFile

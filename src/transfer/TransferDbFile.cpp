#include "transfer/TransferDbFile.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "platform/data/FileAside.h"
#include "platform/data/Writable.h"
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
    // Its tables could be read and hold what the store reads, whatever
    // else it cannot do.
    bool readable = false;
};

Check failure(const QSqlError& error) {
    return {verdictOf(error), error.text()};
}

Check prepare(TransferDbQueue& db, const QString& previous) {
    // Names compare as SQLite compares them, without regard to case.
    QHash<QString, QStringList> columns; // of every table the file has
    QHash<QString, QString> kinds;       // of every table, view and index
    QString integrity;
    int ownVersion = 0;
    // Only reads until the file is known to serve: one set aside stays as it was found.
    QSqlError error = db.inDatabase([&](Connection& c) {
        QSqlQuery& objects = c.prepared(
            QStringLiteral("SELECT name, type FROM sqlite_master WHERE type != 'trigger'"));
        if (!c.run(objects))
            return false;
        while (objects.next())
            kinds.insert(objects.value(0).toString().toLower(), objects.value(1).toString());
        if (!c.rowsEnded(objects))
            return false;
        objects.finish();
        QSqlQuery& schema = c.prepared(
            QStringLiteral("SELECT m.name, p.name FROM sqlite_master AS m "
                           "JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table'"));
        if (!c.run(schema))
            return false;
        while (schema.next())
            columns[schema.value(0).toString().toLower()].append(schema.value(1).toString());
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
    // A view or an index under a table's name takes no rows: every write
    // to it would fail.
    for (const Table& table : tables()) {
        const QString kind = kinds.value(table.name.toLower(), QStringLiteral("table"));
        if (kind != u"table")
            return {Verdict::Damaged, table.name + QStringLiteral(" is a ") + kind};
    }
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
        const auto found = columns.constFind(table.name.toLower());
        if (drop || found == columns.cend())
            continue;
        for (const QString& column : table.columns) {
            if (!found->contains(column, Qt::CaseInsensitive) && !isAdded(table.name, column))
                return {Verdict::Damaged, table.name + QStringLiteral(" has no column ") + column};
        }
    }
    // What the store would load from it, were it to serve.
    const bool readable = !drop;
    const auto unreadyFor = [readable](const QSqlError& cause) {
        Check check = failure(cause);
        check.readable = readable;
        return check;
    };
    error = db.inDatabase([](Connection& c) {
        // Progress is written once per block: WAL keeps those commits cheap,
        // and a crash loses at most the last few, never the file.
        return c.run(QStringLiteral("PRAGMA journal_mode=WAL")) &&
               c.run(QStringLiteral("PRAGMA synchronous=NORMAL"));
    });
    if (error.isValid())
        return unreadyFor(error);

    if (drop) {
        WELOG("transfer database version %1 (settings: %2) is older: tables dropped", ownVersion,
              previous);
        error = db.inTransaction([&](Connection& c) {
            for (const Table& table : tables()) {
                if (columns.contains(table.name.toLower()) && !c.run(table.drop))
                    return false;
            }
            return true;
        });
        if (error.isValid())
            return failure(error);
        columns.clear();
    }
    if (!columns.contains(QStringLiteral("uploadrecord")) ||
        !columns.contains(QStringLiteral("downloadrecord"))) {
        for (const QString& create : TransferRows::schema().split(u';')) {
            error = db.inTransaction([&](Connection& c) { return c.run(create); });
            if (error.isValid())
                return unreadyFor(error);
        }
    }
    for (const TransferRows::AddedColumn& column : added) {
        if (columns.value(QString::fromLatin1(column.table).toLower())
                .contains(QLatin1String(column.name), Qt::CaseInsensitive))
            continue;
        error =
            db.inTransaction([&](Connection& c) { return c.run(TransferRows::addColumn(column)); });
        if (error.isValid())
            return unreadyFor(error);
    }
    if (ownVersion < currentVersion()) {
        error = db.inTransaction([&](Connection& c) {
            return c.run(QStringLiteral("PRAGMA user_version=%1").arg(currentVersion()));
        });
        if (error.isValid())
            return unreadyFor(error);
    }
    // A write that changed nothing would cost a sync of the journal at every
    // start; the files' permissions tell the same without one.
    if (db.path() != u":memory:") {
        const QString path = db.path();
        for (const QString& file : {QFileInfo(path).absolutePath(), path,
                                    path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
            if (QFileInfo::exists(file) && !platform::canWrite(file))
                return {Verdict::Unwritable, file + QStringLiteral(" cannot be written"), readable};
        }
    }
    return {Verdict::Serves, QString(), true};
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

// The rows of a file that can be read but not written, copied into the
// database that serves in its place: its transfers stay in sight, and with
// a new file they are saved again from now on.
void copyRows(TransferDbQueue& into, const QString& from) {
    QSqlError error = into.inDatabase([&](Connection& c) {
        return c.run(c.prepared(QStringLiteral("ATTACH DATABASE ? AS kept")), {from});
    });
    if (error.isValid()) {
        WELOG("transfer database %1 cannot be read into the one in use", from);
        return;
    }
    for (const Table& table : tables()) {
        error = into.inTransaction([&](Connection& c) {
            // A file made before a column was added lacks it: its rows come
            // without it, as the store reads such rows anyway.
            QSqlQuery& info =
                c.prepared(QStringLiteral("SELECT name FROM pragma_table_info(?, 'kept')"));
            if (!c.run(info, {table.name}))
                return false;
            QStringList kept;
            while (info.next())
                kept << info.value(0).toString();
            if (!c.rowsEnded(info))
                return false;
            info.finish();
            QStringList shared;
            for (const QString& column : table.columns) {
                if (kept.contains(column, Qt::CaseInsensitive))
                    shared << column;
            }
            const QString columns = shared.join(u',');
            return c.run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM kept.%1")
                             .arg(table.name, columns));
        });
        if (!error.isValid())
            WELOG("transfer database %1: its %2 rows are read into the one in use", from,
                  table.name);
    }
    into.inDatabase([](Connection& c) { return c.run(QStringLiteral("DETACH DATABASE kept")); });
}

} // namespace

bool failedForNow(const QSqlError& error) {
    switch (TransferDbQueue::resultCode(error)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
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
    const QString previous = env.getValueForKey(SettingsKeys::kPreDbVersion).toString();
    const QString current = QString::fromLatin1(TransferRows::kSchemaVersion);
    if (previous != current)
        env.updateObject(current, SettingsKeys::kPreDbVersion);

    Attempt now = attempt(path, previous);
    if (now.check.verdict == Verdict::Unwritable) {
        WELOG("transfer database %1 cannot be written (%2): its write permission is restored", path,
              now.check.why);
        restoreWritePermission(path);
        now = attempt(path, previous);
    }
    // A file that only cannot be written still holds transfers to show.
    QString readableRows =
        now.check.verdict == Verdict::Unwritable && now.check.readable ? path : QString();
    if (now.check.verdict == Verdict::Damaged || now.check.verdict == Verdict::Unwritable) {
        const QString aside = platform::setFileAside(
            path, {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")});
        if (aside.isNull()) {
            WELOG("transfer database %1 cannot serve (%2) and cannot be moved aside", path,
                  now.check.why);
        } else {
            WELOG("transfer database %1 cannot serve (%2): moved to %3, a new one is made", path,
                  now.check.why, aside);
            if (!readableRows.isNull())
                readableRows = aside;
            now = attempt(path, previous);
        }
    }
    switch (now.check.verdict) {
    case Verdict::Serves:
        if (!readableRows.isNull())
            copyRows(*now.db, readableRows);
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
    if (memory.db && !readableRows.isNull())
        copyRows(*memory.db, readableRows);
    return {std::move(memory.db), false};
}

} // namespace TransferDbFile

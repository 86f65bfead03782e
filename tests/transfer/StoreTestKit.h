#pragma once

// A phone with an account signed in as the router's administrator on the
// router's network, and the transfer store over that account's database.

#include "api/records/KivFileListResp.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "platform/data/AppPaths.h"
#include "platform/data/SecureStore.h"
#include "platform/data/UserDefaults.h"
#include "platform/system/Background.h"
#include "transfer/KivFileDb.h"
#include "transfer/TransferRows.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>
#include <memory>

namespace storetest {

inline const QString kMac = QStringLiteral("AA:BB:CC:00:00:01");

// A fresh phone: nothing stored, no files.
inline void resetPhone() {
    platform::SecureStore::useInMemoryBackend(true);
    platform::waitForBackgroundJobs();
    Env::sharedEnv().clearEnv();
    platform::UserDefaults::standard().clear();
    QDir(platform::AppPaths::documents()).removeRecursively();
}

// The account's folders exist, and the router with the MAC was discovered.
// Without a session token the mode is local.
inline void signIn(const QString& account, const QString& mac = kMac) {
    Env& env = Env::sharedEnv();
    env.updateObject(account, SettingsKeys::kCurrentLoginAccount);
    env.updateObject(mac, SettingsKeys::kDiscoveryRouter);
    env.createUserFileDirectory();
}

inline KivFileListResp entry(const QString& path, const QString& size, bool folder = false) {
    KivFileListResp e;
    e.path = path;
    e.size = size;
    e.isdir = folder ? QStringLiteral("1") : QStringLiteral("0");
    return e;
}

inline void touch(const QString& fullPath) {
    QDir().mkpath(QFileInfo(fullPath).absolutePath());
    QFile file(fullPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

inline bool listed(const QList<KivFileDownloadRecordPtr>& list, const QString& resid) {
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const KivFileDownloadRecordPtr& r) { return r->resid() == resid; });
}
inline bool listed(const QList<KivLocalFilePtr>& list, const QString& resid) {
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const KivLocalFilePtr& e) { return e->resid == resid; });
}
inline bool listed(const QList<KivFileUploadRecordPtr>& list, const QString& resid) {
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const KivFileUploadRecordPtr& r) { return r->resid() == resid; });
}

// A connection of the test's own to a database file, for reading what the
// store wrote and writing rows as an earlier version of the app left them.
class RawDb {
public:
    explicit RawDb(const QString& path)
        : m_name(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawDb() {
        { QSqlDatabase::database(m_name).close(); }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlQuery exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery query(QSqlDatabase::database(m_name));
        query.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        query.exec();
        return query;
    }
    // The row with the resid as column name → value; empty when there is none.
    QVariantMap row(const QString& table, const QString& resid) {
        QSqlQuery query = exec("SELECT * FROM " + table + " WHERE resid=?", {resid});
        QVariantMap out;
        if (query.next()) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                out.insert(record.fieldName(i), record.value(i));
        }
        return out;
    }
    int count(const QString& table) {
        QSqlQuery query = exec("SELECT count(*) FROM " + table);
        return query.next() ? query.value(0).toInt() : -1;
    }

private:
    QString m_name;
};

} // namespace storetest

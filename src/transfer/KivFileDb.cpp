#include "transfer/KivFileDb.h"

#include "core/Env.h"
#include "core/WeLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <atomic>

namespace {
std::atomic<bool> g_made{false};
const QString kConnection = QStringLiteral("KivFileDb");
} // namespace

KivFileDb& KivFileDb::shared() {
    static KivFileDb db;
    return db;
}

bool KivFileDb::exists() {
    return g_made.load();
}

KivFileDb::KivFileDb()
    : m_path(Env::sharedEnv().DbPath())
    , m_connection(kConnection) {
    g_made = true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    if (!db.open())
        WeLog::output(__FILE__, __LINE__, QStringLiteral("open transfer database failed: %1"),
                      db.lastError().text());
}

KivFileDb::~KivFileDb() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool KivFileDb::isOpen() const {
    return QSqlDatabase::database(m_connection, false).isOpen();
}

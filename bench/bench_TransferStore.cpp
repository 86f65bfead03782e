// The transfer record store with 10,000 transfers: storing them one by one
// (list filter and one insert transaction each, as the storage browser's
// download button does), and opening the store again, which checks and
// migrates the file and loads every row through the list filter. Beside each
// figure: the same statements in a bare loop over SQLite on the same disk,
// which is what the machine allows at best with one transaction per write;
// the targets are ratios to those, taken in the same run. Log lines are
// formatted but not written, so that the terminal's speed stays out of the
// figures.

#include "BenchSummary.h"
#include "api/records/KivFileListResp.h"
#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "platform/data/AppPaths.h"
#include "platform/data/SecureStore.h"
#include "transfer/KivFileDb.h"
#include "transfer/TransferRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kRecords = 10000;
constexpr int kRuns = 7;

KivFileDownloadRecordPtr makeRecord(int i) {
    auto record = std::make_shared<KivFileDownloadRecord>();
    record->setResid(KivFileUtils::makeResId());
    record->setPathInRouter(QStringLiteral("/mnt/ridirur/Share/movies/file-%1.mkv").arg(i));
    record->setPathInPhone(QStringLiteral("/bench/download/file-%1.mkv").arg(i));
    record->setFileSize(quint64(1) << 30);
    record->setDownloadedSize(quint64(i) * 4096);
    record->setBeginDate(KivFileUtils::currDatatime());
    record->setFileStatus(TransferState::Waiting);
    record->setMacAddress(QStringLiteral("AA:BB:CC:00:00:01"));
    record->setIsRemote(0);
    record->setIsSaveToDb(true);
    return record;
}

// The store's statements without the store: one insert transaction per
// record; then, like the store's opening, a fresh connection that reads every
// column of every row.
std::pair<double, double> bareSqlite(const QString& path,
                                     const QList<KivFileDownloadRecordPtr>& records) {
    const QString name = QStringLiteral("bare");
    std::pair<double, double> ms;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery setup(db);
        setup.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        setup.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        for (const QString& create : TransferRows::schema().split(u';'))
            setup.exec(create);
        QSqlQuery insert(db);
        insert.prepare(TransferRows::insertDownload());
        QElapsedTimer timer;
        timer.start();
        for (const auto& record : records) {
            db.transaction();
            const QVariantList values = TransferRows::downloadInsertValues(*record);
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values.at(i));
            insert.exec();
            db.commit();
        }
        ms.first = double(timer.nsecsElapsed()) / 1e6;
        insert = QSqlQuery();
        setup = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    {
        QElapsedTimer timer;
        timer.start();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery select(db);
        select.setForwardOnly(true);
        select.prepare(TransferRows::selectDownloads());
        select.bindValue(0, records.first()->macAddress());
        select.bindValue(1, 0);
        select.exec();
        const int columns = select.record().count();
        QList<QVariantList> rows;
        while (select.next()) {
            QVariantList values;
            for (int i = 0; i < columns; ++i)
                values.append(select.value(i));
            rows.append(values);
        }
        ms.second = double(timer.nsecsElapsed()) / 1e6;
        if (rows.size() != records.size())
            std::fprintf(stderr, "bench_TransferStore: the bare query lost rows\n");
    }
    QSqlDatabase::removeDatabase(name);
    return ms;
}

// The same open and query through SQLite's own interface, without Qt's
// driver between: each value is made once, as the store's load makes it.
double bareCLoad(const QString& path, const QString& mac, qsizetype expected) {
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* select = nullptr;
    const QByteArray sql = TransferRows::selectDownloads().toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &select, nullptr);
    const QByteArray macText = mac.toUtf8();
    sqlite3_bind_text(select, 1, macText.constData(), int(macText.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(select, 2, 0);
    const int columns = sqlite3_column_count(select);
    QList<QVariantList> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        QVariantList values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(select, i)) {
            case SQLITE_INTEGER:
                values.append(qlonglong(sqlite3_column_int64(select, i)));
                break;
            case SQLITE_TEXT:
                values.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, i)),
                                      sqlite3_column_bytes(select, i)));
                break;
            default:
                values.append(QVariant());
            }
        }
        rows.append(std::move(values));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (rows.size() != expected)
        std::fprintf(stderr, "bench_TransferStore: the bare C query lost rows\n");
    return ms;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::SecureStore::useInMemoryBackend(true);
    WeLog::setSink([](const QString&) {});
    Env& env = Env::sharedEnv();

    QList<double> inserts;
    QList<double> loads;
    QList<double> bareInserts;
    QList<double> bareLoads;
    QList<double> bareCLoads;
    for (int run = 0; run < kRuns; ++run) {
        env.clearEnv();
        QDir(platform::AppPaths::documents()).removeRecursively();
        env.updateObject(QStringLiteral("bench"), QStringLiteral("current_login_account"));
        env.updateObject(QStringLiteral("AA:BB:CC:00:00:01"), QStringLiteral("discoveryRouter"));
        env.createUserFileDirectory();

        QList<KivFileDownloadRecordPtr> records;
        for (int i = 0; i < kRecords; ++i)
            records.append(makeRecord(i));
        {
            auto store = KivFileDb::open();
            if (!store) {
                std::fprintf(stderr, "bench_TransferStore: cannot open the database\n");
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            for (const auto& record : records)
                store->addDownloadRecord(record);
            inserts.append(double(timer.nsecsElapsed()) / 1e6);
        }
        {
            QElapsedTimer timer;
            timer.start();
            auto store = KivFileDb::open();
            loads.append(double(timer.nsecsElapsed()) / 1e6);
            if (!store || store->downloadingArray().size() != kRecords) {
                std::fprintf(stderr, "bench_TransferStore: the load lost records\n");
                return 1;
            }
        }
        // The bare side starts as the store's did: no store holding its lists.
        const auto [bareInsert, bareLoad] =
            bareSqlite(platform::AppPaths::documents() + QStringLiteral("/bare.sqlite"), records);
        bareInserts.append(bareInsert);
        bareLoads.append(bareLoad);
        bareCLoads.append(
            bareCLoad(platform::AppPaths::documents() + QStringLiteral("/bare.sqlite"),
                      records.first()->macAddress(), records.size()));
    }
    const auto best = [](const QList<double>& values) {
        return *std::min_element(values.begin(), values.end());
    };
    constexpr double kTarget = 1.2;
    // Each run's store and bare figures are taken back to back: the median of
    // their ratios holds up better than a ratio of medians while the machine
    // is busy with other work.
    QList<double> storeRatios;
    QList<double> loadRatios;
    QList<double> loadCRatios;
    for (int run = 0; run < kRuns; ++run) {
        storeRatios.append(inserts.at(run) / bareInserts.at(run));
        loadRatios.append(loads.at(run) / bareLoads.at(run));
        loadCRatios.append(loads.at(run) / bareCLoads.at(run));
    }
    const double storeRatio = median(storeRatios);
    const double loadRatio = median(loadRatios);
    const double loadCRatio = median(loadCRatios);
    std::printf("store %d download records one by one: median %.1f ms, best %.1f ms "
                "(bare SQLite median %.1f ms, median store/bare %.2f; %d runs)\n",
                kRecords, median(inserts), best(inserts), median(bareInserts), storeRatio, kRuns);
    std::printf("open the store and load %d rows: median %.1f ms, best %.1f ms "
                "(bare SQLite open and query median %.1f ms, median store/bare %.2f; %d runs)\n",
                kRecords, median(loads), best(loads), median(bareLoads), loadRatio, kRuns);
    std::printf("  the same open and query through SQLite's C interface: median %.1f ms, "
                "median store/C %.2f\n",
                median(bareCLoads), loadCRatio);
    const auto ratio = [](double value) { return QByteArray::number(value, 'f', 2); };
    benchsummary::figure("store 10,000 download records one by one / bare SQLite",
                         ratio(storeRatio).constData(), "<= 1.2", storeRatio <= kTarget);
    benchsummary::figure("open the store and load 10,000 rows / bare SQLite open and query",
                         ratio(loadRatio).constData(), "<= 1.2", loadRatio <= kTarget);
    benchsummary::figure("open the store and load 10,000 rows / the query through SQLite's C "
                         "interface",
                         ratio(loadCRatio).constData(), "<= 1.2", loadCRatio <= kTarget,
                         loadCRatio <= kTarget ? "" : benchsummary::loadNote().c_str());
    return 0;
}

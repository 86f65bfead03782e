#include "support/TestMain.h"
#include "support/TestSeed.h"

#include "StoreTestKit.h"
#include "UploadTestKit.h"
#include "core/KivFileUtils.h"
#include "transfer/TransferState.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstdio>

using namespace uptest;
using Kind = sim::UploadFault::Kind;

namespace {

// A fault spoiling requests of one block of one file.
struct BlockFaultPlan {
    int block = 1;
    Kind kind = Kind::Refuse;
    int times = 1;
};
struct FilePlan {
    qint64 size = 0;
    quint32 bytes = 0; // the seed of its content
    QList<BlockFaultPlan> faults;
    // The relay's completion notice of the file, spoilt (times 0: not).
    Kind noticeKind = Kind::Refuse;
    int noticeTimes = 0;
};
// How one round ends: run to its end (0), or a pause (1) or a kill (2)
// while request `at` of a block (or, relayed, of the notice) is at the
// peer, which has stored it or not.
struct RoundPlan {
    int ending = 0;
    bool stored = false;
    bool atTheNotice = false;
    int at = 0;
};
struct QuestionPlan {
    QString key;
    int kind = 0; // lost, status 500, refused with a code
    int skip = 0;
    int times = 1;
};
struct Plan {
    // A fault that never ends: the upload can never be finished.
    bool permanent = false;
    QList<FilePlan> files;
    QList<QuestionPlan> questions;
    QList<RoundPlan> rounds;
};

} // namespace

Q_DECLARE_METATYPE(Plan)

// Uploads of files, folders and photo albums, on the local network and
// through the relay, against seeded faults of the router and the relay
// (refused, cut, lost and wordless answers, notices not taken, announcements
// and lookups refused, the router's answers to what the app asks about a
// block in doubt lost or refused), some runs ended while a block or the
// notice is at the peer (stored there or not) by a pause or by the app being
// killed, each taken up again from a store read afresh as after a restart
// until it ends. Whatever happened, no file is ever on the router twice, an
// upload that ends finished has every file on the router byte for byte, and
// one the peers never take ends unfinished, its failure told.
//
// Every draw comes from the run's one seeded generator, in a fixed order,
// while the cases are planned (before any runs), so that a case selected
// alone is the same case: VUZ_TEST_SEED replays a run or one of its cases;
// VUZ_UPLOAD_MATRIX_CASES sets the cases of each road (scripts/upload-matrix
// runs many).
class TestUploadFaultMatrix : public QObject {
    Q_OBJECT

    enum class Road { LocalFile, LocalFolder, LocalAlbum, RelayFile, RelayFolder, RelayAlbum };
    static constexpr Road kRoads[] = {Road::LocalFile, Road::LocalFolder, Road::LocalAlbum,
                                      Road::RelayFile, Road::RelayFolder, Road::RelayAlbum};
    static const char* nameOf(Road road) {
        switch (road) {
        case Road::LocalFile:
            return "local file";
        case Road::LocalFolder:
            return "local folder";
        case Road::LocalAlbum:
            return "local album";
        case Road::RelayFile:
            return "relay file";
        case Road::RelayFolder:
            return "relay folder";
        case Road::RelayAlbum:
            return "relay album";
        }
        return "";
    }
    static bool relayed(Road road) { return road >= Road::RelayFile; }
    static bool many(Road road) { return road != Road::LocalFile && road != Road::RelayFile; }
    static bool album(Road road) { return road == Road::LocalAlbum || road == Road::RelayAlbum; }

    Phone phone;
    vuztest::TestSeed seed{"tst_UploadFaultMatrix"};
    QTemporaryDir library;
    static constexpr int kDefaultCases = 4;
    // Every fault but the permanent ones is used up by then; fewer rounds
    // show that a permanent one keeps its upload unfinished (a relayed file
    // meets one refused announcement per run, as a run on its own would).
    static constexpr int kRounds = 12;
    static constexpr int kPermanentRounds = 8;

    struct File {
        QString name;
        QByteArray data;
        QString routerPath;
    };
    struct Case {
        Road road = Road::LocalFile;
        bool permanent = false;
        QList<File> files;
        QString target;
        QString phonePath;
    };
    struct Tally {
        int cases = 0;
        int finished = 0;
        int unfinished = 0;
        int wrong = 0;
    };
    QMap<Road, Tally> tallies;

    static int casesPerRoad() {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("VUZ_UPLOAD_MATRIX_CASES", &ok);
        return ok && n > 0 ? n : kDefaultCases;
    }

    static qint64 sizeOf(vuztest::TestSeed& rng) {
        const int shape = rng.bounded(4);
        switch (shape) {
        case 0:
            return rng.bounded(1, 262144);
        case 1:
            return 262144;
        case 2:
            return 262144 + rng.bounded(1, 262144);
        default:
            return 3 * 262144 + rng.bounded(0, 1000);
        }
    }

    static constexpr Kind kKinds[] = {Kind::Refuse, Kind::Cut, Kind::Status, Kind::NotJson,
                                      Kind::Lost};
    static constexpr Kind kNoticeKinds[] = {Kind::Refuse, Kind::Cut, Kind::Lost};
    static constexpr int kTimes[] = {1, 7, 2, 3};

    static int blocksOf(qint64 size) { return int((size + 262143) / 262144); }

    // Every draw of one case, in one fixed order.
    static Plan plan(Road road, vuztest::TestSeed& rng) {
        Plan p;
        const bool relay = relayed(road);
        p.permanent = rng.bounded(5) == 0;
        const int count = many(road) ? rng.bounded(1, 4) : 1;
        int blocks = 0;
        for (int j = 0; j < count; ++j) {
            FilePlan f;
            f.size = sizeOf(rng);
            f.bytes = rng.random().generate();
            const int fileBlocks = blocksOf(f.size);
            blocks += fileBlocks;
            // Often at the last block, where a lost answer matters most.
            const bool atTheEnd = rng.bounded(2) == 0;
            BlockFaultPlan first;
            first.block = atTheEnd ? fileBlocks : rng.bounded(1, fileBlocks + 1);
            first.kind = kKinds[rng.bounded(5)];
            first.times = kTimes[rng.bounded(4)];
            f.faults.append(first);
            for (int n = rng.bounded(3); n > 0; --n) {
                BlockFaultPlan more;
                more.block = rng.bounded(1, fileBlocks + 1);
                more.kind = kKinds[rng.bounded(5)];
                more.times = kTimes[rng.bounded(4)];
                f.faults.append(more);
            }
            if (relay && rng.bounded(2) == 0) {
                f.noticeKind = kNoticeKinds[rng.bounded(3)];
                f.noticeTimes = rng.bounded(4) == 0 ? 7 : 1;
            }
            p.files.append(f);
        }
        // The questions about a block in doubt (local), the announcement and
        // the lookup (relay).
        const QStringList questions =
            relay ? QStringList{QStringLiteral("upload_file_info"), sim::BlockPaths::kLookup}
                  : QStringList{QStringLiteral("filelist"), QStringLiteral("download")};
        for (const QString& key : questions) {
            if (rng.bounded(2) != 0)
                continue;
            QuestionPlan q;
            q.key = key;
            q.kind = rng.bounded(3);
            q.skip = rng.bounded(3);
            q.times = rng.bounded(1, 4);
            p.questions.append(q);
        }
        for (int round = 0; round < kRounds; ++round) {
            RoundPlan r;
            r.ending = rng.bounded(3);
            r.stored = rng.bounded(2) == 0;
            r.atTheNotice = relay && rng.bounded(3) == 0;
            r.at = r.atTheNotice ? rng.bounded(count) : rng.bounded(blocks);
            p.rounds.append(r);
        }
        return p;
    }

    static sim::Fault questionFault(const QuestionPlan& q) {
        sim::Fault fault = q.kind == 0   ? sim::Fault::dropped()
                           : q.kind == 1 ? sim::Fault::status(500)
                                         : sim::Fault::code(QStringLiteral("31106"));
        fault.skip = q.skip;
        fault.times = q.times;
        return fault;
    }

    static sim::UploadFault faultOf(Kind kind, int times, const QString& routerPath) {
        auto fault = sim::UploadFault::of(kind, times);
        fault.routerPath = routerPath;
        return fault;
    }

    // The case's files on the phone (or in the photo library) and its faults
    // at the peers, as planned.
    Case makeCase(Road road, const Plan& p, const QString& name) {
        Case c;
        c.road = road;
        c.permanent = p.permanent;
        c.target = kShare + "/" + name;
        for (int j = 0; j < p.files.size(); ++j) {
            File f;
            f.name = !many(road)   ? QStringLiteral("f.bin")
                     : album(road) ? QStringLiteral("p%1.jpg").arg(j)
                     : j == 2      ? QStringLiteral("sub/f%1.bin").arg(j)
                                   : QStringLiteral("f%1.bin").arg(j);
            f.data = patterned(p.files.at(j).size, p.files.at(j).bytes);
            f.routerPath = c.target + "/" + f.name;
            if (album(road)) {
                const QString path = library.path() + "/" + name + "/" + f.name;
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(f.data) != f.data.size())
                    return {};
            } else {
                const QString phone = putPhoneFile(name + "/" + f.name, f.data);
                if (!many(road))
                    c.phonePath = phone;
            }
            c.files.append(f);
        }
        if (album(road))
            c.phonePath = name;
        else if (many(road))
            c.phonePath = Env::sharedEnv().getUserDownloadFolderComponent() + "/" + name;

        std::lock_guard guard(phone.sim.stateLock());
        auto& uploads = phone.sim.uploads();
        const bool relay = relayed(road);
        for (int j = 0; j < c.files.size(); ++j) {
            const QString& routerPath = c.files.at(j).routerPath;
            const FilePlan& f = p.files.at(j);
            for (const BlockFaultPlan& b : f.faults) {
                if (relay)
                    uploads.setRelayFault(b.block, faultOf(b.kind, b.times, routerPath));
                else
                    uploads.setLocalFault(b.block, faultOf(b.kind, b.times, routerPath));
            }
            if (f.noticeTimes > 0)
                uploads.setNoticeFault(faultOf(f.noticeKind, f.noticeTimes, routerPath));
        }
        for (const QuestionPlan& q : p.questions)
            phone.sim.faults().set(q.key, questionFault(q));
        if (c.permanent) {
            // The relay's notice, or the router's first block, of the first file.
            auto never = sim::UploadFault::of(Kind::Refuse, -1);
            never.routerPath = c.files.first().routerPath;
            if (relay)
                uploads.setNoticeFault(never);
            else
                uploads.setLocalFault(1, never);
        }
        return c;
    }

    KivFileUploadRecordPtr firstRecord(const Case& c) {
        if (!album(c.road))
            return storedRecord(c.phonePath, many(c.road) ? c.target : c.files.first().routerPath,
                                many(c.road));
        KivFileDb* store = KivFileDb::shared();
        const auto record = store ? store->makeUploadFile(c.phonePath, true, c.target) : nullptr;
        if (!record)
            return nullptr;
        record->setIsAlbum(true);
        record->setGroup(KivFileUtils::findAlbum(c.phonePath));
        store->addUploadFileRecord(record);
        return record;
    }

    static platform::OperationPtr makeTask(const Case& c, const KivFileUploadRecordPtr& record,
                                           const std::shared_ptr<UploadRecorder>& recorder) {
        if (many(c.road))
            return KivUploadFolderItem::initWithUploadRecord(record);
        auto item = KivUploadFileItem::initWithUploadRecord(record);
        if (item)
            item->setCallback(recorder);
        return item;
    }

    static int storedState(const QString& resid) {
        return uploadRow(resid).value("fileStatus").toInt();
    }

    // Prints how to replay the case when it failed.
    struct ReplayNote {
        const TestUploadFaultMatrix& test;
        ~ReplayNote() {
            if (!QTest::currentTestFailed())
                return;
            std::fprintf(stderr,
                         "tst_UploadFaultMatrix: case \"%s\" of seed %u failed; replay with "
                         "VUZ_TEST_SEED=%u VUZ_UPLOAD_MATRIX_CASES=%d transfer_UploadFaultMatrix "
                         "\"uploadsEndWhole:%s\"\n",
                         QTest::currentDataTag(), test.seed.seed(), test.seed.seed(),
                         casesPerRoad(), QTest::currentDataTag());
        }
    };

private slots:
    void initTestCase() {
        QVERIFY(phone.start());
        QVERIFY(library.isValid());
        platform::PhotoLibrary::setRootPath(library.path());
    }
    void cleanupTestCase() {
        platform::PhotoLibrary::setRootPath(QString());
        for (Road road : kRoads) {
            const Tally t = tallies.value(road);
            if (t.cases == 0)
                continue;
            std::fprintf(stderr,
                         "MATRIX\t%s\t%d cases\t%d finished whole\t%d unfinished, told\t%d wrong\n",
                         nameOf(road), t.cases, t.finished, t.unfinished, t.wrong);
        }
    }
    void cleanup() {
        phone.sim.faults().clear();
        phone.sim.releaseAllHeld();
    }

    void uploadsEndWhole_data() {
        QTest::addColumn<int>("road");
        QTest::addColumn<Plan>("plan");
        const int cases = casesPerRoad();
        for (int i = 0; i < cases; ++i) {
            for (Road road : kRoads) {
                const Plan p = plan(road, seed);
                QTest::addRow("%s %d", nameOf(road), i) << int(road) << p;
            }
        }
    }
    void uploadsEndWhole() {
        QFETCH(int, road);
        QFETCH(Plan, plan);
        const ReplayNote note{*this};
        static int runs = 0;
        const QString name = QStringLiteral("Matrix%1").arg(++runs);
        Tally& tally = tallies[Road(road)];
        ++tally.cases;
        bool judged = false;
        // A case that fails before its end is counted wrong.
        const auto count = qScopeGuard([&] {
            if (!judged)
                ++tally.wrong;
        });

        phone.reset();
        resetUploads(phone);
        if (relayed(Road(road)))
            vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        else
            vuztest::signInLocal(phone.sim, kWithFolders);
        const Case c = makeCase(Road(road), plan, name);
        QVERIFY(!c.files.isEmpty());
        auto recorder = std::make_shared<UploadRecorder>();
        KivFileUploadRecordPtr record = firstRecord(c);
        QVERIFY(record);
        const QString resid = record->resid();
        const bool relay = relayed(c.road);

        bool finished = false;
        const int rounds = c.permanent ? kPermanentRounds : kRounds;
        for (int round = 0; round < rounds && !finished; ++round) {
            if (round > 0) {
                // As after a restart: only what the database kept.
                const auto reopened = reopenedStore();
                QVERIFY(reopened);
                record = reopened->getUploadingRecordFromArray(resid);
                QVERIFY2(record || reopened->getFinishUploadRecord(resid), "the upload vanished");
                if (!record)
                    break;
                const int state = record->fileStatus();
                if (state != TransferState::Waiting && state != TransferState::Running) {
                    record->setFileStatus(TransferState::Waiting);
                    KivFileDb::shared()->updateUploadFileRecord(record);
                }
            }
            const auto task = makeTask(c, record, recorder);
            QVERIFY(task);
            const RoundPlan& ends = plan.rounds.at(round);
            // The last round of an upload that can never finish runs to its
            // end: its failure must be told.
            if (ends.ending == 0 || round == rounds - 1) {
                runTask(task);
            } else {
                const QString key = ends.atTheNotice ? QStringLiteral("upload_file_end")
                                    : relay          ? QString(sim::BlockPaths::kDataUpload)
                                                     : QStringLiteral("upload_meta");
                stopWhileAtThePeer(phone, task, record, key, ends.at, ends.stored,
                                   ends.ending == 1 ? Stop::Pause : Stop::Kill);
            }
            finished = storedState(resid) == TransferState::Finished;
        }

        for (const File& f : c.files) {
            const int copies = copiesIn(phone, routerFolderOf(f.routerPath), f.data);
            QVERIFY2(copies <= 1, qPrintable(f.routerPath + " is on the router more than once"));
            if (finished)
                QVERIFY2(copies == 1, qPrintable(f.routerPath + " is finished but not there"));
        }
        QCOMPARE(finished, !c.permanent);
        if (!many(c.road)) {
            QCOMPARE(recorder->successes.size(), finished ? 1 : 0);
            QVERIFY2(finished || !recorder->failures.isEmpty(), "a failure nobody was told of");
        } else if (!finished) {
            QVERIFY(storedState(resid) != TransferState::Finished);
        }
        judged = true;
        if (finished)
            ++tally.finished;
        else
            ++tally.unfinished;
    }
};

VUZ_TEST_MAIN(TestUploadFaultMatrix)
#include "tst_UploadFaultMatrix.moc"

/*
 * Checks the transfer list's pure decision functions against fixed tables of inputs and expected
 * answers. Qt Test runs each private slot as a test, and where a slot with the same name plus
 * _data exists, it fills the table first and the test then runs once per row. QFETCH reads the
 * inputs of the current row and QTEST compares a result with the named column, so column names and
 * types must match on both sides. No state passes between tests, because the functions take
 * everything they need as arguments.
 */
#include "support/TestMain.h"

#include "transfer/TransferListRules.h"
#include "transfer/TransferState.h"

#include <QTest>

// The transfer list's decisions: a row's look per state, its amount and bar,
// the page a swipe rests on, what select-all marks and what start/stop does.
class TestTransferListRules : public QObject {
    Q_OBJECT

private slots:
    void rowLook_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("textKey");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("bar");
        const QColor green(0, 167, 60);
        // Both directions share a button and colour within one state; the text key is what tells
        // upload from download. A waiting row looks like a running one apart from its text.
        QTest::newRow("upload running") << TransferState::Running << true << "file_uploading"
                                        << "transport_list_pause.png" << green;
        QTest::newRow("download running") << TransferState::Running << false << "file_downloading"
                                          << "transport_list_pause.png" << green;
        QTest::newRow("upload waiting") << TransferState::Waiting << true << "file_upload_waiting"
                                        << "transport_list_pause.png" << green;
        QTest::newRow("download waiting")
            << TransferState::Waiting << false << "file_download_waiting"
            << "transport_list_pause.png" << green;
        QTest::newRow("upload failed") << TransferState::Failed << true << "file_upload_fail"
                                       << "transport_list_restart.png" << QColor(255, 0, 0);
        QTest::newRow("download failed") << TransferState::Failed << false << "file_download_fail"
                                         << "transport_list_restart.png" << QColor(255, 0, 0);
        QTest::newRow("upload paused") << TransferState::Paused << true << "file_upload_pause"
                                       << "transport_list_start.png" << QColor(248, 181, 0);
        QTest::newRow("download paused") << TransferState::Paused << false << "file_download_pause"
                                         << "transport_list_start.png" << QColor(248, 181, 0);
    }
    void rowLook() {
        QFETCH(int, state);
        QFETCH(bool, upload);
        const auto look = TransferListRules::rowLook(state, upload);
        // The look is optional and is dereferenced below. QVERIFY returns from the test on
        // failure, so a state without a look never reaches those lines.
        QVERIFY(look);
        QTEST(look->textKey, "textKey");
        QTEST(look->buttonImage, "button");
        QTEST(look->barColor, "bar");
    }

    // A finished transfer counts as having no look, just like numbers that are no state at all.
    // Callers must therefore be ready for an empty result.
    void statesOutsideTheTableShowNothingNew() {
        for (int state : {0, TransferState::Finished, 6, -1})
            QVERIFY(!TransferListRules::rowLook(state, true));
    }

    // Moved bytes, size and screen width → label and bar width.
    void amountAndBar_data() {
        QTest::addColumn<quint64>("moved");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("bar");
        // A size of zero must give a ratio of 0 rather than a division by zero, so both the
        // percentage and the bar stay at nothing.
        QTest::newRow("empty file") << quint64(0) << quint64(0) << "0 B/0 B (0.0%)" << 0;
        // Moved bytes above the size are capped in the label as well as in the bar: 7000 of 5000
        // reads as 5000 of 5000, and 5000 / 1024 = 4.88 shows as 4.9 KB. The full bar on a 320
        // wide screen is 203.
        QTest::newRow("over-full")
            << quint64(7000) << quint64(5000) << "4.9 KB/4.9 KB (100.0%)" << 203;
        // Half of the full 203 is 101.5, and the expected bar of 101 shows that the fraction is
        // dropped.
        QTest::newRow("half of 10 MiB")
            << quint64(5 << 20) << quint64(10 << 20) << "5.0 MB/10.0 MB (50.0%)" << 101;
        // The ratio is 0.000512, so the label rounds 0.0512% up to 0.1% while the bar, about 0.1
        // wide, comes out as 0.
        QTest::newRow("1536 of 3000000")
            << quint64(1536) << quint64(3000000) << "1.5 KB/2.9 MB (0.1%)" << 0;
    }
    void amountAndBar() {
        QFETCH(quint64, moved);
        QFETCH(quint64, size);
        QTEST(TransferListRules::amountText(moved, size), "label");
        QTEST(TransferListRules::barWidth(TransferListRules::ratio(moved, size), 320), "bar");
    }

    // The page whose start is nearest to where the pages came to rest.
    void pageForOffset_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("page");
        QTest::newRow("at uploads") << 0.0 << 0;
        QTest::newRow("just short of half") << 159.0 << 0;
        // A tie goes to the later page: 160 is exactly half of the 320 page width.
        QTest::newRow("half way") << 160.0 << 1;
        QTest::newRow("at downloads") << 320.0 << 1;
        // 479 is still nearer to 320 than to 640, so it rests on page 1.
        QTest::newRow("past the last page") << 479.0 << 1;
    }
    void pageForOffset() {
        QFETCH(double, x);
        QTEST(TransferListRules::pageForOffset(x, 320), "page");
    }

    // Page 1 opens when asked for; the other numbers tried here, negative or too large, fall back
    // to page 0 instead of being clamped to the nearest page.
    void openingPage() {
        QCOMPARE(TransferListRules::openingPage(1), 1);
        for (int asked : {0, 2, -1, 7})
            QCOMPARE(TransferListRules::openingPage(asked), 0);
    }

    void startStop_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("action");
        using S = TransferListRules::StartStop;
        // The action is stored as int because StartStop needs a cast to fit the int column; the
        // test casts the result the same way.
        QTest::newRow("waiting") << TransferState::Waiting << int(S::Pause);
        QTest::newRow("running") << TransferState::Running << int(S::Pause);
        QTest::newRow("finished") << TransferState::Finished << int(S::Nothing);
        QTest::newRow("failed") << TransferState::Failed << int(S::Start);
        QTest::newRow("paused") << TransferState::Paused << int(S::Start);
        QTest::newRow("unknown") << 9 << int(S::Nothing);
    }
    void startStop() {
        QFETCH(int, state);
        QTEST(int(TransferListRules::startStop(state)), "action");
    }

    // (page, which sections are open, which lists are wholly marked) → the
    // marks each section gets; -1: left alone.
    void selectAll_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("openA");
        QTest::addColumn<bool>("openB");
        QTest::addColumn<bool>("allA");
        QTest::addColumn<bool>("allB");
        QTest::addColumn<int>("markA");
        QTest::addColumn<int>("markB");
        // On page 0 the two open sections are decided together: marks are cleared when both lists
        // are wholly marked. An empty list is passed in as wholly marked, so it does not block the
        // clearing.
        QTest::newRow("uploads, all marked (empty unfinished list)")
            << 0 << true << true << true << true << 0 << 0;
        // One list that is not wholly marked is enough to mark both, even the one that already
        // was.
        QTest::newRow("uploads, one finished unmarked")
            << 0 << true << true << true << false << 1 << 1;
        // The same flags on page 1 give a different answer, since each section there simply
        // inverts its own flag.
        QTest::newRow("downloads flip each on its own")
            << 1 << true << true << true << false << 0 << 1;
        // A closed section gets no mark, and here it does not keep the open one from being marked.
        QTest::newRow("only the unfinished section open")
            << 0 << true << false << false << false << 1 << -1;
        QTest::newRow("only the finished section open")
            << 1 << false << true << false << true << -1 << 0;
        QTest::newRow("both closed") << 0 << false << false << false << false << -1 << -1;
        QTest::newRow("no such page") << 2 << true << true << false << false << -1 << -1;
    }
    void selectAll() {
        QFETCH(int, page);
        QFETCH(bool, openA);
        QFETCH(bool, openB);
        QFETCH(bool, allA);
        QFETCH(bool, allB);
        const auto marks = TransferListRules::selectAll(page, openA, openB, allA, allB);
        // An unset mark and a mark of false mean different things, leave alone and clear, so the
        // optional is tested before its value is read.
        QTEST(marks.unfinished ? int(*marks.unfinished) : -1, "markA");
        QTEST(marks.finished ? int(*marks.finished) : -1, "markB");
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included here, after the
// full class definition.
VUZ_TEST_MAIN(TestTransferListRules)
#include "tst_TransferListRules.moc"

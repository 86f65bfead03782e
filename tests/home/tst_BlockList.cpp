// The block list against the simulated router: the rows, restoring, and
// the answers it cannot use.

#include "home/DeviceTestKit.h"

using devicetest::text;

// The slots share one fixture, d, which initTestCase starts and cleanupTestCase finishes. A test
// signs in, then changes the simulated router or sets a fault, and only then calls open(), because
// the page asks for get_blacklist as it opens. The checks then compare the page's rows with the
// requests the fixture recorded.
class BlockList : public QObject {
    Q_OBJECT
    devicetest::Devices d;

    KivTerminalBlackListViewController* open() {
        return d.push(new KivTerminalBlackListViewController);
    }
    // Gives null when the table has no cell of this type at the index, so the index must be that
    // of a row now in the table.
    KivTerminalBlackListCell* row(KivTerminalBlackListViewController* page, int index) {
        return dynamic_cast<KivTerminalBlackListCell*>(
            page->blackListTableView->cellForRow({0, index}));
    }

private slots:
    void initTestCase() { QVERIFY(d.start()); }
    void cleanupTestCase() { d.finish(); }

    void restore() {
        d.signIn();
        KivTerminalBlackListViewController* page = open();
        QVERIFY(page);
        QCOMPARE(page->blackListArray.size(), 1);
        QVERIFY(page->blacklistNullTxt->isHidden());
        KivTerminalBlackListCell* cell = row(page, 0);
        QCOMPARE(cell->nameLbl->text(), QString("Old phone"));
        QCOMPARE(cell->macLbl->text(), QString("02:00:00:00:00:09"));
        // The image may arrive after the row does, so this check keeps the event loop running
        // until it is there.
        QTRY_VERIFY(!cell->logImgView->image().isNull());
        QCOMPARE(page->blackListTableView->rectForRow({0, 0}).height(), 55.0);
        // The button is 20.5 % of the screen wide and ends 12 points from its edge.
        const QRectF button = platform::frame(cell->restoreButton());
        // On a screen 320 points wide, 20.5 % is 65.6 and the right edge is 320 - 12 = 308. The
        // button thus starts at 242.4 and the name has to end at 232.4.
        QVERIFY(qAbs(button.width() - 65.6) < 0.001 && qAbs(button.right() - 308) < 0.001);
        QVERIFY(qAbs(platform::frame(cell->nameLbl).right() - (button.x() - 10)) < 0.001);

        // Refused or not 200: nothing refetched, the row stays.
        d.h.sim.faults().set("set_blacklist", sim::Fault::status(500).once());
        // Each fault is set with once(), so it spoils one request and the next click meets only
        // what is set after it.
        QTest::mouseClick(cell->restoreButton(), Qt::LeftButton);
        QVERIFY(d.idle(page->api()));
        d.h.sim.faults().set("set_blacklist", sim::Fault::code("10003").once());
        QTest::mouseClick(cell->restoreButton(), Qt::LeftButton);
        QVERIFY(d.idle(page->api()));
        // The one fetch is that of opening the page; a refetch after either failure would make it
        // 2.
        QCOMPARE(d.count("get_blacklist"), 1);
        QCOMPARE(page->blackListArray.size(), 1);

        // Both faults are used up, so the router's own handler answers this click.
        QTest::mouseClick(cell->restoreButton(), Qt::LeftButton);
        QVERIFY(d.idle(page->api()));
        // An enable of "0" lifts the block; the device's detail page sends "1" to set it.
        QCOMPARE(d.bodies("set_blacklist").last(),
                 (QVariantMap{{"mac", "02:00:00:00:00:09"}, {"enable", "0"}}));
        QVERIFY(d.toasts().contains(text("setting_success")));
        QCOMPARE(d.count("get_blacklist"), 2);
        QCOMPARE(page->blackListArray.size(), 0);
        QVERIFY(!page->blacklistNullTxt->isHidden());
        QCOMPARE(page->blacklistNullTxt->text(), text("terminal_blacklist_is_null"));
    }

    // A row whose MAC label is empty restores nothing.
    void emptyMac() {
        d.signIn();
        d.setRouter([](sim::SimRouterState& s) { s.blocked[0].remove("mac"); });
        KivTerminalBlackListViewController* page = open();
        QTest::mouseClick(row(page, 0)->restoreButton(), Qt::LeftButton);
        // Waiting first gives a request sent by mistake the time to be counted below.
        QVERIFY(d.idle(page->api()));
        QCOMPARE(d.count("set_blacklist"), 0);
        QVERIFY(d.toasts().isEmpty());
    }

    // An empty toast column means that no toast may show.
    void unusableAnswers_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << "empty"
                               << "";
        QTest::newRow("no list") << "no list"
                                 << "";
        QTest::newRow("first request fails") << "drop"
                                             << "error_network_error";
    }
    void unusableAnswers() {
        QFETCH(QString, fault);
        QFETCH(QString, toast);
        d.signIn();
        // This row is a proper answer with nothing in it, while the other two spoil the answer
        // itself; the page must look the same after all three.
        if (fault == "empty")
            d.setRouter([](sim::SimRouterState& s) { s.blocked.clear(); });
        else if (fault == "no list")
            d.h.sim.faults().set("get_blacklist", sim::Fault::without({"list"}).once());
        else
            d.h.sim.faults().set("get_blacklist", sim::Fault::dropped().once());
        KivTerminalBlackListViewController* page = open();
        QVERIFY(page);
        QCOMPARE(page->blackListTableView->numberOfRows(0), 0);
        QVERIFY(!page->blacklistNullTxt->isHidden());
        QCOMPARE(d.lastToast(), toast.isEmpty() ? QString() : text(toast.toLatin1().constData()));
    }
};

VUZ_TEST_MAIN(BlockList)
#include "tst_BlockList.moc"

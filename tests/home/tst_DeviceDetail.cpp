// One device's detail page against the simulated router: its rows, renaming,
// speed limits, access switches and blocking.

#include "home/DeviceTestKit.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

using devicetest::text;

namespace {

// A limit row keeps its title in its own nameLbl, other rows in the standard text label. The cell
// must not be null.
QString cellTitle(platform::TableViewCell* cell) {
    if (auto* limit = dynamic_cast<KivTerminalInfoCellTableViewCell*>(cell))
        return limit->nameLbl->text();
    return cell->textLabel()->text();
}

// Null both for a missing cell and for one without a switch, so a caller that uses the result
// directly needs the row in view.
platform::Switch* switchIn(platform::TableViewCell* cell) {
    return cell ? cell->contentView()->findChild<platform::Switch*>() : nullptr;
}

// A row without a label tagged 1001 gives an empty string, which then fails the comparison with
// the expected value.
QString valueIn(platform::TableViewCell* cell) {
    auto* label = qobject_cast<platform::Label*>(platform::viewWithTag(cell, 1001));
    return label ? label->text() : QString();
}

} // namespace

// The slots share one fixture, d; each signs in and opens a device by its name in the list. Where
// a device has fewer sections the later ones move up, so tests look up a section's index in
// page->shape or rely on the layout of the one device they open. Names, limits and access switches
// are sent as "privilege" and blocking as "set_blacklist"; the tests compare the recorded bodies
// and counts with what the page shows afterwards.
class DeviceDetail : public QObject {
    Q_OBJECT
    devicetest::Devices d;

    KivTerminalInfoViewController* open(const QString& name) {
        KivTerminalViewController* list = d.openList();
        return list ? d.openDetail(list, name) : nullptr;
    }

    // Every visible row shows its own title, as the page's shape says.
    void checkVisibleTitles(KivTerminalInfoViewController* page) {
        platform::TableView* table = page->terminalInfoTable;
        // A failed comparison marks the test as failed but returns only from this helper, so the
        // caller runs on.
        for (const platform::IndexPath& ip : table->indexPathsForVisibleRows())
            QCOMPARE(cellTitle(table->cellForRow(ip)),
                     text(page->shape.titleKeys.at(ip.section).at(ip.row).toLatin1().constData()));
    }

private slots:
    void initTestCase() { QVERIFY(d.start()); }
    void cleanupTestCase() { d.finish(); }

    // firstInfo is the value in the first row of the Info section. That row is the priority for
    // the two wireless devices; the laptop has no priority, so its first row is a duration.
    void detailRows_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("uploadLimit");
        QTest::addColumn<QString>("firstInfo");
        QTest::addColumn<QString>("icon");
        QTest::newRow("the phone: all four") << "My phone" << 4 << "0"
                                             << "High"
                                             << "terminal_wifi4";
        QTest::newRow("wireless with limits") << "Tablet" << 4 << "100"
                                              << "Limited"
                                              << "terminal_wifi3";
        QTest::newRow("wired, no limits, no priority") << "Laptop" << 2 << ""
                                                       << "0 d 0 h 35 min"
                                                       << "terminal_wan";
    }
    void detailRows() {
        QFETCH(QString, device);
        QFETCH(int, sections);
        QFETCH(QString, uploadLimit);
        QFETCH(QString, firstInfo);
        QFETCH(QString, icon);
        d.signIn();
        KivTerminalInfoViewController* page = open(device);
        QVERIFY(page);
        platform::TableView* table = page->terminalInfoTable;
        QCOMPARE(table->numberOfSections(), sections);
        QCOMPARE(page->routerNaneLbl->text(), device);
        QCOMPARE(!page->mineImg->isHidden(), device == "My phone");
        QCOMPARE(table->rectForRow({0, 0}).height(), 50.0);
        checkVisibleTitles(page);
        // sectionOf gives a negative index for a section the device lacks. The laptop has no
        // limits, so its empty uploadLimit is not compared.
        const int limits = page->shape.sectionOf(KivTerminalRules::Section::Limits);
        if (limits >= 0) {
            auto* cell =
                dynamic_cast<KivTerminalInfoCellTableViewCell*>(table->cellForRow({limits, 0}));
            QVERIFY(cell);
            QCOMPARE(cell->inputValueField->text(), uploadLimit);
        }
        const int info = page->shape.sectionOf(KivTerminalRules::Section::Info);
        // Rows out of view may have no cell, so the row is scrolled into view before its value is
        // read.
        table->scrollToRow({info, 0}, platform::TableView::ScrollPosition::Top, false);
        QCOMPARE(valueIn(table->cellForRow({info, 0})), firstInfo);
        // The signal icon only on the connection-type row, the MAC upper-case.
        const int type = page->shape.infoRows - 4;
        table->scrollToRow({info, page->shape.infoRows - 1},
                           platform::TableView::ScrollPosition::Bottom, false);
        // The type row is fourth from the end: with 7 info rows it would be row 3 and the MAC row
        // 6. Rows scrolled out of view have no cell and are skipped.
        for (int row = 0; row < page->shape.infoRows; ++row) {
            platform::TableViewCell* cell = table->cellForRow({info, row});
            if (!cell)
                continue;
            // A cell may hold several image views; the last one found is taken as the signal icon,
            // so a new image view added after it would break this check.
            auto* image = cell->contentView()->findChildren<platform::ImageView*>().last();
            QCOMPARE(!image->isHidden(), row == type);
            // Equal cache keys mean shared image data, so this relies on imageNamed giving the
            // same image again for the same name.
            if (row == type)
                QCOMPARE(image->image().cacheKey(), platform::imageNamed(icon).cacheKey());
        }
        QCOMPARE(valueIn(table->cellForRow({info, page->shape.infoRows - 1})),
                 page->aTerminal.mac.toUpper());
        // Down and up again: no row shows another row's content.
        checkVisibleTitles(page);
        table->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top, false);
        checkVisibleTitles(page);
        // The table is back at the top here, which brings the access rows into view; their
        // switches are used without a null check.
        const int access = page->shape.sectionOf(KivTerminalRules::Section::Access);
        QVERIFY(switchIn(table->cellForRow({access, 0}))->isOn());
        QCOMPARE(switchIn(table->cellForRow({access, 2}))->isOn(), device != "Tablet");
    }

    // Each request carries the MAC and only the field just changed.
    void renameAndLimits() {
        d.signIn();
        KivTerminalInfoViewController* page = open("Tablet");
        QVERIFY(page);
        QTest::mouseClick(page->editNameBtn, Qt::LeftButton);
        QVERIFY(!page->inputField->isHidden());
        // A name that starts with a space is turned down with a toast and the field stays open, so
        // the next name is typed without pressing edit again.
        page->inputField->setText(QStringLiteral(" TV"));
        QTest::mouseClick(page->saveNameBtn, Qt::LeftButton);
        QCOMPARE(d.lastToast(), text("terminal_name_start_with_space"));
        QVERIFY(!page->inputField->isHidden());
        page->inputField->setText(QStringLiteral("Living room TV"));
        QTest::mouseClick(page->saveNameBtn, Qt::LeftButton);
        QVERIFY(d.idle(page->api()));
        QCOMPARE(d.bodies("privilege").last(),
                 (QVariantMap{{"mac", "02:00:00:00:00:03"}, {"name", "Living room TV"}}));
        QCOMPARE(page->routerNaneLbl->text(), QString("Living room TV"));
        QVERIFY(page->inputField->isHidden());

        const int limits = page->shape.sectionOf(KivTerminalRules::Section::Limits);
        // Scrolls the row into view and looks its cell up afresh each time, as a saved limit
        // refreshes the record and an older cell pointer may no longer belong to the row.
        auto cellAt = [&](int row) {
            page->terminalInfoTable->scrollToRow(
                {limits, row}, platform::TableView::ScrollPosition::Middle, false);
            return dynamic_cast<KivTerminalInfoCellTableViewCell*>(
                page->terminalInfoTable->cellForRow({limits, row}));
        };
        // Row 0 is the upload limit and row 1 the download limit.
        struct Case {
            int row;
            const char* typed;
            const char* toast; // null: none
            QVariantMap sent;  // empty: nothing sent
        };
        // The order matters. The tablet starts with an upload limit of 100, so "0100" is read as
        // 100, equals the record and sends nothing; "0200" then goes out as "200" and changes the
        // record. Placed after it, "0100" would be a change and would be sent.
        const Case cases[] = {
            {0, "1.5", "terminal_only_input_number", {}},
            {0, "10001", "terminal_value_less_than_10000", {}},
            {0, "0100", nullptr, {}}, // the limit it has
            {0, "0200", nullptr, {{"mac", "02:00:00:00:00:03"}, {"limit_upload", "200"}}},
            {1, "", "terminal_uplink_value_is_null", {}},
            {1, "5", nullptr, {{"mac", "02:00:00:00:00:03"}, {"limit_download", "5"}}},
        };
        for (const Case& c : cases) {
            // The rename above already sent one "privilege", so each case counts from here.
            const int before = d.count("privilege");
            // Without this, a toast left by an earlier case could satisfy the check below.
            d.phone.toasts.texts.clear();
            KivTerminalInfoCellTableViewCell* cell = cellAt(c.row);
            QVERIFY(cell);
            QTest::mouseClick(cell->editBtn, Qt::LeftButton);
            QVERIFY(cell->isEditing());
            cell->inputValueField->setText(QString::fromLatin1(c.typed));
            QTest::mouseClick(cell->saveBtn, Qt::LeftButton);
            QVERIFY(d.idle(page->api()));
            // Where no toast is listed, only the number-format message is ruled out; other toasts,
            // such as one for a saved limit, may show.
            QVERIFY2(c.toast ? d.toasts().contains(text(c.toast))
                             : !d.toasts().contains(text("terminal_only_input_number")),
                     c.typed);
            QCOMPARE(d.count("privilege") - before, c.sent.isEmpty() ? 0 : 1);
            if (!c.sent.isEmpty())
                QCOMPARE(d.bodies("privilege").last(), c.sent);
        }
        // The refreshed record shows the new limits.
        QCOMPARE(cellAt(0)->inputValueField->text(), QString("200"));
        // The label shows the limit of 5 with two decimals and a unit, while the edit field holds
        // the bare number.
        QCOMPARE(cellAt(1)->speedLbl->text(), QString("5.00KB/s"));
    }

    void accessSwitches() {
        d.signIn();
        KivTerminalInfoViewController* page = open("Laptop");
        QVERIFY(page);
        platform::TableView* table = page->terminalInfoTable;
        // The laptop has no block section, so section 0 is its access section. Turning row 1 off
        // sends can_store_public as "1": the value is the reverse of the switch.
        d.flip(switchIn(table->cellForRow({0, 1})), page->api());
        QCOMPARE(d.bodies("privilege").last(),
                 (QVariantMap{{"mac", "02:00:00:00:00:02"}, {"can_store_public", "1"}}));
        QVERIFY(d.toasts().contains(text("response_terminal_setting_success")));
        QVERIFY(!switchIn(table->cellForRow({0, 1}))->isOn());
        // Refused, failed in transport, or not 200: back to the record.
        for (const sim::Fault& fault :
             {sim::Fault::code("10003"), sim::Fault::dropped(), sim::Fault::status(500)}) {
            // Each failure must put the switch back on, which is also the state the next round
            // starts from.
            d.h.sim.faults().set("privilege", fault.once());
            d.flip(switchIn(table->cellForRow({0, 0})), page->api());
            QVERIFY(switchIn(table->cellForRow({0, 0}))->isOn());
        }
        // One accepted change and three failed ones; the dropped request counts too.
        QCOMPARE(d.count("privilege"), 4);
    }

    // The confirm column matters only for the phone itself, which is asked first. An empty toast
    // is not checked, and left says whether the detail page must be gone at the end.
    void block_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("fault"); // "", "drop", "500", "code"
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("left");
        QTest::newRow("other device") << "Tablet"
                                      << "" << false << "setting_success" << true;
        QTest::newRow("other device, refused") << "Tablet"
                                               << "code" << false << "" << false;
        QTest::newRow("other device, link lost")
            << "Tablet"
            << "drop" << false << "error_network_error" << false;
        QTest::newRow("other device, not 200") << "Tablet"
                                               << "500" << false << "" << false;
        QTest::newRow("phone, cancelled") << "My phone"
                                          << "" << false << "" << false;
        QTest::newRow("phone, confirmed: the link drops")
            << "My phone"
            << "" << true << "terminal_add_own_black_success" << true;
        // The same status 500 that leaves another device's toast unchecked must show a network
        // error for the phone itself.
        QTest::newRow("phone, not 200") << "My phone"
                                        << "500" << true << "error_network_error" << false;
        QTest::newRow("phone, refused") << "My phone"
                                        << "code" << true << "" << false;
    }
    void block() {
        QFETCH(QString, device);
        QFETCH(QString, fault);
        QFETCH(bool, confirm);
        QFETCH(QString, toast);
        QFETCH(bool, left);
        d.signIn();
        KivTerminalInfoViewController* page = open(device);
        QVERIFY(page);
        // A successful block closes the page, which may delete it. The guard then turns null, so
        // the wait below does not touch a dead page.
        QPointer<KivTerminalInfoViewController> guard(page);
        if (fault == "drop")
            d.h.sim.faults().set("set_blacklist", sim::Fault::dropped().once());
        else if (fault == "500")
            d.h.sim.faults().set("set_blacklist", sim::Fault::status(500).once());
        else if (fault == "code")
            d.h.sim.faults().set("set_blacklist", sim::Fault::code("10003").once());
        // For the tablet and the phone, section 0 holds the block switch, which starts off.
        platform::Switch* sw = switchIn(page->terminalInfoTable->cellForRow({0, 0}));
        QVERIFY(sw && !sw->isOn());
        const bool phone = device == "My phone";
        accounttest::Phone::instantly([&] { QTest::mouseClick(sw, Qt::LeftButton); });
        if (phone) {
            // Blocking the phone in use asks first: nothing may be sent while the alert is up.
            // Button 1 confirms and button 0 cancels.
            const QList<platform::AlertView*> alerts = platform::AlertView::visibleAlerts();
            QCOMPARE(alerts.size(), 1);
            QCOMPARE(alerts.first()->tag(), 1000);
            QCOMPARE(alerts.first()->message(), text("terminal_add_own_black_tips"));
            QCOMPARE(d.count("set_blacklist"), 0);
            accounttest::Phone::instantly([&] { alerts.first()->pressButton(confirm ? 1 : 0); });
        }
        QVERIFY(d.idle(guard ? guard->api() : nullptr));
        // Only the cancelled alert sends nothing; a request that fails still counts as one.
        QCOMPARE(d.count("set_blacklist"), phone && !confirm ? 0 : 1);
        if (d.count("set_blacklist"))
            QCOMPARE(d.bodies("set_blacklist").first().value("enable").toString(), QString("1"));
        if (!toast.isEmpty())
            QCOMPARE(d.lastToast(), text(toast.toLatin1().constData()));
        // With the page closed, another screen or none is on top and the typed lookup gives null.
        // The switch is read only when the page stayed, as the pointer may otherwise be dead.
        QCOMPARE(d.top<KivTerminalInfoViewController>() == nullptr, left);
        if (!left)
            QVERIFY(!switchIn(page->terminalInfoTable->cellForRow({0, 0}))->isOn());
    }

    // Turning the block switch off sends nothing.
    void blockSwitchOff() {
        d.signIn();
        KivTerminalInfoViewController* page = open("Tablet");
        platform::Switch* sw = switchIn(page->terminalInfoTable->cellForRow({0, 0}));
        // The tablet is not blocked, so the switch is set on by hand to give the flip something to
        // turn off. The count of 0 below covers this step as well.
        sw->setOn(true);
        d.flip(sw, page->api());
        QVERIFY(!sw->isOn());
        QCOMPARE(d.count("set_blacklist"), 0);
        QVERIFY(platform::AlertView::visibleAlerts().isEmpty());
    }
};

VUZ_TEST_MAIN(DeviceDetail)
#include "tst_DeviceDetail.moc"

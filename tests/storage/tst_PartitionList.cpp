// The partition list against the simulated router: grouping, numbering and
// space texts, opening a partition, the eject, back, and what errors,
// failures and leaving mid-request leave behind.

#include "StorageTestKit.h"
#include "core/SettingsKeys.h"
#include "shell/WidgetTestKit.h"
#include "storage/FileDiskCell.h"

#include <QJsonDocument>

using namespace storagetest;

namespace {

// Runs the partition screen in a started app against the simulated router and checks mainly what
// its widgets show. One harness serves all the tests: it is started once, then reset and signed in
// before each of them. A test that needs a special answer sets a fault on the info request before
// that request goes out, waits for the screen's api to settle, and reads the table back as a list
// of Section values. The faults are set for one use, so a later reload gets the simulator's own
// disks.
const QString kGiB = QString::number(1073741824LL);

// The figures go out as decimal text. The type is a QVariant so that a row can send it either as
// text or as a number.
QVariantMap part(const QString& name, const QVariant& type, qint64 used, qint64 size) {
    return {{"partion_name", name},
            {"partion_type", type},
            {"partion_used", QString::number(used)},
            {"partion_size", QString::number(size)}};
}

// The list is passed on as it is, which lets a row put something other than an object among the
// partitions.
QByteArray infoAnswer(const QVariantList& list) {
    return QJsonDocument::fromVariant(QVariantMap{{"error_code", "0"}, {"list", list}}).toJson();
}

void tapOn(QWidget* window, QWidget* target) {
    widgettest::tapAt(window, target->mapTo(window, target->rect().center()));
}

// The row's rectangle is mapped from the content view, not from the table, so the tap still lands
// on the row when the table is scrolled.
void tapRow(QWidget* window, platform::TableView* table, const platform::IndexPath& ip) {
    const QPointF centre = table->rectForRow(ip).center();
    widgettest::tapAt(window, table->contentView()->mapTo(window, centre.toPoint()));
}

// What one section shows: its title, its space text, an eject button or not,
// and the titles of its rows.
struct Section {
    QString title;
    QString space;
    bool eject = false;
    QStringList rows;
    // Compares every member, so comparing two lists of sections checks titles, space texts, eject
    // buttons and rows in one step.
    bool operator==(const Section&) const = default;
};

QDebug operator<<(QDebug d, const Section& s) {
    return d << s.title << s.space << s.eject << s.rows;
}

} // namespace

Q_DECLARE_METATYPE(Section)
Q_DECLARE_METATYPE(sim::Fault)

class TestPartitionList : public QObject {
    Q_OBJECT

private:
    Harness h;

    // Gives null when the requests don't settle, and callers must check for it. QVERIFY can't be
    // used in here, because on failure it returns without a value.
    KivFileMngViewController* openLoaded() {
        auto* screen = h.openPartitionList();
        if (!Harness::settled(screen->api()))
            return nullptr;
        return screen;
    }

    // Reads the screen through its widgets. In a section header the first label found is taken as
    // the title and the second as the space text, and a button of any kind counts as the eject. A
    // change to the order of the header's labels therefore shows up here.
    static QList<Section> shown(KivFileMngViewController* screen) {
        QList<Section> out;
        platform::TableView* table = screen->diskInfoTable();
        for (int s = 0; s < table->numberOfSections(); ++s) {
            Section section;
            QWidget* header = table->headerView(s);
            const auto labels = header->findChildren<platform::Label*>();
            // value() gives null past the end of the list, so a header with too few labels yields
            // empty text and a failed comparison instead of a crash.
            section.title = labels.value(0) ? labels.value(0)->text() : QString();
            section.space = labels.value(1) ? labels.value(1)->text() : QString();
            section.eject = !header->findChildren<platform::Button*>().isEmpty();
            for (int r = 0; r < table->numberOfRows(s); ++r) {
                auto* cell = qobject_cast<FileDiskCell*>(table->cellForRow({s, r}));
                section.rows.append(cell ? cell->titleLbl()->text() : QString());
            }
            out.append(section);
        }
        return out;
    }

private slots:
    void initTestCase() {
        // The expected titles, space texts and toasts are English, so the language is fixed before
        // the app starts.
        platform::setLanguageEnglish(true);
        QVERIFY(h.start());
    }
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
    }
    void cleanup() { h.finish(); }

    void partitionGroups_data() {
        QTest::addColumn<QVariantList>("list");
        QTest::addColumn<QList<Section>>("sections");

        const qint64 g = 1073741824LL;
        QTest::newRow("no partition") << QVariantList{} << QList<Section>{};
        // Both internal areas report the same 5 of 30 GB, which is counted once. The USB
        // partitions are equal as well but are added up: 1 + 1 = 2 used and 2 + 2 = 4 in total.
        // The second one sends its type as a number, which must read like the text.
        QTest::newRow("both areas report the one disk, two equal USB partitions both count")
            << QVariantList{part("/mnt/ridirur/Privacy", "-1", 5 * g, 30 * g),
                            part("/mnt/ridirur/Share", "0", 5 * g, 30 * g),
                            part("/mnt/usb1", "1", g, 2 * g), part("/mnt/usb2", 1, g, 2 * g)}
            << QList<Section>{
                   {"Router disk", "Used 5.0GB/Total 30.0GB", false, {"Private", "Public"}},
                   {"USB disk", "Used 2.0GB/Total 4.0GB", true, {"razaviv_usb1", "razaviv_usb2"}}};
        // Sections are numbered by what is present, so the eject must follow the USB group and not
        // a fixed section 1. The 1000 bytes are 0.98 KB and are rounded up.
        QTest::newRow("only USB is section 0 with the eject")
            << QVariantList{part("/mnt/usb1", "1", 1000, 1048576)}
            << QList<Section>{{"USB disk", "Used 1KB/Total 1MB", true, {"razaviv_usb1"}}};
        // The number in a USB title is the place among the USB partitions. /mnt/usb2 is third in
        // the answer but still gets number 2.
        QTest::newRow("USB numbers skip the internal areas between them")
            << QVariantList{part("/mnt/usb1", "1", 0, 0), part("/mnt/ridirur/Privacy", "-1", 0, 0),
                            part("/mnt/usb2", "1", 0, 0), part("/mnt/usb3", "1", 0, 0)}
            << QList<Section>{{"Router disk", "Used 0KB/Total 0KB", false, {"Private"}},
                              {"USB disk",
                               "Used 0KB/Total 0KB",
                               true,
                               {"razaviv_usb1", "razaviv_usb2", "razaviv_usb3"}}};
        QTest::newRow("other kinds and non-objects are listed nowhere and count nowhere")
            << QVariantList{part("/mnt/x", "2", 7 * g, 9 * g), QString("junk"),
                            part("/mnt/ridirur/Share", "0", g, 4 * g),
                            part("/mnt/y", "7", 7 * g, 9 * g)}
            << QList<Section>{{"Router disk", "Used 1.0GB/Total 4.0GB", false, {"Public"}}};
        // An internal area is skipped when its figures equal the sums so far. The first gives 1 of
        // 10 GB, the second makes it 3 of 30, and the third reports exactly 3 of 30 and adds
        // nothing. It is still listed as a row.
        QTest::newRow("an internal area equal to the running sums adds nothing")
            << QVariantList{part("/a", "-1", g, 10 * g), part("/b", "0", 2 * g, 20 * g),
                            part("/c", "0", 3 * g, 30 * g)}
            << QList<Section>{{"Router disk",
                               "Used 3.0GB/Total 30.0GB",
                               false,
                               {"Private", "Public", "Public"}}};
        QTest::newRow("figures that are no numbers count as 0")
            << QVariantList{QVariantMap{{"partion_name", "/u"},
                                        {"partion_type", "1"},
                                        {"partion_used", "many"},
                                        {"partion_size", QVariantList{1}}}}
            << QList<Section>{{"USB disk", "Used 0KB/Total 0KB", true, {"razaviv_usb1"}}};
    }

    void partitionGroups() {
        QFETCH(QVariantList, list);
        QFETCH(QList<Section>, sections);
        h.sim.faults().set("info", sim::Fault::rawBody(infoAnswer(list)).once());
        auto* screen = openLoaded();
        QVERIFY(screen);
        QCOMPARE(shown(screen), sections);
        // The empty view stands in for the table only when there is no section at all.
        QCOMPARE(screen->emptyView()->isVisible(), sections.isEmpty());
        QVERIFY(!showsOverlay(screen->view()));
    }

    void sizeTexts_data() {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1,000") << 1000.0 << "1KB";
        // The unit is chosen before rounding: 1048575 bytes are less than a MB, and 1023.999 KB
        // then rounds to 1024. KB and MB are shown whole, GB with one decimal.
        QTest::newRow("just under a MB") << 1048575.0 << "1024KB";
        QTest::newRow("a MB") << 1048576.0 << "1MB";
        QTest::newRow("a GB") << 1073741824.0 << "1.0GB";
        QTest::newRow("500 GB disk") << 500107862016.0 << "465.8GB";
        QTest::newRow("no unit above GB") << 2000398934016.0 << "1863.0GB";
    }
    void sizeTexts() {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        // The function is given a float, which holds about seven digits. Near 500 GB its steps are
        // 32768 bytes, far too small to show in one decimal of a GB.
        QCOMPARE(PartitionGroups::handDiskSpaceValue(float(bytes)), text);
    }

    void relayedListAndOpening() {
        // init() has already signed in locally, so the harness is reset before the remote sign-in
        // takes its place.
        h.reset();
        vuztest::signInRemote(h.sim, Harness::cloudAccount());
        auto* screen = openLoaded();
        QVERIFY(screen);
        QCOMPARE(h.sent("info").size(), 1);
        QCOMPARE(h.sent("info").first().path,
                 QString("/remotectrl/rctrl/user/client_rctrl_request.do"));
        QCOMPARE(shown(screen).size(), 2);

        // The public area (the demo's second internal row) opens in the browser.
        tapRow(h.app->window(), screen->diskInfoTable(), {0, 1});
        auto* browser = qobject_cast<FileMngVC*>(h.top());
        QVERIFY(browser);
        QCOMPARE(browser->fpathString(), QString(sim::SimDisk::kPublicArea));
        // Coming back asks for the partitions again.
        h.app->nav()->popViewController(false);
        // The reload starts when the screen reappears and reaches the simulator through the event
        // loop, so the count is polled instead of read once.
        QTRY_COMPARE(h.sent("info").size(), 2);
    }

    void blankNamesOpenNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::newRow("one blank") << " " << false;
        QTest::newRow("empty") << "" << false;
        // Only an empty name and a single blank are refused. Names are not trimmed, so two blanks
        // count as a name.
        QTest::newRow("two blanks") << "  " << true;
    }
    void blankNamesOpenNothing() {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        h.sim.faults().set("info", sim::Fault::rawBody(infoAnswer({part(name, "0", 0, 0)})).once());
        auto* screen = openLoaded();
        QVERIFY(screen);
        tapRow(h.app->window(), screen->diskInfoTable(), {0, 0});
        // Lets any work the tap has queued run first, so that a browser opening late is not missed
        // in the rows that expect none.
        QCoreApplication::processEvents();
        QCOMPARE(qobject_cast<FileMngVC*>(h.top()) != nullptr, opens);
    }

    void backForgetsWaitingPaste() {
        // The waiting paste is kept in the shared Env, which outlives the screen. Unless leaving
        // the partition list removed it, a browser opened later would still find it.
        Env::sharedEnv().updateObject(QStringList{"/mnt/usb1/a"}, SettingsKeys::kBeingCopyFilePath);
        auto* screen = openLoaded();
        QVERIFY(screen);
        QPointer<KivFileMngViewController> guard(screen);
        screen->onFileMngViewBackPress();
        QVERIFY(!Env::sharedEnv().getValueForKey(SettingsKeys::kBeingCopyFilePath).isValid());
        QVERIFY(!Env::sharedEnv().getValueForKey(SettingsKeys::kBeingMoveFilePath).isValid());
        QVERIFY(h.top() != screen);
    }

    void ejectAsksThenReloads() {
        ToastRecorder toasts;
        auto* screen = openLoaded();
        QVERIFY(screen);
        // The simulator's own disks give the router group as section 0 and the USB group as
        // section 1.
        QWidget* usbHeader = screen->diskInfoTable()->headerView(1);
        auto buttons = usbHeader->findChildren<platform::Button*>();
        QCOMPARE(buttons.size(), 1);

        // Cancel sends nothing.
        tapOn(h.app->window(), buttons.first());
        QCOMPARE(platform::AlertView::visibleAlerts().size(), 1);
        QCOMPARE(platform::AlertView::visibleAlerts().first()->title(), QString("Notice"));
        // Button 0 cancels and button 1 confirms.
        platform::AlertView::visibleAlerts().first()->pressButton(0);
        QCOMPARE(h.sent("uninstall_disk").size(), 0);

        tapOn(h.app->window(), buttons.first());
        platform::AlertView::visibleAlerts().first()->pressButton(1);
        QVERIFY(showsOverlay(screen->view()));
        // The second info request is awaited before the api is asked to settle. Otherwise the
        // check could pass in the gap between the eject's answer and the reload.
        QTRY_COMPARE(h.sent("info").size(), 2);
        QVERIFY(Harness::settled(screen->api()));
        QCOMPARE(h.sent("uninstall_disk").size(), 1);
        QCOMPARE(toasts.texts, QStringList{"The USB disk can be removed now"});
        // The USB group is gone from the new list.
        QCOMPARE(shown(screen).size(), 1);
        QVERIFY(!showsOverlay(screen->view()));
    }

    void ejectWithoutSessionSendsNothing() {
        auto* screen = openLoaded();
        QVERIFY(screen);
        // The token goes only after the list has loaded, so the alert still appears and the
        // missing session is noticed on confirming. No overlay may be left up, since no answer
        // would come to take it down.
        Env::sharedEnv().clearToken();
        screen->unInstallBntPress();
        platform::AlertView::visibleAlerts().first()->pressButton(1);
        QVERIFY(!showsOverlay(screen->view()));
        QCOMPARE(h.sent("uninstall_disk").size(), 0);
    }

    void errorsKeepTheList_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("toast");
        QTest::newRow("error code") << sim::Fault::code("31028") << "The router cannot be reached.";
        QTest::newRow("dropped") << sim::Fault::dropped()
                                 << "Network error. Please try again later.";
        // An answer that can't be parsed leaves the list alone without a toast, unlike an error
        // code or a lost connection.
        QTest::newRow("not JSON") << sim::Fault::rawBody("<html>busy</html>") << "";
        QTest::newRow("cut") << sim::Fault::rawBody("{\"error_code\":\"0\",\"list\":[{\"partion_n")
                             << "";
    }
    void errorsKeepTheList() {
        QFETCH(sim::Fault, fault);
        QFETCH(QString, toast);
        ToastRecorder toasts;
        auto* screen = openLoaded();
        QVERIFY(screen);
        const QList<Section> before = shown(screen);
        QCOMPARE(before.size(), 2);

        // Set after the first load, so the fault hits the refresh while two sections are already
        // on screen.
        h.sim.faults().set("info", fault.once());
        screen->refeshNetDataBtnPress();
        QVERIFY(Harness::settled(screen->api()));
        QCOMPARE(shown(screen), before);
        QVERIFY(!screen->emptyView()->isVisible());
        QVERIFY(!screen->isLoading());
        QVERIFY(!showsOverlay(screen->view()));
        // An empty text in the table means no toast at all, so it is turned into an empty list and
        // not into a list holding one empty text.
        QCOMPARE(toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
    }

    // With no earlier list to keep, a failed request leaves no sections and brings up the empty
    // view. A failed refresh, tested above, keeps the rows.
    void failedFirstRequestShowsEmptyView() {
        h.sim.faults().set("info", sim::Fault::dropped().once());
        auto* screen = openLoaded();
        QVERIFY(screen);
        QVERIFY(screen->emptyView()->isVisible());
        QCOMPARE(screen->diskInfoTable()->numberOfSections(), 0);
    }

    void leavingMidRequestLeavesNoOverlayAndReloads() {
        h.sim.faults().set("info", sim::Fault::delay(600).once());
        auto* screen = h.openPartitionList();
        // Waits until the request has arrived, so the screen is left while the delayed answer is
        // still due.
        QTRY_COMPARE(h.sent("info").size(), 1);
        QVERIFY(screen->isLoading());
        QVERIFY(showsOverlay(screen->view()));

        h.push(new platform::ViewController);
        // Loading and overlay must end as soon as the screen is covered, without waiting for the
        // answer. The return below then asks afresh, and that request is no longer delayed.
        QVERIFY(!screen->isLoading());
        QVERIFY(!showsOverlay(screen->view()));
        h.app->nav()->popViewController(false);
        QTRY_COMPARE(h.sent("info").size(), 2);
        QVERIFY(Harness::settled(screen->api()));
        QCOMPARE(shown(screen).size(), 2);
        QVERIFY(!showsOverlay(screen->view()));
    }
};

VUZ_TEST_MAIN(TestPartitionList)
#include "tst_PartitionList.moc"

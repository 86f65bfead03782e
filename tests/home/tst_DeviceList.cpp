// The connected devices list against the simulated router: order, sections,
// the access row's requests and answers, the refresh timer, the pages it opens.

#include "core/SettingsKeys.h"
#include "home/DeviceTestKit.h"
#include "home/KivDeviceLogo.h"
#include "platform/ui/ScrollView.h"
#include "shell/WidgetTestKit.h"

using devicetest::text;

// Drives the connected devices screen through a simulated router and checks what it shows against
// what it sent. The slots share the fixture d; most sign in, change the router's records or plant
// a fault, open the list, then read its headers, table rows and switches beside the request log.
// Records and faults have to be in place before the step that asks for them: openList for the
// first answer, an advance of the clock for a refresh. After such an advance, d.idle waits until
// the list's requests are answered. The request counts start anew with each sign-in.
class DeviceList : public QObject {
    Q_OBJECT
    devicetest::Devices d;

    // One more device on the router: the laptop with these fields changed.
    void addDevice(const QVariantMap& fields) {
        // The copy keeps the laptop's value for every field the caller leaves out, its MAC
        // included, so callers pass a MAC of their own. The map is captured by reference, so the
        // change has to run before addDevice returns.
        d.setRouter([&fields](sim::SimRouterState& s) {
            QVariantMap device = s.terminals.at(1);
            device.insert(fields);
            s.terminals.append(device);
        });
    }

    // Reads the names from the labels in header order, so a comparison covers both the sorting and
    // the filling of the headers.
    QStringList shownNames(KivTerminalViewController* list) {
        QStringList names;
        for (KivTermiHeadView* header : list->headViewArray)
            names << header->label(KivTermiHeadView::kNameTag)->text();
        return names;
    }

private slots:
    void initTestCase() { QVERIFY(d.start()); }
    void cleanupTestCase() { d.finish(); }

    void listAndHeaders() {
        d.signIn();
        addDevice({{"name", "zebra"}, {"mac", "02:00:00:00:00:07"}, {"upload_speed", "2048"}});
        KivTerminalViewController* list = d.openList();
        QVERIFY(list);
        QCOMPARE(d.count("terminal_status"), 1);
        // The phone leads although "Laptop" sorts before "My phone". The rest go by character
        // code, where lower-case "zebra" comes after the capitals.
        QCOMPARE(shownNames(list), (QStringList{"My phone", "Laptop", "Tablet", "zebra"}));
        QCOMPARE(list->terminalTable->numberOfSections(), 4);
        // A device is a section with its own header and has a row only while it is open, so a
        // fresh list has four sections and no rows.
        QCOMPARE(list->terminalTable->numberOfRows(0), 0);
        KivTermiHeadView* phone = list->headViewArray.at(0);
        QVERIFY(!phone->mineImgView->isHidden());
        QVERIFY(list->headViewArray.at(1)->mineImgView->isHidden());
        // Index 3 is zebra, whose upload_speed of 2048 is divided by 1024 and shown with two
        // decimals.
        QCOMPARE(list->headViewArray.at(3)->label(KivTermiHeadView::kUpTag)->text(),
                 QString("2.00MB/s"));
        QVERIFY(!list->blackListBtn->isHidden());
        QVERIFY(list->terminalNullTxt->isHidden());
        // Logos come from the router's own address.
        QCOMPARE(d.h.sim.log().withPath("/logo/phone.png").size(), 1);
        QVERIFY(!phone->logImgView->image().isNull());
        QCOMPARE(platform::ImageLoader::urlOf(phone->logImgView).host(), QString("127.0.0.1"));
    }

    void headerGeometry() {
        KivTermiHeadView header;
        QCOMPARE(platform::frame(header.arrowRightImg), QRectF(288, 15, 20, 20));
        // The two touch areas do not overlap: selection ends at x 265, the arrow's begins at 270
        // and reaches the right edge at 320. The arrow picture at 288 to 308 lies inside the
        // arrow's area.
        QCOMPARE(platform::frame(header.arrowButton()), QRectF(270, 0, 50, 55));
        QCOMPARE(platform::frame(header.selectButton()), QRectF(0, 0, 265, 55));
        const QRectF up = platform::frame(header.label(KivTermiHeadView::kUpTag));
        // These positions are fractions, so they are compared with a tolerance. The upload label
        // ends at 231.8 + 51.2 = 283, which leaves 5 before the arrow picture.
        QVERIFY(qAbs(up.x() - 231.8) < 0.01 && qAbs(up.width() - 51.2) < 0.01);
        const QRectF name = platform::frame(header.label(KivTermiHeadView::kNameTag));
        QVERIFY(qAbs(name.right() - 199.8) < 0.01 && name.x() == 67);
    }

    // The selection area shows the pressed colour only while it holds the
    // touch: a touch the list takes over for scrolling leaves the header
    // white and opens nothing; a tap opens the device.
    void headerPressedColour() {
        // Declared before the screen and so destroyed after it: the header keeps a pointer to this
        // delegate for as long as it lives.
        struct Taps : HeadViewDelegate {
            int selected = 0;
            void selectedWith(KivTermiHeadView*) override { ++selected; }
            void onArrowBtnClick(KivTermiHeadView*) override {}
        } taps;
        widgettest::Screen screen;
        auto* list = new platform::ScrollView(&screen);
        platform::setFrame(list, QRectF(0, 0, 320, 568));
        // The content is taller than the 568 high frame, which gives the list something to scroll
        // when the touch moves.
        list->setContentSize(QSizeF(320, 2000));
        auto* header = new KivTermiHeadView(QRectF(0, 100, 320, 55), list->contentView());
        header->callback = &taps;
        QVERIFY(screen.showActive());
        const QColor pressed(0, 160, 233);
        const QPoint at = header->selectButton()->mapTo(&screen, QPoint(100, 27));

        // The view under the finger is looked up once and then gets every move and the release, as
        // a held touch would. Its own position shifts while the content scrolls, so each point is
        // mapped from the screen again.
        QWidget* touched = widgettest::viewAt(&screen, at);
        QTest::mousePress(touched, Qt::LeftButton, {}, touched->mapFrom(&screen, at));
        QCOMPARE(header->backgroundColor(), pressed);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(touched, touched->mapFrom(&screen, at - QPoint(0, 12 * i)), 10);
        QTest::mouseRelease(touched, Qt::LeftButton, {},
                            touched->mapFrom(&screen, at - QPoint(0, 96)));
        // Eight moves of 12 carry the finger 96 upwards, and dragging up makes the offset
        // positive.
        QVERIFY(list->contentOffset().y() > 0);
        QCOMPARE(header->backgroundColor(), QColor(Qt::white));
        QCOMPARE(taps.selected, 0);

        // The tap reuses the same screen point, so the header has to be scrolled back under it
        // first.
        list->setContentOffset(QPointF(0, 0), false);
        widgettest::tapAt(&screen, at);
        QCOMPARE(header->backgroundColor(), QColor(Qt::white));
        // The count runs over both touches: one means that the tap was reported and the drag was
        // not.
        QCOMPARE(taps.selected, 1);
    }

    void emptyAnswers_data() {
        QTest::addColumn<bool>("withoutList");
        QTest::newRow("empty list") << false;
        QTest::newRow("no list") << true;
    }
    // A router with no devices and an answer that lacks the list field have to end in the same
    // screen: no sections, the hint shown and, with canBlacklist at "0", no block list button.
    void emptyAnswers() {
        QFETCH(bool, withoutList);
        d.signIn();
        d.setRouter([](sim::SimRouterState& s) {
            s.canBlacklist = "0";
            s.terminals.clear();
        });
        if (withoutList)
            d.h.sim.faults().set("terminal_status", sim::Fault::without({"list"}).once());
        KivTerminalViewController* list = d.openList();
        QVERIFY(list);
        QCOMPARE(list->terminalTable->numberOfSections(), 0);
        QVERIFY(!list->terminalNullTxt->isHidden());
        QCOMPARE(list->terminalNullTxt->text(), text("terminal_is_null"));
        QVERIFY(list->blackListBtn->isHidden());
    }

    // One open section, remembered by MAC across refreshes.
    void sectionsAcrossRefreshes() {
        d.signIn();
        KivTerminalViewController* list = d.openList();
        QVERIFY(list);
        QVERIFY(d.openSection(list, "Tablet"));
        QCOMPARE(list->terminalTable->numberOfRows(2), 1);
        QVERIFY(d.openSection(list, "Laptop"));
        // Tablet was open at index 2; opening Laptop at index 1 takes its row away.
        QCOMPARE(list->terminalTable->numberOfRows(2), 0);
        QCOMPARE(list->terminalTable->numberOfRows(1), 1);
        // The laptop is renamed so that it moves to the end: it stays open.
        d.setRouter([](sim::SimRouterState& s) { s.terminals[1]["name"] = "Zed"; });
        platform::Timing::advance(KivTerminalViewController::kRefreshMs);
        QVERIFY(d.idle(list->api()));
        // The phone stays first and "Tablet" sorts before "Zed", so the renamed laptop moves from
        // index 1 to 2, and currentSection has to follow it there.
        QCOMPARE(list->headViewArray.at(2)->label(KivTermiHeadView::kNameTag)->text(),
                 QString("Zed"));
        QVERIFY(list->headViewArray.at(2)->open);
        QCOMPARE(list->currentSection, 2);
        // Its switches now change that device.
        d.flip(list->accessSwitch(1010), list->api());
        // The MAC is still the laptop's, which shows that the switch acts on the open device and
        // not on whichever one used to stand at that index.
        QCOMPARE(d.bodies("privilege").last().value("mac").toString(),
                 QString("02:00:00:00:00:02"));
        // The open device leaves: nothing is open after the next answer.
        d.setRouter([](sim::SimRouterState& s) { s.terminals.removeAt(1); });
        platform::Timing::advance(KivTerminalViewController::kRefreshMs);
        QVERIFY(d.idle(list->api()));
        QCOMPARE(list->currentSection, -1);
        for (KivTermiHeadView* header : list->headViewArray)
            QVERIFY(!header->open);
        // Closing with the arrow leaves none open, also after a refresh.
        QVERIFY(d.openSection(list, "Tablet"));
        // With the laptop gone, Tablet stands at index 1.
        QTest::mouseClick(list->headViewArray.at(1)->arrowButton(), Qt::LeftButton);
        // Closing resets the remembered MAC to a null string, so the next refresh finds no device
        // to open again.
        QVERIFY(list->currentConfigTermiMac.isNull());
        platform::Timing::advance(KivTerminalViewController::kRefreshMs);
        QVERIFY(d.idle(list->api()));
        QCOMPARE(list->terminalTable->numberOfRows(1), 0);
    }

    // The access row: what each switch sends, and the switch after a refusal.
    void accessRow() {
        d.signIn();
        KivTerminalViewController* list = d.openList();
        QVERIFY(d.openSection(list, "Tablet"));
        platform::Switch* internet = list->accessSwitch(1010);
        QVERIFY(internet && internet->isOn());
        QVERIFY(!list->accessSwitch(1012)->isOn());
        d.flip(internet, list->api());
        // The fields are inverted: "1" forbids and "0" allows. Switching internet off therefore
        // sends "1", together with the MAC and nothing else.
        QCOMPARE(d.bodies("privilege").last(),
                 (QVariantMap{{"mac", "02:00:00:00:00:03"}, {"can_internet", "1"}}));
        QVERIFY(d.toasts().contains(text("response_terminal_setting_success")));
        // One request came from opening the list, the second follows the accepted change.
        QCOMPARE(d.count("terminal_status"), 2);
        // The switch is looked up again rather than read through the earlier pointer, so the check
        // does not rely on the row outliving the refresh.
        QVERIFY(!list->accessSwitch(1010)->isOn());
        d.flip(list->accessSwitch(1010), list->api());
        QCOMPARE(d.bodies("privilege").last().value("can_internet").toString(), QString("0"));

        // A refused change springs back to the record; so does a failed one.
        d.h.sim.faults().set("privilege", sim::Fault::code("10003").once());
        d.flip(list->accessSwitch(1011), list->api());
        QVERIFY(list->accessSwitch(1011)->isOn());
        d.h.sim.faults().set("privilege", sim::Fault::dropped().once());
        d.flip(list->accessSwitch(1011), list->api());
        QVERIFY(list->accessSwitch(1011)->isOn());
        QCOMPARE(d.lastToast(), text("error_network_error"));
        // A second failure in a row has to restore the switch just as the first did.
        d.h.sim.faults().set("privilege", sim::Fault::dropped().once());
        d.flip(list->accessSwitch(1011), list->api());
        QVERIFY(list->accessSwitch(1011)->isOn());
        // Two accepted changes, one refused and two dropped make five: a failed change is not sent
        // again by itself.
        QCOMPARE(d.count("privilege"), 5);
    }

    void columnsByStorage_data() {
        QTest::addColumn<bool>("disk");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("privateShown");
        QTest::addColumn<double>("publicX");
        QTest::newRow("disk") << true << "ZT1" << false << true << 134.5;
        // Hiding the private switch does not by itself move the public one: the small model keeps
        // 134.5, and the column shifts to 197.833 only in the row without a disk.
        QTest::newRow("disk, small model") << true << "ZT3" << false << false << 134.5;
        QTest::newRow("no disk") << false << "ZT1" << true << false << 197.833;
    }
    void columnsByStorage() {
        QFETCH(bool, disk);
        QFETCH(QString, model);
        QFETCH(bool, english);
        QFETCH(bool, privateShown);
        QFETCH(double, publicX);
        d.signIn(false, english);
        // Both settings are written after signing in and before the list opens, so that the access
        // row is laid out from them.
        Env::sharedEnv().updateBool(disk, SettingsKeys::kHasDisk);
        Env::sharedEnv().updateObject(model, SettingsKeys::kModel);
        KivTerminalViewController* list = d.openList();
        QVERIFY(d.openSection(list, "Tablet"));
        QCOMPARE(list->terminalTable->rectForRow({2, 0}).height(), english ? 76.0 : 66.0);
        // A hidden private switch is not created at all, so the lookup gives null.
        QCOMPARE(list->accessSwitch(1012) != nullptr, privateShown);
        QVERIFY(qAbs(platform::frame(list->accessSwitch(1011)).x() - publicX) < 0.01);
    }

    // A refresh fills anew only the headers whose device changed; a logo that
    // did not arrive is asked for again although its device did not change.
    void refreshFillsChangedHeaders() {
        d.signIn();
        // A logo no earlier test has cached.
        addDevice({{"name", "Printer"},
                   {"mac", "02:00:00:00:00:0a"},
                   {"logo_path", "/logo/printer.png"}});
        // Puts the laptop's picture on the router under the new file name, so that the second
        // request for it can succeed.
        d.setRouter([](sim::SimRouterState& s) {
            s.deviceLogos.insert("printer.png", s.deviceLogos.value("laptop.png"));
        });
        // Only the first request for the logo is dropped, so the header starts with the
        // placeholder and the refresh can fetch the picture.
        d.h.sim.faults().set("/logo/printer.png", sim::Fault::dropped().once());
        KivTerminalViewController* list = d.openList();
        QVERIFY(list);
        // Finds a header by the name it shows, because the sorted position differs from the
        // router's: Printer is appended last there but is shown before Tablet.
        auto header = [list](const QString& name) -> KivTermiHeadView* {
            for (KivTermiHeadView* h : list->headViewArray)
                if (h->label(KivTermiHeadView::kNameTag)->text() == name)
                    return h;
            return nullptr;
        };
        QCOMPARE(d.h.sim.log().withPath("/logo/printer.png").size(), 1);
        QVERIFY(KivDeviceLogo::showsPlaceholder(header("Printer")->logImgView));
        const QString laptopUp = header("Laptop")->label(KivTermiHeadView::kUpTag)->text();

        d.setRouter([](sim::SimRouterState& s) { s.terminals[2]["upload_speed"] = "4096"; });
        platform::Timing::advance(KivTerminalViewController::kRefreshMs);
        QVERIFY(d.idle(list->api()));
        QCOMPARE(header("Tablet")->label(KivTermiHeadView::kUpTag)->text(), QString("4.00MB/s"));
        QCOMPARE(header("Laptop")->label(KivTermiHeadView::kUpTag)->text(), laptopUp);
        QCOMPARE(d.h.sim.log().withPath("/logo/printer.png").size(), 2);
        QVERIFY(!KivDeviceLogo::showsPlaceholder(header("Printer")->logImgView));
        QVERIFY(!KivDeviceLogo::showsPlaceholder(header("Tablet")->logImgView));
    }

    // The timer: local mode only, one request at a time, stopped on leaving.
    void refreshTimer() {
        d.signIn();
        KivTerminalViewController* list = d.openList();
        QVERIFY(list->queryTerminalTimer());
        // The late answer keeps the first tick's request open while the second tick comes, which
        // must then send nothing: the count of 2 is the opening and one tick.
        d.h.sim.faults().set("terminal_status", sim::Fault::delay(300).once());
        platform::Timing::advance(KivTerminalViewController::kRefreshMs);
        QVERIFY(list->isReqing);
        platform::Timing::advance(KivTerminalViewController::kRefreshMs);
        QVERIFY(d.idle(list->api()));
        QCOMPARE(d.count("terminal_status"), 2);
        QVERIFY(!list->isReqing);
        // No network: nothing sent, nothing shown, the next tick tries again.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        platform::Timing::advance(KivTerminalViewController::kRefreshMs);
        QVERIFY(!list->isReqing);
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        QVERIFY(d.toasts().isEmpty());
        d.h.app->nav()->popViewController(false);
        QCoreApplication::processEvents();
        // Three periods pass after leaving the page; a timer still running would raise the count
        // above 2.
        platform::Timing::advance(3 * KivTerminalViewController::kRefreshMs);
        QCOMPARE(d.count("terminal_status"), 2);

        d.signIn(true);
        list = d.openList();
        QVERIFY(list);
        // Signed in through the cloud, the list asks once on opening and has no timer.
        QVERIFY(!list->queryTerminalTimer());
        QCOMPARE(d.count("terminal_status"), 1);
        QVERIFY(d.h.sim.log().withCommand("terminal_status").first().path == SimCloudRelay());
        // Through the relay the logos come from the cloud's copies.
        QCOMPARE(platform::ImageLoader::urlOf(list->headViewArray.at(2)->logImgView).path(),
                 QString("/resources/images/logo/tablet.png"));
        QTRY_COMPARE(d.h.sim.log().withPath("/resources/images/logo/tablet.png").size(), 1);
        QTRY_VERIFY(!list->headViewArray.at(2)->logImgView->image().isNull());
    }

    void opensPages() {
        d.signIn();
        KivTerminalViewController* list = d.openList();
        KivTerminalInfoViewController* page = d.openDetail(list, "Tablet");
        QVERIFY(page);
        QCOMPARE(page->aTerminal.mac, QString("02:00:00:00:00:03"));
        QVERIFY(page->can_blackList);
        d.h.app->nav()->popViewController(false);
        QVERIFY(d.idle(list->api()));
        // Coming back from the detail page reads the list again, hence the second request.
        QCOMPARE(d.count("terminal_status"), 2);
        accounttest::Phone::instantly([list] { list->blackListClick(); });
        QVERIFY(d.top<KivTerminalBlackListViewController>());
    }

private:
    static QString SimCloudRelay() { return QString::fromLatin1(sim::SimCloud::kRelayPath); }
};

VUZ_TEST_MAIN(DeviceList)
#include "tst_DeviceList.moc"

// Screenshots of the device screens in both languages, for people to look at.

#include "home/DeviceTestKit.h"

// Takes pictures of the device list, the detail page and the block list, once per language,
// walking through them in one signed-in session. The checks in between mainly wait until a page
// has its content, so that a picture is not taken too early.
class DeviceScreens : public QObject {
    Q_OBJECT
    devicetest::Devices d;

private slots:
    void initTestCase() { QVERIFY(d.start()); }
    void cleanupTestCase() { d.finish(); }

    void screens_data() { devicetest::addLanguageRows(); }
    void screens() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        d.signIn(false, english);
        d.setRouter([](sim::SimRouterState& s) {
            QVariantMap longName = s.terminals.at(2);
            // A copy of the third device with an overlong name and a high speed shows how the
            // labels cope with little room.
            longName["name"] = "A device with a very long name indeed";
            longName["mac"] = "02:00:00:00:00:0a";
            longName["download_speed"] = "20480";
            s.terminals.append(longName);
        });
        KivTerminalViewController* list = d.openList();
        QVERIFY(list);
        QVERIFY(d.openSection(list, "Tablet"));
        QTRY_VERIFY(!list->headViewArray.at(0)->logImgView->image().isNull());
        d.shoot("list_" + lang);

        KivTerminalInfoViewController* page = d.openDetail(list, "My phone");
        QVERIFY(page);
        QCOMPARE(page->terminalInfoTable->numberOfSections(), 4);
        QTRY_VERIFY(!page->terminalIcon->image().isNull());
        d.shoot("detail_" + lang);
        // The detail page has four sections; this brings the eighth row of the last one into view
        // for a second picture.
        page->terminalInfoTable->scrollToRow({3, 7}, platform::TableView::ScrollPosition::Bottom,
                                             false);
        d.shoot("detail_info_" + lang);
        d.h.app->nav()->popViewController(false);

        accounttest::Phone::instantly([list] { list->blackListClick(); });
        auto* blocked = d.top<KivTerminalBlackListViewController>();
        QVERIFY(blocked && d.idle(blocked->api()));
        // The page being idle is not enough; its entries must have arrived too.
        QTRY_VERIFY(!blocked->blackListArray.isEmpty());
        d.shoot("blocklist_" + lang);
    }
};

VUZ_TEST_MAIN(DeviceScreens)
#include "tst_DeviceScreens.moc"

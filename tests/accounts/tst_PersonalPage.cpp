/*
 * Tests the page where a signed-in user sees the account, nickname, portrait and routers, again
 * with simulated taps against the simulated cloud. init signs in directly and stores an old router
 * next to known cloud data, so each test can tell a kept value from a replaced one. Tests that
 * need the finished page use open, after which the answers are in; those that look at requests
 * under way use push and later settle. A ListScript can put its own router list in place of the
 * cloud's answer. The tests then compare labels, stored settings, toasts and the simulator's
 * request log.
 */
#include "AccountTestKit.h"
#include "ListScript.h"
#include "accounts/BindDeviceCell.h"
#include "accounts/KivUploadUserIconView.h"
#include "accounts/KivUserBindVC.h"
#include "accounts/PersonalBindDeviceVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "shell/WidgetTestKit.h"
#include "sim/SimCloudCalls.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

// Needed for the fault column of portraitUpload.
Q_DECLARE_METATYPE(sim::Fault)

using accounttest::Phone;
using accounttest::text;

namespace {

// The first three paths are commands, found in the log with withCommand. The upload is a request
// of its own and is looked up by its full path with withPath.
const QString kListPath = QStringLiteral("user/bind/router_list.do");
const QString kUpdatePath = QStringLiteral("userinfo/updateuserinfo.do");
const QString kRelatePath = QStringLiteral("user/bind/relate.do");
const QString kUploadPath = QStringLiteral("/ucloud/user/portrait/upload_portrait.do");
// The old values are put in place before the page opens, so that one of them turning up later
// proves the page left it alone.
const QString kOldMac = QStringLiteral("11:11:11:11:11:11");
const QString kOldName = QStringLiteral("Old router");
const QString kFoundName = QStringLiteral("Found one");
const QString kOldPortrait = QStringLiteral("pOld");

// Builds one entry of the router list. relate is a QVariant because the cloud may send the flag as
// a number or as text, and the tests need both 1 and "1". The default status of "1" is the online
// one.
QVariantMap router(const QString& id, const QString& mac, const QString& name, QVariant relate,
                   const QString& status = QStringLiteral("1")) {
    return {{"device_id", id},
            {"mac", mac},
            {"device_name", name},
            {"status", status},
            {"is_relate", relate}};
}

QString stored(const QString& key) {
    return apptest::Harness::stored(key);
}

// A picture wider than high: red sides, a green middle square.
QImage widePicture() {
    // The green field starts at (120 - 80) / 2 = 20 and is 80 wide, so a square cut from the
    // centre is purely green. Any red in the upload would mean that the picture was squeezed or
    // cut elsewhere.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    p.fillRect(20, 0, 80, 80, Qt::green);
    return image;
}

} // namespace

class TestPersonalPage : public QObject {
    Q_OBJECT

    // Before the phone: the simulator stops before the script goes.
    accounttest::ListScript routers;
    Phone phone;
    QTemporaryDir photos;

    QString account() const { return apptest::Harness::cloudAccount(); }

    PersonalBindDeviceVC* open() { return phone.open(new PersonalBindDeviceVC); }
    static void settle(const QPointer<PersonalBindDeviceVC>& page) { Phone::settle(page); }
    // Changes the nickname on the cloud's side, under the simulator's lock. It has to be called
    // before the page opens, since the page takes the nickname from the profile it asks for then.
    void setCloudNickname(const QString& nickname) {
        std::lock_guard guard(phone.h.sim.stateLock());
        phone.h.sim.cloud().accounts[account()].nickname = nickname;
    }
    // The account related to the simulated router alone, as it starts.
    void resetCloudRouters() { phone.relateToRouterAlone(account()); }
    // The sheet's row as the user taps it.
    static void choose(PersonalBindDeviceVC* page, int row) {
        // Opens the sheet through the portrait button first, because iconView is expected to exist
        // after that tap. The row is then tapped inside its own area.
        QTest::mouseClick(page->headIconBtn, Qt::LeftButton);
        QVERIFY(page->iconView);
        platform::TableViewCell* cell = page->iconView->table()->cellForRow({0, row});
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(60, 20));
    }

private slots:
    void initTestCase() {
        QVERIFY2(phone.start(), qPrintable(phone.h.sim.error()));
        // The router list command is wrapped once, after the simulator has started. Until a test
        // sets a list, the cloud's own answer goes through.
        routers.wrapAccountCall(phone.h.sim, kListPath);
        QVERIFY(photos.isValid());
        // The single picture in the album. Full JPEG quality keeps its colours close to pure red
        // and green, which the pixel check in portraitUpload needs.
        QVERIFY(widePicture().save(photos.filePath(QStringLiteral("wide.jpg")), "JPEG", 100));
        platform::PhotoLibrary::setRootPath(photos.path());
    }
    void init() {
        phone.startSignedOut();
        platform::Timing::setScale(0);
        // Drops the list scripted by the test before, so that a test which sets none gets the
        // cloud's own answer.
        routers.clear();
        // Opens the session directly, without going through the login screen, so a fault in that
        // screen does not disturb these tests.
        vuztest::signInCloudSession(phone.h.sim, account());
        Env& env = Env::sharedEnv();
        // The found router's name is stored apart from the bound router's name. routerList checks
        // that the found row uses the first and that an unrelated list leaves the second alone.
        env.updateObject(kOldMac, SettingsKeys::kRidIrurBindRouterMac);
        env.updateObject(kOldName, SettingsKeys::kRouterName);
        env.updateObject(kFoundName, SettingsKeys::kDiscoveryRouterName);
        // Both levels are emptied: a portrait left on disk or in memory would appear on the next
        // test's page as if it belonged there.
        platform::ImageCache::shared().clearDisk();
        platform::ImageCache::shared().clearMemory();
        setCloudNickname(QStringLiteral("Kim"));
        resetCloudRouters();
    }
    void cleanup() { phone.finish(); }

    // Uses push instead of open, because the overlay and the number of open requests can be seen
    // just while the answers are still out.
    void firstShowing() {
        QPointer<PersonalBindDeviceVC> page = phone.push(new PersonalBindDeviceVC);
        QVERIFY(page);
        QVERIFY(accounttest::overlayShows(page->popView()));
        // The list is asked for at load and again as the page comes on screen.
        QCOMPARE(page->api()->requestCountWithTag(RequestTag::kUserInfo), 1);
        QCOMPARE(page->api()->requestCountWithTag(RequestTag::kRouterList), 2);
        // From here the answers are in and the overlay has to be gone.
        settle(page);
        QVERIFY(!accounttest::overlayShows(page->popView()));
        QCOMPARE(page->accountLbl->text(), account());
        QCOMPARE(page->nicknameLbl->text(), QStringLiteral("Kim"));
        QCOMPARE(stored(SettingsKeys::kRidIrurNickname), QStringLiteral("Kim"));
        // No portrait id is stored yet, so the button shows the default picture.
        QCOMPARE(page->headIconBtn->backgroundImage(),
                 platform::imageNamed(QStringLiteral("personal_head_default")));
        // A cached portrait shows; the page fetches none that is missing.
        platform::ImageCache::shared().storeImage(widePicture(), kOldPortrait);
        // The id and the cached picture have to be in place before the second page opens. Its
        // button then shows the cached picture at its full 120 x 80.
        Env::sharedEnv().updateObject(kOldPortrait, SettingsKeys::kRidIrurPortraitId);
        auto* second = open();
        QVERIFY(second);
        QCOMPARE(second->headIconBtn->backgroundImage().size(), widePicture().size());
        // Covers both pages: neither the one without a portrait id nor the one with a cached
        // picture may ask the cloud for a download.
        QVERIFY(phone.h.sim.log()
                    .withPath(QStringLiteral("/ucloud/user/portrait/download_portrait.do"))
                    .isEmpty());
    }

    // Two questions are tested together: which entry becomes the bound router, and whether the
    // router found nearby gets a row of its own. The second depends on its MAC being absent from
    // the list.
    void routerList_data() {
        QTest::addColumn<QVariant>("list"); // invalid: the cloud's own answer
        QTest::addColumn<QString>("discovered");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("boundMac");
        QTest::addColumn<QString>("routerName");
        QTest::addColumn<bool>("foundRow");
        QTest::addColumn<int>("rows");
        const QString simMac = phone.h.sim.router().mac;
        const QString a = QStringLiteral("AA:00:00:00:00:01");
        const QString b = QStringLiteral("AA:00:00:00:00:02");
        const QVariant own;
        // The related router in the cloud's list replaces the old one that init stored. It is also
        // the one found nearby, so no separate row appears.
        QTest::newRow("the cloud's list: its related router is the one found")
            << own << simMac << "" << simMac << phone.h.sim.router().routerName << false << 1;
        // An empty list relates to nothing, so the stored router stays. The found router is not
        // listed, so its row shows.
        QTest::newRow("no routers, one found")
            << QVariant(QVariantList()) << simMac << "" << kOldMac << kOldName << true << 0;
        // 0 and "0" both mean not related. The stored router stays, and router A, though found
        // nearby, is already in the list.
        QTest::newRow("none related leaves the bound router")
            << QVariant(QVariantList{router("1", a, "A", 0), router("2", b, "B", "0")}) << a << ""
            << kOldMac << kOldName << false << 2;
        // Both entries claim to be related and the first one wins, so A is stored and not B. Its
        // flag is text and the other a number, and both forms count.
        QTest::newRow("two related: the first counts, as text or number")
            << QVariant(QVariantList{router("1", a, "A", "1"), router("2", b, "B", 1)}) << a << ""
            << a << "A" << false << 2;
        // The search goes on past entries that are not related: B is second and is still the one
        // stored.
        QTest::newRow("related after an unrelated one")
            << QVariant(QVariantList{router("1", a, "A", 0), router("2", b, "B", 1)}) << a << ""
            << b << "B" << false << 2;
        // The comparison is exact: aa:00:00:00:00:01 does not equal AA:00:00:00:00:01, so the row
        // for the found router shows next to the entry that is already listed.
        QTest::newRow("a MAC in other letter case is not listed")
            << QVariant(QVariantList{router("1", a, "A", 1)}) << a.toLower() << "" << a << "A"
            << true << 1;
        // The entry has no is_relate either, so it binds nothing, but it still takes up a row in
        // the table.
        QTest::newRow("an entry without a MAC never matches")
            << QVariant(QVariantList{QVariantMap{{"device_id", "1"}, {"device_name", "A"}}})
            << simMac << "" << kOldMac << kOldName << true << 1;
        // With no discovery stored the row is not shown, even though the list is empty, and a
        // fresh page starts with it hidden.
        QTest::newRow("no router found leaves the row as it was")
            << QVariant(QVariantList()) << ""
            << "" << kOldMac << kOldName << false << 0;
        // The scripted list contains a related router, yet with a code in the answer nothing of it
        // is used: no row, no new bound router and no found row.
        QTest::newRow("a code shows its text and changes nothing")
            << QVariant(QVariantList{router("1", a, "A", 1)}) << simMac << "31006" << kOldMac
            << kOldName << false << 0;
    }
    void routerList() {
        QFETCH(QVariant, list);
        QFETCH(QString, discovered);
        QFETCH(QString, code);
        QFETCH(QString, boundMac);
        QFETCH(QString, routerName);
        QFETCH(bool, foundRow);
        QFETCH(int, rows);
        if (list.isValid())
            routers.set({list.toList()});
        // No discovery is expressed by a missing key, not by an empty string stored under it.
        if (discovered.isEmpty())
            Env::sharedEnv().removeItemForKey(SettingsKeys::kDiscoveryRouter);
        else
            Env::sharedEnv().updateObject(discovered, SettingsKeys::kDiscoveryRouter);
        if (!code.isEmpty())
            phone.h.sim.faults().set(kListPath, sim::Fault::relayCode(code));
        auto* page = open();
        QVERIFY(page);
        QCOMPARE(stored(SettingsKeys::kRidIrurBindRouterMac), boundMac);
        QCOMPARE(stored(SettingsKeys::kRouterName), routerName);
        // The row is taken out of the layout by its height constraint as well as hidden: 49 when
        // it shows and 0 when it does not. A change to one has to go with the other.
        QCOMPARE(page->cstForFoundDeviceViewHeight, foundRow ? 49.0 : 0.0);
        QCOMPARE(page->foundDeviceView()->isHidden(), !foundRow);
        // The name comes from the stored discovery, not from the router list, which is why it
        // reads Found one in each row that shows it.
        if (foundRow)
            QCOMPARE(page->foundDeviceLbl->text(),
                     text("user_info_page_find_new_device") + kFoundName);
        QCOMPARE(page->devicesTable->numberOfRows(0), rows);
        // Opening the page asks for the list twice, and each refused answer shows its own toast,
        // so the same text is expected two times.
        const QStringList expectedToasts =
            code.isEmpty()
                ? QStringList()
                : QStringList(2, platform::localized(code, QStringLiteral("ErrorCodes")));
        QCOMPARE(phone.toasts.texts, expectedToasts);
        // The shared reactions to codes do not run: the session stays.
        QVERIFY(!Env::sharedEnv().token().isEmpty());
    }

    void rowsDrawTheirRouter() {
        // The first router is related and online, the second is neither. The pair therefore shows
        // the blue name and the marked radio button on one side, the grey name, the empty button
        // and the offline icon on the other.
        routers.set({{router("1", "AA:00:00:00:00:01", "Online", 1, "1"),
                      router("2", "AA:00:00:00:00:02", "Offline", 0, "0")}});
        auto* page = open();
        QVERIFY(page);
        auto* on = qobject_cast<BindDeviceCell*>(page->devicesTable->cellForRow({0, 0}));
        auto* off = qobject_cast<BindDeviceCell*>(page->devicesTable->cellForRow({0, 1}));
        QVERIFY(on && off);
        QCOMPARE(on->nameLbl->text(), QStringLiteral("Online"));
        QCOMPARE(on->macLbl->text(), QStringLiteral("AA:00:00:00:00:01"));
        QCOMPARE(on->nameLbl->textColor(), platform::rgb(15, 124, 205));
        QCOMPARE(off->nameLbl->textColor(), platform::rgb(88, 88, 88));
        QCOMPARE(on->selectBtn->image(),
                 platform::imageNamed(QStringLiteral("personal_radio_btn_on")));
        QCOMPARE(off->selectBtn->image(),
                 platform::imageNamed(QStringLiteral("personal_radio_btn_off")));
        QCOMPARE(off->iconImg->image(),
                 platform::imageNamed(QStringLiteral("personal_router_off_line")));
    }

    // A null string in sent means that no request may go out, while a string of blanks is a
    // request like any other. That is why the test asks isNull and not isEmpty.
    void nickname_data() {
        QTest::addColumn<QString>("cloudNickname");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sent"); // null: nothing sent
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("toast"); // "" for none
        QTest::addColumn<bool>("editing");
        const QString none;
        const QString notFilled = text("user_info_not_filled");
        QTest::newRow("same text sends nothing") << "Kim"
                                                 << "Kim"
                                                 << "" << none << "Kim"
                                                 << "" << false;
        QTest::newRow("a changed text is sent")
            << "Kim"
            << "Lee"
            << ""
            << "Lee"
            << "Lee" << text("response_modify_success") << false;
        // Refused on the page itself: nothing is sent, a toast explains it, and the editor stays
        // open so that the user can go on typing.
        QTest::newRow("an empty field is refused")
            << "Kim"
            << ""
            << "" << none << "Kim" << text("nickname_is_null") << true;
        // Blanks pass the check for an empty field, go to the cloud and are stored as typed. Just
        // the label puts the not-filled text in their place.
        QTest::newRow("blanks are sent and shown as not filled")
            << "Kim"
            << "   "
            << ""
            << "   " << notFilled << text("response_modify_success") << false;
        // The profile holds two blanks, so the label already reads as not filled. Saving that very
        // text counts as no change; otherwise the placeholder would become the nickname.
        QTest::newRow("typing the not-filled text sends nothing")
            << "  " << notFilled << "" << none << notFilled << "" << false;
        // An empty nickname is replaced by the account name, in the label as well as in the store.
        // Saving it unchanged must not send the account name as a nickname.
        QTest::newRow("a profile without nickname shows the account")
            << "" << apptest::Harness::cloudAccount() << "" << none
            << apptest::Harness::cloudAccount() << "" << false;
        // The request goes out, but the code in the answer keeps the old name. The toast is the
        // general failure text and not the one for 31006.
        QTest::newRow("a refused change keeps the old nickname")
            << "Kim"
            << "Lee"
            << "31006"
            << "Lee"
            << "Kim" << text("response_modify_failure") << false;
    }
    void nickname() {
        QFETCH(QString, cloudNickname);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, sent);
        QFETCH(QString, label);
        QFETCH(QString, toast);
        QFETCH(bool, editing);
        setCloudNickname(cloudNickname);
        if (!code.isEmpty())
            phone.h.sim.faults().set(kUpdatePath, sim::Fault::relayCode(code));
        QPointer<PersonalBindDeviceVC> page = open();
        QVERIFY(page);
        // Kept for the last check of the test: a label that reads the same afterwards means that
        // the stored nickname must be the old one too.
        const QString shown = page->nicknameLbl->text();
        QCOMPARE(stored(SettingsKeys::kRidIrurNickname),
                 cloudNickname.isEmpty() ? account() : cloudNickname);
        // Drops whatever opening the page may have shown, so the comparison below covers the
        // saving alone.
        phone.toasts.texts.clear();

        QTest::mouseClick(page->modifyButton(), Qt::LeftButton);
        QVERIFY(page->nicknameLblModeView->isHidden());
        QVERIFY(!page->nicknameEditModeView->isHidden());
        // The editor starts from the stored nickname and not from the label: for a nickname of two
        // blanks it holds the two blanks, while the label reads as not filled.
        QCOMPARE(page->nicknameField->text(), cloudNickname.isEmpty() ? account() : cloudNickname);
        page->nicknameField->setText(typed);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        settle(page);

        const auto requests = phone.h.sim.log().withCommand(kUpdatePath);
        QCOMPARE(requests.size(), sent.isNull() ? 0 : 1);
        // The page edits just the nickname, but the request carries a birthday and a gender as
        // well, with an empty string and "2" as their fixed values.
        if (!sent.isNull())
            QCOMPARE(requests.first().json(),
                     (QVariantMap{{"nickname", sent}, {"birthday", ""}, {"gender", "2"}}));
        QCOMPARE(page->nicknameLbl->text(), label);
        QCOMPARE(page->nicknameEditModeView->isHidden(), !editing);
        QCOMPARE(phone.toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
        if (!sent.isNull() && code.isEmpty())
            QCOMPARE(stored(SettingsKeys::kRidIrurNickname), sent);
        if (label == shown)
            QCOMPARE(stored(SettingsKeys::kRidIrurNickname),
                     cloudNickname.isEmpty() ? account() : cloudNickname);
    }

    // Checks the sheet's place on the page, the ways it closes and that it is used again.
    void portraitSheet() {
        auto* page = open();
        QVERIFY(page);
        QTest::mouseClick(page->headIconBtn, Qt::LeftButton);
        // Guarded, because the test goes on to check that closing the sheet does not destroy it.
        QPointer<KivUploadUserIconView> sheet = page->iconView;
        QVERIFY(sheet);
        QCOMPARE(platform::superview(sheet), page->view());
        QCOMPARE(platform::frame(sheet), platform::bounds(page->view()));
        const QRectF list = platform::frame(sheet->table());
        // The height is fixed, while the width follows the page with 25 left free on each side.
        // The centre of the list is that of the page.
        QCOMPARE(list.height(), KivUploadUserIconView::kListHeight);
        QCOMPARE(list.width(), platform::bounds(page->view()).width() - 50);
        QCOMPARE(list.center(), platform::bounds(page->view()).center());
        // The header is no choice; a tap beside the list closes the sheet, silently.
        QTest::mouseClick(sheet->table()->headerView(0), Qt::LeftButton, {}, QPoint(30, 20));
        QCOMPARE(platform::superview(sheet), page->view());
        QTest::mouseClick(sheet->backgroundButton(), Qt::LeftButton, {}, QPoint(5, 5));
        // Closing just takes the sheet off the page. The object lives on and is put back by the
        // next tap, so it must not be treated as gone when it has no superview.
        QVERIFY(sheet);
        QVERIFY(!platform::superview(sheet));
        QVERIFY(!page->presentedViewController());
        QVERIFY(phone.toasts.texts.isEmpty());
        // The same sheet comes back on top.
        QTest::mouseClick(page->headIconBtn, Qt::LeftButton);
        QCOMPARE(page->iconView, sheet);
        // The last subview is drawn on top, so the sheet has to be added again at the end and not
        // at its former place.
        QCOMPARE(platform::subviews(page->view()).last(), sheet.data());

        // Whatever the size it is made with, the list stands centred and 140 high.
        KivUploadUserIconView small(QRectF(0, 0, 200, 300));
        // Worked out for 200 x 300: the width is 200 - 50 = 150, the left edge 25, and the top
        // (300 - 140) / 2 = 80.
        QCOMPARE(platform::frame(small.table()), QRectF(25, 80, 150, 140));
    }

    // newId tells whether the stored portrait id changes, and head which picture the button ends
    // up with. They are separate because a failed upload can change the picture and still keep the
    // id.
    void portraitUpload_data() {
        QTest::addColumn<int>("row"); // -1: album, then cancel in the picker
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("newId");
        QTest::addColumn<QString>("head"); // "picked", "old" or "default"
        QTest::addColumn<QString>("toast");
        const int album = KivUploadUserIconView::AlbumRow;
        const sim::Fault none;
        QTest::newRow("with an id") << album << none << true << true << "picked"
                                    << text("response_portrait_upload_success");
        // Status 200 without an id gives nothing to store the portrait under, so the old one stays
        // in both places and no toast appears.
        QTest::newRow("200 without an id fails")
            << album << sim::Fault::without({"portrait_id"}) << true << false << "old"
            << "";
        // Here the button falls back to the default picture, although the stored id is still the
        // old one.
        QTest::newRow("another status shows the default")
            << album << sim::Fault::status(500) << true << false << "default"
            << "";
        QTest::newRow("cancel in the picker") << -1 << none << false << false << "old"
                                              << "";
        // The simulated phone has no camera: the row shows a toast and opens no picker, so nothing
        // can be uploaded.
        QTest::newRow("no camera here") << int(KivUploadUserIconView::CameraRow) << none << false
                                        << false << "old" << text("prompt_no_camera");
    }
    void portraitUpload() {
        QFETCH(int, row);
        QFETCH(sim::Fault, fault);
        QFETCH(bool, sent);
        QFETCH(bool, newId);
        QFETCH(QString, head);
        QFETCH(QString, toast);
        // Ten pixels square, against 80 for the uploaded picture, so the size alone tells which of
        // the two the button shows.
        QImage old(10, 10, QImage::Format_RGB32);
        old.fill(Qt::blue);
        // Picture and id are stored before the page opens, so that it starts out with the old
        // portrait.
        platform::ImageCache::shared().storeImage(old, kOldPortrait);
        Env::sharedEnv().updateObject(kOldPortrait, SettingsKeys::kRidIrurPortraitId);
        phone.h.sim.faults().set(kUploadPath, fault);
        QPointer<PersonalBindDeviceVC> page = open();
        QVERIFY(page);
        phone.toasts.texts.clear();

        // The row value -1 takes the album like the first rows do; the difference comes later,
        // when the picker is cancelled.
        choose(page, row < 0 ? int(KivUploadUserIconView::AlbumRow) : row);
        QVERIFY(!platform::superview(page->iconView));
        if (row == KivUploadUserIconView::CameraRow) {
            QVERIFY(!page->presentedViewController());
        } else {
            QPointer<platform::ImagePicker> picker = page->imagePicker;
            QCOMPARE(page->presentedViewController(), picker.data());
            // The picker reads the album in its own time, so picking has to wait until it has
            // loaded. Its one item is wide.jpg.
            QTRY_VERIFY(picker->isLoaded());
            QCOMPARE(picker->items().size(), 1);
            if (row < 0)
                picker->cancel();
            else
                picker->pickItem(0);
            // The picker has to be dismissed before settle waits for the page's requests; a
            // cancelled one has started none.
            QTRY_VERIFY(!page->presentedViewController());
            settle(page);
        }

        const auto uploads = phone.h.sim.log().withPath(kUploadPath);
        QCOMPARE(uploads.size(), sent ? 1 : 0);
        QImage picked;
        if (sent) {
            // The centred square, as JPEG.
            picked = QImage::fromData(uploads.first().body, "JPEG");
            QCOMPARE(picked.size(), QSize(80, 80));
            // Pixel x = 2 of the cut square is x = 22 of the original, inside the green. In a
            // picture squeezed to 80 wide it would come from about x = 3, which is red. The limits
            // of 200 and 60 leave room for JPEG loss.
            QVERIFY(qGreen(picked.pixel(2, 40)) > 200 && qRed(picked.pixel(2, 40)) < 60);
        }
        const QString id = stored(SettingsKeys::kRidIrurPortraitId);
        QCOMPARE(id != kOldPortrait, newId);
        platform::ImageCache& cache = platform::ImageCache::shared();
        // The old picture stays in the cache whatever the outcome, also after a successful upload
        // under a new id.
        QVERIFY(cache.diskImageExists(kOldPortrait));
        // The new picture is on disk under the new id, which is the same id the cloud now holds
        // for the account. A later page can therefore show it without a download.
        if (newId) {
            QCOMPARE(cache.imageFromDiskCache(id).size(), QSize(80, 80));
            QCOMPARE(phone.h.sim.cloud().account(account())->portraitId, id);
        }
        const QImage shown = page->headIconBtn->backgroundImage();
        if (head == QLatin1String("picked"))
            QCOMPARE(shown.size(), QSize(80, 80));
        else if (head == QLatin1String("old"))
            QCOMPARE(shown.size(), old.size());
        else
            QCOMPARE(shown, platform::imageNamed(QStringLiteral("personal_head_default")));
        QCOMPARE(phone.toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
    }

    void relate_data() {
        QTest::addColumn<bool>("replaceList");
        QTest::addColumn<QString>("code");
        QTest::newRow("another router") << false << "";
        QTest::newRow("the list replaced while waiting") << true << "";
        QTest::newRow("refused") << false << "31006";
    }
    void relate() {
        QFETCH(bool, replaceList);
        QFETCH(QString, code);
        const QString cottageMac = QStringLiteral("AA:BB:CC:00:99:88");
        {
            // Gives the account a second router, so the list the page loads has two rows and the
            // second can be chosen. It has to happen before the page opens.
            std::lock_guard guard(phone.h.sim.stateLock());
            sim::SimCloudData::of(phone.h.sim.cloud())
                ->accountRouters.insert(account(), {QStringLiteral("D0002")});
        }
        QPointer<PersonalBindDeviceVC> page = open();
        QVERIFY(page);
        QCOMPARE(page->devicesTable->numberOfRows(0), 2);
        // The screen below the page. A successful change of router returns to it, while a refused
        // one stays here.
        auto* opener = phone.stack().value(phone.stack().size() - 2);
        phone.toasts.texts.clear();
        // A held answer waits for releaseHeld, which gives the test time to replace the list in
        // between. The refused row needs no such pause and is answered at once.
        phone.h.sim.faults().set(kRelatePath, code.isEmpty() ? sim::Fault::held().once()
                                                             : sim::Fault::relayCode(code));
        auto* cell = qobject_cast<BindDeviceCell*>(page->devicesTable->cellForRow({0, 1}));
        QVERIFY(cell);
        QTest::mouseClick(cell->selectBtn, Qt::LeftButton);
        QTRY_COMPARE(phone.h.sim.log().withCommand(kRelatePath).size(), 1);
        QCOMPARE(phone.h.sim.log().withCommand(kRelatePath).first().json(),
                 (QVariantMap{{"device_id", "D0002"}}));
        // The tapped router was row 1, but the list now has one row, and that is another router.
        // The answer must therefore be applied to the router that was tapped and not to whatever
        // stands at its old index.
        if (replaceList) {
            // A shorter list comes in before the relate answer.
            routers.set({{router("9", "AA:00:00:00:00:09", "Other", 0)}});
            page->onRefreshDevicePress();
            QTRY_COMPARE(page->devicesTable->numberOfRows(0), 1);
        }
        if (code.isEmpty())
            phone.h.sim.releaseHeld();
        settle(page);
        // A refusal shows the text of its code and changes nothing. The bound router is the
        // simulated one, not the old value from init, because the cloud's list had already
        // replaced it when the page opened.
        if (!code.isEmpty()) {
            QCOMPARE(phone.toasts.texts,
                     QStringList{platform::localized(code, QStringLiteral("ErrorCodes"))});
            QCOMPARE(phone.top(), page.data());
            QCOMPARE(stored(SettingsKeys::kRidIrurBindRouterMac), phone.h.sim.router().mac);
            return;
        }
        QCOMPARE(stored(SettingsKeys::kRidIrurBindRouterMac), cottageMac);
        QCOMPARE(stored(SettingsKeys::kRouterName), QStringLiteral("Cottage router"));
        // Compares the first toast alone, so others may follow it.
        QCOMPARE(phone.toasts.texts.first(),
                 text("prompt_totast_use_new_relate_router") + QStringLiteral("Cottage router"));
        QCOMPARE(phone.top(), opener);
        // The cloud has to agree with the app about which router is bound.
        QCOMPARE(phone.h.sim.cloud().account(account())->boundMac, cottageMac);
    }

    void bindFoundRouter() {
        // With an empty list the found router cannot be one of its entries, so the row with the
        // bind button shows.
        routers.set({QVariantList()});
        auto* page = open();
        QVERIFY(page);
        QVERIFY(!page->foundDeviceView()->isHidden());
        QTest::mouseClick(page->bindButton(), Qt::LeftButton);
        auto* bind = qobject_cast<KivUserBindVC*>(phone.top());
        QVERIFY(bind);
        QCOMPARE(bind->needBindAccountStr, account());
        // Back on the page, the list is read again.
        const int before = phone.h.sim.log().withCommand(kListPath).size();
        // Calls the binding screen's way home directly, without going through a binding. The count
        // taken before it makes sure that the list request seen next is a new one.
        Phone::instantly([bind] { bind->onUserBindViewbackToHome(); });
        QTRY_COMPARE(phone.h.sim.log().withCommand(kListPath).size(), before + 1);
        settle(page);
    }

    // The profile answer is held back for 300 ms so that the page can be left while it waits. The
    // page's own back handler is passed in as the way to leave.
    void leavingCancelsProfileRequests() {
        phone.h.sim.faults().set(QStringLiteral("userinfo/getuserinfo.do"), sim::Fault::delay(300));
        QPointer<PersonalBindDeviceVC> page = phone.push(new PersonalBindDeviceVC);
        QVERIFY(page);
        QVERIFY(accounttest::overlayShows(page->popView()));
        accounttest::leaveWhileAsking(phone, page, RequestTag::kUserInfo,
                                      [&] { page->onPersonalBindDeviceToBack(); });
    }

    // A longer nickname takes a smaller size before it is cut; the account
    // reads whole; one that fits keeps the page's size.
    void longNamesShrinkFirst_data() {
        // Both names must be readable in full; they differ in whether the label needs a smaller
        // font for that.
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("short") << "Kim" << false;
        QTest::newRow("longer") << "Kimberly Jones" << true;
    }
    void longNamesShrinkFirst() {
        QFETCH(QString, nickname);
        QFETCH(bool, smaller);
        setCloudNickname(nickname);
        auto* page = open();
        QVERIFY(page);
        QCOMPARE(page->nicknameLbl->text(), nickname);
        // Measures the text in the font the label ended up with against the width it really has,
        // so a name that was cut fails even if its font did shrink.
        for (platform::Label* label : {page->nicknameLbl.data(), page->accountLbl.data()}) {
            QVERIFY(widgettest::readsWhole(label->text(), label->font(),
                                           platform::frame(label).width()));
        }
        // 14 pixels is the size the page gives the label: Kim keeps it, and Kimberly Jones has to
        // go below it.
        QCOMPARE(page->nicknameLbl->font().pixelSize() < 14, smaller);
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        Env::setIsEnglish(english);
        // A name this long shows how the label copes with more text than it has room for.
        setCloudNickname(QStringLiteral("Kimberly from the third floor"));
        routers.set({{router("1", phone.h.sim.router().mac, "Demo router", 1, "1"),
                      router("2", "AA:BB:CC:00:99:88", "Cottage router", 0, "0")}});
        // This MAC is in neither of the two scripted entries, so the picture also contains the row
        // for a found router.
        Env::sharedEnv().updateObject(QStringLiteral("AA:00:00:00:00:42"),
                                      SettingsKeys::kDiscoveryRouter);
        Env::sharedEnv().updateObject(QStringLiteral("Dravonel_5G_42"),
                                      SettingsKeys::kDiscoveryRouterName);
        auto* page = open();
        QVERIFY(page);
        phone.shoot(QStringLiteral("personal_") + QTest::currentDataTag());
        QTest::mouseClick(page->modifyButton(), Qt::LeftButton);
        phone.shoot(QStringLiteral("personal_edit_") + QTest::currentDataTag());
        // The text was not changed, so saving sends nothing and just closes the editor. That puts
        // the page back to normal before the sheet is photographed.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::mouseClick(page->headIconBtn, Qt::LeftButton);
        phone.shoot(QStringLiteral("portrait_sheet_") + QTest::currentDataTag());
    }
};

// As the test class is defined in this source file, its moc output is included below.
VUZ_TEST_MAIN(TestPersonalPage)
#include "tst_PersonalPage.moc"

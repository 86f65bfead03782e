// The app as a person uses it: the real start-up, screens and simulated
// router, driven only by taps, swipes and typing on what the window shows,
// along one route from the first start to the personal page. Each stage
// checks what a person would (titles, rows, toasts) and leaves screenshots;
// the English run also checks that no English screen shows Chinese or a
// text that was never looked up, the Chinese run that none of our English
// texts shows. Run with "--chinese" for a phone set to Chinese.

#include "AppTestKit.h"
#include "WalkKit.h"

#include "home/KivMainViewController.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "shell/widgets/CheckBoxView.h"
#include "shell/widgets/KivCircleButton.h"
#include "sim/SimCloudCalls.h"
#include "storage/ImageZoomView.h"

#include <QDir>
#include <QTemporaryDir>

using apptest::Harness;
using walk::loc;
using walk::Person;

class Walk : public QObject {
    Q_OBJECT
public:
    explicit Walk(bool english)
        : m_english(english) {}

private:
    bool m_english;
    Harness h;
    Person me{[this] { return h.app ? static_cast<QWidget*>(h.app->window()) : nullptr; }};
    vuztest::ToastRecorder toasts;
    QTemporaryDir photos;
    int m_shot = 0;

    QString lang() const { return m_english ? QStringLiteral("en") : QStringLiteral("zh"); }

    // Saves what the window shows and, on English screens, checks its texts.
    void shoot(const QString& name) {
        Person::settle();
        const QString file = QStringLiteral("%1/walk_%2_%3_%4.png")
                                 .arg(vuztest::screenshotDir(), lang())
                                 .arg(++m_shot, 2, 10, QLatin1Char('0'))
                                 .arg(name);
        QVERIFY(platform::Screenshot::save(h.app->window(), file));
        // A key no table holds shows as itself; error codes the table lacks
        // show as their numbers on purpose.
        const QStringList missing = platform::takeMissingKeys().filter(
            QRegularExpression(QStringLiteral("^(?!ErrorCodes/)")));
        QVERIFY2(missing.isEmpty(),
                 qPrintable(
                     QStringLiteral("%1: keys without a text: %2").arg(name, missing.join(", "))));
        if (!m_english) {
            for (const QString& text : me.texts())
                QVERIFY2(
                    !walk::isOurEnglishText(text),
                    qPrintable(
                        QStringLiteral("%1: English on a Chinese screen: %2").arg(name, text)));
            return;
        }
        for (const QString& text : me.texts()) {
            QVERIFY2(
                !walk::hasChinese(text),
                qPrintable(QStringLiteral("%1: Chinese on an English screen: %2").arg(name, text)));
            QVERIFY2(!walk::isTableKey(text),
                     qPrintable(QStringLiteral("%1: a key, not its text: %2").arg(name, text)));
        }
    }

    // What shows, for failure messages.
    QByteArray seen() const { return me.texts().join(QStringLiteral(" | ")).toUtf8(); }

    // Waits while the screen loads (its overlay goes once its answers are in)
    // until it shows with this title.
    bool showsScreen(const QString& title) {
        return Person::waitUntil([&] { return me.title() == title; });
    }

    // The row (or grid cell) on screen that shows the text.
    QWidget* rowWith(const QString& text) const {
        for (QWidget* w = me.findStarting(text); w; w = w->parentWidget()) {
            if (qobject_cast<platform::TableViewCell*>(w) ||
                qobject_cast<platform::CollectionViewCell*>(w))
                return w;
        }
        return nullptr;
    }

    // Taps the row that shows the text (beginning so).
    bool tapRow(const QString& text) {
        QWidget* label = me.findStarting(text);
        if (!label)
            return false;
        me.tap(label);
        return true;
    }

    // Ticks the box of the row that shows the text.
    bool mark(const QString& text) {
        QWidget* row = rowWith(text);
        CheckBoxView* box = row ? row->findChild<CheckBoxView*>() : nullptr;
        if (!box || !me.onScreen(box))
            return false;
        me.tap(box);
        return box->checked();
    }

    // A title of the settings menu.
    static QString setting(const char* key) {
        return platform::localized(QLatin1String(key), QStringLiteral("SettingTitles"));
    }

    // The name the catalogue gives an app, in the phone's language.
    QString catalogueName(const QString& package) {
        std::lock_guard guard(h.sim.stateLock());
        const auto data = sim::SimCloudData::of(h.sim.cloud());
        for (const QVariant& e : m_english ? data->catalogueEn : data->catalogueCn)
            if (e.toMap().value("package_name").toString() == package)
                return e.toMap().value("name").toString();
        return QString();
    }

    // The field, no longer edited, draws its text as a plain field of its
    // size would: across the whole field from the first letter.
    bool readsFromItsStart(const QString& placeholder) {
        for (auto* f : me.window()->findChildren<platform::TextField*>()) {
            if (f->placeholderText() != placeholder || !me.onScreen(f))
                continue;
            platform::TextField twin;
            twin.setFont(f->font());
            twin.setPalette(f->palette());
            twin.resize(f->size());
            twin.setText(f->text());
            return f->grab().toImage() == twin.grab().toImage();
        }
        return false;
    }

    // Toasts last a second and a half.
    void letToastsFade() {
        Person::wait(1600);
        me.untilStill();
    }

    // ---- what the screens show ----

    QString routerWifiName() {
        std::lock_guard guard(h.sim.stateLock());
        return h.sim.routerState().name24g;
    }
    int connectedDevices() {
        std::lock_guard guard(h.sim.stateLock());
        return int(h.sim.routerState().terminals.size());
    }

    // The home page: the router's name, who is signed in, the devices card
    // with the router's count, and the entries.
    bool homeShowsItsContent(const QString& who) {
        QStringList wanted{h.sim.router().name, who, loc("main_entry_devices"),
                           QString::number(connectedDevices())};
        for (const char* entry : {"main_entry_storage", "main_entry_apps", "main_entry_health",
                                  "main_entry_speed", "main_entry_info", "main_entry_tools"})
            wanted << loc(entry);
        for (const QString& text : wanted)
            if (!me.sees(text))
                return false;
        return true;
    }

    // The viewer's page on screen shows a picture of that shape (fitted to the page).
    bool showsPicture(QSize size) const {
        for (auto* page : me.window()->findChildren<ImageZoomView*>()) {
            const QSize shown = page->image().size();
            if (me.onScreen(page->imageView()) && !shown.isEmpty() &&
                qAbs(shown.width() * size.height() - shown.height() * size.width()) <=
                    size.width() + size.height())
                return true;
        }
        return false;
    }

    // The page that shows its sleep periods, then its three signal modes.
    void healthShowsItsContent() {
        QVERIFY2(Person::waitUntil([&] {
                     return me.sees(loc("health_sleep_switch_title")) &&
                            me.sees(loc("health_sleep_repeat"));
                 }),
                 seen());
        QVERIFY(me.tap(loc("health_tab_mode")));
        QVERIFY2(Person::waitUntil([&] {
                     return me.sees(loc("health_mode")) && me.sees(loc("standard_mode")) &&
                            me.sees(loc("through_wall_mode"));
                 }),
                 seen());
    }

    // The Wi-Fi screen: the router's 2.4 GHz name and the 5 GHz name made of it.
    bool wifiShowsTheRouters() {
        const QString name = routerWifiName();
        return me.sees(name) && me.sees(name + QStringLiteral("_5G"));
    }

    // About: the app's version and the two rows.
    bool aboutShowsItsContent() const {
        return me.sees(QStringLiteral("V ") + QCoreApplication::applicationVersion()) &&
               me.sees(setting("router_set_about_function")) &&
               me.sees(setting("router_set_about_contact_us"));
    }

    // The text field that asks for this (its placeholder) on screen.
    platform::TextField* fieldFor(const QString& placeholder) const {
        for (auto* f : me.window()->findChildren<platform::TextField*>())
            if (f->placeholderText() == placeholder && me.onScreen(f))
                return f;
        return nullptr;
    }

    // The home page's own count of devices (the card's number).
    QString devicesOnHome() const {
        auto* home = qobject_cast<KivMainViewController*>(h.app->mainView());
        return home && home->promptNumLbl ? home->promptNumLbl->text() : QString();
    }

    // Taps the radio button of the personal page's row for that router.
    bool relateTo(const QString& routerName) {
        QWidget* row = rowWith(routerName);
        platform::Button* radio = row ? row->findChild<platform::Button*>() : nullptr;
        if (!radio || !me.onScreen(radio))
            return false;
        me.tap(radio);
        return true;
    }

    // Taps the home page's portrait, which opens the personal page.
    bool tapPortrait() {
        QWidget* head = nullptr;
        for (auto* b : me.window()->findChildren<KivCircleButton*>())
            if (me.onScreen(b))
                head = b;
        if (!head)
            return false;
        me.tap(head);
        return true;
    }

    // The newest toast, as a person reads it before it fades.
    QString lastToast() const { return toasts.texts.value(toasts.texts.size() - 1); }

private slots:
    void initTestCase() {
        QVERIFY2(h.start(), qPrintable(h.sim.error()));
        h.reset();
        // A phone with a few albums.
        QVERIFY(photos.isValid());
        const QDir from(vuztest::fixture(QStringLiteral("photos")));
        for (const QString& album : {QStringLiteral("Holiday"), QStringLiteral("Pets")}) {
            QDir().mkpath(photos.filePath(album));
            for (const QString& f : QDir(from.filePath(album)).entryList(QDir::Files))
                QFile::copy(from.filePath(album + '/' + f), photos.filePath(album + '/' + f));
        }
        platform::PhotoLibrary::setRootPath(photos.path());
        // Screens slide and fade in their own time, as a person sees them;
        // timers and delayed calls run when the person waits.
        platform::Timing::setManualClock(true);
    }
    void cleanupTestCase() {
        platform::Timing::setManualClock(false);
        h.finish();
        platform::PhotoLibrary::setRootPath(QString());
    }

    // A fresh phone: the launch screen, the guide swiped through, then the
    // login screen; the administrator's password, wrong first.
    void firstRunAndAdministratorLogin() {
        h.launch();
        QVERIFY(h.settled());
        h.app->window()->activateWindow();
        shoot("launch");
        Person::wait(6000);
        // The guide: pages of text in English, of pictures in Chinese, and
        // the start button on the last one.
        if (m_english)
            QVERIFY2(me.waitFor(loc("first_guide_page1_txt")), seen());
        else
            QCOMPARE(h.rootClass(), QStringLiteral("KivFirstGuideForZT3ViewController"));
        shoot("guide");
        for (int page = 1; page < 4 && !me.find(loc("first_guide_start")); ++page)
            me.swipe(QPoint(280, 300), QPoint(40, 300));
        QVERIFY(me.tap(loc("first_guide_start")));
        QVERIFY2(showsScreen(loc("login_title")), seen());
        shoot("login");

        QVERIFY(me.tap(loc("login_admin_button")));
        QVERIFY2(showsScreen(loc("admin_login_title")), seen());
        QVERIFY(me.tapField(loc("admin_login_password")));
        Person::type(QStringLiteral("wrong"));
        QVERIFY(me.tap(loc("admin_login_button")));
        QTRY_COMPARE(lastToast(), platform::localized("31004", QStringLiteral("ErrorCodes")));
        shoot("admin_wrong_password");
        QVERIFY2(showsScreen(loc("admin_login_title")), seen());

        QVERIFY(me.tapField(loc("admin_login_password")));
        Person::clearField();
        Person::type(h.sim.router().adminPassword);
        QVERIFY(me.tap(loc("admin_login_button")));
        QVERIFY2(showsScreen(QString()), seen());
        // The home page asks the router for its state and shows its name.
        QVERIFY2(Person::waitUntil([&] { return me.sees(h.sim.router().name); }), seen());
        letToastsFade();
        QVERIFY2(homeShowsItsContent(QStringLiteral("admin")), seen());
        shoot("home");
    }

    // The home page's device card: the list of devices, then one device.
    void devices() {
        QVERIFY(me.tap(loc("main_entry_devices")));
        QVERIFY2(showsScreen(loc("terminal_title")), seen());
        QTRY_VERIFY(me.find(QStringLiteral("Tablet")));
        QVERIFY(me.sees(QStringLiteral("Laptop")));
        shoot("devices");
        QVERIFY(me.tap(QStringLiteral("Tablet")));
        QVERIFY2(showsScreen(loc("terminal_info_title")), seen());
        QTRY_VERIFY2(me.sees(QStringLiteral("100KB/s")), seen());
        shoot("device");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(loc("terminal_title")), seen());
        QVERIFY(me.back());
        QVERIFY2(showsScreen(QString()), seen());
    }

    // The storage tile: the disks, a folder, one file downloaded; its
    // transfer in the transfer list.
    void storageAndDownload() {
        QVERIFY(me.tap(loc("main_entry_storage")));
        QVERIFY2(showsScreen(loc("file_disk_title")), seen());
        QVERIFY2(Person::waitUntil([&] { return me.sees(loc("file_public_disk")); }), seen());
        shoot("disks");
        QVERIFY(me.tap(loc("file_public_disk")));
        QVERIFY2(showsScreen(loc("file_browser_title")), seen());
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("Documents")); }), seen());
        QVERIFY(tapRow(QStringLiteral("Documents")));
        QVERIFY2(Person::waitUntil([&] { return me.sees(QStringLiteral("readme.txt")); }), seen());
        shoot("folder");

        QVERIFY(mark(QStringLiteral("readme.txt")));
        QVERIFY(me.tap(loc("file_down")));
        QVERIFY2(
            Person::waitUntil([&] { return me.findImage(QStringLiteral("file_download_status")); }),
            seen());
        shoot("downloading");
        me.tap(me.findImage(QStringLiteral("file_download_status")));
        QVERIFY2(showsScreen(loc("screen_transfers")), seen());
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("readme.txt")); }), seen());
        shoot("transfers_download");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(loc("file_browser_title")), seen());
    }

    // From the folder: an album of the phone, chosen and confirmed, goes up
    // into it; the transfer list shows it.
    void uploadAnAlbum() {
        QVERIFY(me.tap(loc("file_up")));
        QVERIFY2(Person::waitUntil([&] { return me.sees(loc("file_upload_file_type")); }), seen());
        shoot("upload_sheet");
        me.tap(me.findImage(QStringLiteral("file_upload_album.png")));
        QVERIFY2(showsScreen(loc("file_upload_album_select_title")), seen());
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("Holiday")); }), seen());
        QVERIFY(mark(QStringLiteral("Holiday")));
        shoot("albums");
        QVERIFY(me.tap(loc("file_up")));
        QVERIFY2(me.waitFor(loc("prompt_confirm_text")), seen());
        shoot("upload_confirm");
        QVERIFY(me.tap(loc("prompt_confirm_text")));
        QVERIFY2(showsScreen(loc("file_browser_title")), seen());
        QVERIFY2(
            Person::waitUntil([&] { return me.findImage(QStringLiteral("file_upload_status")); }),
            seen());
        me.tap(me.findImage(QStringLiteral("file_upload_status")));
        QVERIFY2(showsScreen(loc("screen_transfers")), seen());
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("Holiday")); }), seen());
        shoot("transfers_upload");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(loc("file_browser_title")), seen());
    }

    // A picture of the router's disk, opened from its folder.
    void pictureViewer() {
        QVERIFY(me.tap(QStringLiteral("Share")));
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("Photos")); }), seen());
        QVERIFY(tapRow(QStringLiteral("Photos")));
        QVERIFY2(Person::waitUntil([&] { return me.sees(QStringLiteral("sunset.jpg")); }), seen());
        QVERIFY(me.tap(QStringLiteral("sunset.jpg")));
        QVERIFY2(Person::waitUntil([&] {
                     return !me.sees(QStringLiteral("sunset.jpg")) && me.title().isEmpty();
                 }),
                 seen());
        QVERIFY2(Person::waitUntil([&] { return showsPicture(QSize(640, 480)); }), seen());
        Person::wait(2000);
        shoot("picture");
        me.tap(me.findImage(QStringLiteral("player_back")));
        QVERIFY2(showsScreen(loc("file_browser_title")), seen());
        QVERIFY(me.back());
        QVERIFY2(showsScreen(loc("file_disk_title")), seen());
        QVERIFY(me.back());
        QVERIFY2(showsScreen(QString()), seen());
    }

    // Files that do not open say so: a sound the player cannot decode, a
    // damaged PDF. A file moved into a folder that the browser then shows
    // is among its rows as soon as the move has ended.
    void failuresSaySoAndAMoveShows() {
        QVERIFY(me.tap(loc("main_entry_storage")));
        QVERIFY2(showsScreen(loc("file_disk_title")), seen());
        QVERIFY2(Person::waitUntil([&] { return me.sees(loc("file_public_disk")); }), seen());
        QVERIFY(me.tap(loc("file_public_disk")));
        QVERIFY2(showsScreen(loc("file_browser_title")), seen());
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("Music")); }), seen());
        QVERIFY(tapRow(QStringLiteral("Music")));
        QVERIFY2(Person::waitUntil([&] { return me.sees(QStringLiteral("morning.mp3")); }), seen());
        QVERIFY(me.tap(QStringLiteral("morning.mp3")));
        QVERIFY2(Person::waitUntil([&] { return me.sees(loc("player_cannot_play")); }), seen());
        shoot("player_cannot_play");
        QVERIFY(me.tap(loc("player_done")));
        QVERIFY2(showsScreen(loc("file_browser_title")), seen());

        QVERIFY(me.tap(QStringLiteral("Share")));
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("Documents")); }), seen());
        QVERIFY(tapRow(QStringLiteral("Documents")));
        QVERIFY2(Person::waitUntil([&] { return me.sees(QStringLiteral("plan.pdf")); }), seen());
        QVERIFY(me.tap(QStringLiteral("plan.pdf")));
        QVERIFY2(showsScreen(loc("file_preview_title")), seen());
        QVERIFY2(Person::waitUntil([&] { return me.sees(loc("preview_cannot_open")); }), seen());
        QVERIFY2(!me.sees(loc("preview_not_supported")), seen());
        shoot("preview_damaged_pdf");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(loc("file_browser_title")), seen());

        // readme.txt moves into the folder beside it, opened in place.
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("readme.txt")); }), seen());
        QVERIFY(mark(QStringLiteral("readme.txt")));
        QVERIFY(me.tap(loc("file_more")));
        QVERIFY(me.tap(loc("file_move")));
        QVERIFY2(me.waitFor(loc("file_paste")), seen());
        QVERIFY(tapRow(QStringLiteral("Empty")));
        QVERIFY2(Person::waitUntil([&] { return !rowWith(QStringLiteral("plan.pdf")); }), seen());
        QVERIFY(me.tap(loc("file_paste")));
        QVERIFY2(Person::waitUntil([&] { return toasts.texts.contains(loc("file_move_success")); }),
                 seen());
        QVERIFY2(Person::waitUntil([&] { return rowWith(QStringLiteral("readme.txt")); }), seen());
        shoot("moved_into_the_open_folder");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(loc("file_disk_title")), seen());
        QVERIFY(me.back());
        QVERIFY2(showsScreen(QString()), seen());
    }

    // The app store opens on the router's apps under the lit "Installed"
    // tab; "Available" lists the catalogue; one app installs to the end and
    // joins the installed page.
    void appStore() {
        QVERIFY(me.tap(loc("main_entry_apps")));
        QVERIFY2(showsScreen(loc("screen_app_store")), seen());
        QVERIFY2(Person::waitUntil([&] { return me.sees(QStringLiteral("Media server")); }),
                 qPrintable(me.rows().join('\n')));
        QVERIFY2(!me.sees(loc("app_install")), qPrintable(me.rows().join('\n')));
        shoot("apps_installed");
        // Tapping the lit tab keeps the page.
        QVERIFY(me.tap(loc("app_tab_installed")));
        QVERIFY2(me.sees(QStringLiteral("Media server")) && !me.sees(loc("app_install")),
                 qPrintable(me.rows().join('\n')));

        QVERIFY(me.tap(loc("app_tab_catalogue")));
        const QString album = catalogueName(QStringLiteral("net.vuzavuruz.album"));
        QVERIFY2(Person::waitUntil([&] { return rowWith(album); }),
                 qPrintable(me.rows().join('\n')));
        QVERIFY(!me.sees(QStringLiteral("Media server")));
        shoot("apps_available");

        QWidget* row = rowWith(album);
        platform::Button* install = nullptr;
        for (auto* b : row->findChildren<platform::Button*>())
            if (b->currentTitle() == loc("app_install"))
                install = b;
        QVERIFY(install);
        me.tap(install);
        QVERIFY2(me.waitFor(loc("app_install_cancel")), seen());
        shoot("apps_installing");
        QVERIFY2(Person::waitUntil([&] { return toasts.texts.contains(loc("install_complete")); }),
                 seen());
        // The lists come again: the app leaves the catalogue's page.
        QVERIFY2(Person::waitUntil([&] { return !rowWith(album); }),
                 qPrintable(me.rows().join('\n')));
        QVERIFY(me.tap(loc("app_tab_installed")));
        QVERIFY2(Person::waitUntil([&] { return rowWith(album); }),
                 qPrintable(me.rows().join('\n')));
        shoot("apps_installed_after");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(QString()), seen());
    }

    // The catalogue's night light installs too; back leaves the store while
    // the install cover shows, and the router goes on by itself.
    void backDuringAnInstall() {
        QVERIFY(me.tap(loc("main_entry_apps")));
        QVERIFY2(showsScreen(loc("screen_app_store")), seen());
        QVERIFY(me.tap(loc("app_tab_catalogue")));
        const QString light = catalogueName(QStringLiteral("net.vuzavuruz.nightlight"));
        QVERIFY(!light.isEmpty());
        QVERIFY2(Person::waitUntil([&] { return rowWith(light); }),
                 qPrintable(me.rows().join('\n')));
        platform::Button* install = nullptr;
        for (auto* b : rowWith(light)->findChildren<platform::Button*>())
            if (b->currentTitle() == loc("app_install"))
                install = b;
        QVERIFY(install);
        me.tap(install);
        QVERIFY2(me.waitFor(loc("app_install_cancel")), seen());
        shoot("apps_installing_back");
        QVERIFY2(me.back(), "the install cover keeps the back arrow out of reach");
        QVERIFY2(showsScreen(QString()), seen());
        letToastsFade();
    }

    void wifiHealth() {
        QVERIFY(me.tap(loc("main_entry_health")));
        QVERIFY2(showsScreen(loc("screen_wifi_health")), seen());
        QVERIFY2(Person::waitUntil([&] { return me.sees(loc("health_tab_mode")); }), seen());
        healthShowsItsContent();
        shoot("wifi_health");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(QString()), seen());
    }

    // The settings menu and four of its pages.
    void settings() {
        me.tap(me.findImage(QStringLiteral("main_setting")));
        QVERIFY2(showsScreen(loc("settings_title")), seen());
        shoot("settings");

        QVERIFY(me.tap(setting("router_set_wifi")));
        QVERIFY2(showsScreen(loc("settings_wifi_title")), seen());
        QVERIFY2(Person::waitUntil([&] { return wifiShowsTheRouters(); }), seen());
        shoot("settings_wifi");
        QVERIFY(me.back());

        QVERIFY2(showsScreen(loc("settings_title")), seen());
        QVERIFY(me.tap(setting("router_set_internet")));
        QVERIFY2(showsScreen(loc("screen_wan_settings")), seen());
        Person::wait(1000);
        shoot("settings_internet");
        // The static page's lowest field takes the keyboard; with no
        // keyboard on screen the pages stay under the title bar and its
        // back arrow.
        QVERIFY(me.tap(loc("wan_page_static")));
        platform::TextField* field = nullptr;
        for (auto* f : me.window()->findChildren<platform::TextField*>())
            if (me.onScreen(f) && (!field || f->mapTo(me.window(), QPoint()).y() >
                                                 field->mapTo(me.window(), QPoint()).y()))
                field = f;
        QVERIFY(field);
        me.tap(field);
        QVERIFY(field->hasFocus());
        QCOMPARE(me.title(), loc("screen_wan_settings"));
        QVERIFY(me.onScreen(field));
        QVERIFY(me.sees(loc("wan_page_static")));
        shoot("settings_internet_typing");
        QVERIFY(me.back());

        QVERIFY2(showsScreen(loc("settings_title")), seen());
        QVERIFY(me.tap(setting("router_set_about")));
        QVERIFY2(showsScreen(setting("router_set_about")), seen());
        QVERIFY2(aboutShowsItsContent(), seen());
        shoot("settings_about");
        QVERIFY(me.back());

        QVERIFY2(showsScreen(loc("settings_title")), seen());
        QVERIFY(me.tap(setting("router_set_feeback")));
        QVERIFY2(showsScreen(loc("screen_feedback")), seen());
        shoot("feedback");
        QVERIFY(me.tap(loc("feedback_problem_list_file")));
        QWidget* box = nullptr;
        QVERIFY(Person::waitUntil([&] {
            for (auto* b : me.window()->findChildren<platform::TextView*>())
                if (me.onScreen(b))
                    box = b;
            return box != nullptr;
        }));
        me.tap(box);
        Person::type(QStringLiteral("The disk is slow"));
        // No keyboard on screen: the open category keeps the whole page,
        // the categories below it included.
        QVERIFY(me.onScreen(box));
        QVERIFY2(me.sees(loc("feedback_problem_list_other")), seen());
        shoot("feedback_typing");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(loc("settings_title")), seen());
    }

    // The router's Wi-Fi screen after a load that found no answer: closed
    // fields, the reason; a touch on a field asks again and opens them.
    void wifiSettingsAfterAFailedLoad() {
        QVERIFY2(showsScreen(loc("settings_title")), seen());
        h.sim.faults().set(QStringLiteral("wifi_info"), sim::Fault::dropped().once());
        QVERIFY(me.tap(setting("router_set_wifi")));
        QVERIFY2(showsScreen(loc("settings_wifi_title")), seen());
        QVERIFY2(
            Person::waitUntil([&] { return toasts.texts.contains(loc("error_network_error")); }),
            seen());
        QVERIFY(!me.sees(routerWifiName()));
        platform::TextField* name = fieldFor(loc("settings_wifi_name_placeholder"));
        QVERIFY2(name, seen());
        shoot("settings_wifi_failed");
        me.tap(name);
        QVERIFY2(Person::waitUntil([&] { return wifiShowsTheRouters(); }), seen());
        QVERIFY(!name->isReadOnly());
        letToastsFade();
        shoot("settings_wifi_loaded");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(loc("settings_title")), seen());
    }

    // Out of the administrator's session, into a cloud account; its
    // personal page.
    void logOutCloudLoginPersonalPage() {
        QVERIFY(me.tap(loc("user_account_logout")));
        QVERIFY2(me.waitFor(loc("user_prompt_logout_current_account")), seen());
        shoot("logout_confirm");
        QVERIFY(me.tap(loc("prompt_confirm_text")));
        QVERIFY2(showsScreen(loc("login_title")), seen());
        shoot("logged_out");

        QVERIFY(me.tapField(loc("login_account")));
        Person::type(Harness::cloudAccount());
        QVERIFY(me.tapField(loc("login_password")));
        Person::type(Harness::cloudPassword());
        // The account, no longer edited, reads from its first letter.
        QVERIFY(readsFromItsStart(loc("login_account")));
        shoot("cloud_login");
        QVERIFY(me.tap(loc("login_button")));
        QVERIFY2(showsScreen(QString()), seen());
        QVERIFY2(Person::waitUntil([&] {
                     return me.sees(Harness::cloudAccount()) || me.sees(QStringLiteral("Demo"));
                 }),
                 seen());
        letToastsFade();
        shoot("home_cloud");

        QVERIFY(tapPortrait());
        QVERIFY2(showsScreen(loc("screen_personal")), seen());
        QVERIFY2(Person::waitUntil([&] { return me.sees(Harness::cloudAccount()); }), seen());
        letToastsFade();
        shoot("personal");
    }

    // The account's second router, which the cloud cannot reach: chosen on
    // the personal page, the home page says it cannot be reached, drops the
    // other router's figures, and its entries say the same; the personal page
    // lists both. The router at home, chosen again, comes back.
    void theAccountsOtherRouter() {
        {
            std::lock_guard guard(h.sim.stateLock());
            sim::SimCloudData::of(h.sim.cloud())
                ->accountRouters.insert(Harness::cloudAccount(), {QStringLiteral("D0002")});
        }
        const QString home = h.sim.router().routerName;
        const QString cottage = QStringLiteral("Cottage router");
        QVERIFY(me.tap(loc("user_info_refresh")));
        QVERIFY2(Person::waitUntil([&] { return rowWith(cottage) && rowWith(home); }),
                 qPrintable(me.rows().join('\n')));
        QVERIFY(relateTo(cottage));
        QVERIFY2(showsScreen(QString()), seen());
        QVERIFY2(Person::waitUntil([&] { return me.sees(loc("error_router_unreachable")); }),
                 seen());
        QVERIFY(!me.sees(loc("status_router_no_bind")));
        QCOMPARE(devicesOnHome(), QStringLiteral("0"));
        QVERIFY(me.tap(loc("main_entry_devices")));
        QVERIFY2(Person::waitUntil([&] { return lastToast() == loc("error_router_unreachable"); }),
                 seen());
        QCOMPARE(me.title(), QString());
        shoot("home_other_router");
        letToastsFade();

        QVERIFY(tapPortrait());
        QVERIFY2(showsScreen(loc("screen_personal")), seen());
        QVERIFY2(Person::waitUntil([&] { return rowWith(cottage) && rowWith(home); }),
                 qPrintable(me.rows().join('\n')));
        shoot("personal_two_routers");
        QVERIFY(relateTo(home));
        QVERIFY2(showsScreen(QString()), seen());
        QVERIFY2(Person::waitUntil([&] {
                     return !me.sees(loc("error_router_unreachable")) &&
                            devicesOnHome() == QString::number(connectedDevices());
                 }),
                 seen());
        letToastsFade();
    }

    // A new account from the login screen: a new code picture on a tap, the
    // code, the account; signed in, its status line says no router is bound
    // from the first look, the gear leads to binding, and the side panel keeps
    // the way out.
    void aNewAccount() {
        me.tap(me.findImage(QStringLiteral("main_setting")));
        QVERIFY2(showsScreen(loc("settings_title")), seen());
        QVERIFY(me.tap(loc("user_account_logout")));
        QVERIFY(me.tap(loc("prompt_confirm_text")));
        QVERIFY2(showsScreen(loc("login_title")), seen());
        QVERIFY(me.tap(loc("login_register")));
        QVERIFY2(showsScreen(loc("user_cloud_account_register")), seen());

        const QString pictures = QStringLiteral("/ucloud/randImage/code.do");
        QVERIFY(Person::waitUntil([&] { return h.sim.log().withPath(pictures).size() > 0; }));
        platform::TextField* pictureCode = fieldFor(loc("register_picture_code_placeholder"));
        QVERIFY(pictureCode);
        platform::ImageView* picture =
            pictureCode->parentWidget()->findChild<platform::ImageView*>();
        QVERIFY(picture && me.onScreen(picture));
        QVERIFY(Person::waitUntil([&] { return !picture->image().isNull(); }));
        const QImage first = picture->image();
        const qsizetype asked = h.sim.log().withPath(pictures).size();
        me.tap(picture);
        QVERIFY2(Person::waitUntil([&] {
                     return h.sim.log().withPath(pictures).size() == asked + 1 &&
                            picture->image() != first;
                 }),
                 "a tap on the code picture brought no new one");
        const QString codeId = h.sim.log().withPath(pictures).last().queryValue("codeId");
        QString shownCode;
        {
            std::lock_guard guard(h.sim.stateLock());
            shownCode = sim::SimCloudData::of(h.sim.cloud())->pictureCodes.value(codeId);
        }
        QVERIFY(!shownCode.isEmpty());

        const QString account = QStringLiteral("new@example.com");
        const QString password = QStringLiteral("newpass1");
        QVERIFY(me.tapField(loc("register_account_placeholder")));
        Person::type(account);
        QVERIFY(me.tapField(loc("register_picture_code_placeholder")));
        Person::type(shownCode);
        shoot("register_code_picture");
        QVERIFY(me.tap(loc("register_get_code")));
        QVERIFY2(me.waitFor(loc("register_code_placeholder")), seen());
        QVERIFY(me.tapField(loc("register_code_placeholder")));
        Person::type(QString::fromLatin1(sim::SimCloudData::kSmsCode));
        QVERIFY(me.tapField(loc("prompt_please_input_user_password")));
        Person::type(password);
        QVERIFY(me.tap(loc("user_register_account")));
        QVERIFY2(showsScreen(loc("login_title")), seen());
        QVERIFY2(me.sees(account), seen());

        QVERIFY(me.tapField(loc("login_password")));
        Person::type(password);
        QVERIFY(me.tap(loc("login_button")));
        QVERIFY2(showsScreen(QString()), seen());
        // From the first look: no router bound, never the opposite.
        QVERIFY2(Person::waitUntil([&] { return me.sees(account); }, 1000), seen());
        QVERIFY2(me.sees(loc("status_router_unbound")), seen());
        QVERIFY(!me.sees(loc("status_router_already_bind")));
        // A second later the binding screen comes, with its reason.
        QVERIFY2(showsScreen(loc("bind_title")), seen());
        QVERIFY(toasts.texts.contains(loc("error_router_no_bind_please_bind")));
        me.untilStill();
        shoot("bind_new_account");
        QVERIFY(me.back());
        QVERIFY2(showsScreen(QString()), seen());
        letToastsFade();
        QVERIFY2(me.sees(loc("status_router_unbound")), seen());
        QVERIFY(!me.sees(loc("status_router_already_bind")));
        // No router of its own: no other router's figures either.
        QCOMPARE(devicesOnHome(), QStringLiteral("0"));
        shoot("home_new_account");

        // The gear's gate sends an unbound account to binding ...
        me.tap(me.findImage(QStringLiteral("main_setting")));
        QVERIFY2(showsScreen(loc("bind_title")), seen());
        QVERIFY(me.back());
        QVERIFY2(showsScreen(QString()), seen());
        // ... and the side panel, a drag away, keeps the way out.
        me.swipe(QPoint(280, 300), QPoint(40, 300));
        QVERIFY2(me.waitFor(loc("user_account_logout")), seen());
        shoot("panel_new_account");
        QVERIFY(me.tap(loc("user_account_logout")));
        QVERIFY(me.tap(loc("prompt_confirm_text")));
        QVERIFY2(showsScreen(loc("login_title")), seen());
        shoot("logged_out_new_account");
    }
};

int main(int argc, char** argv) {
    vuztest::prepareEnvironment();
    QStringList args;
    bool english = true;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--chinese")
            english = false;
        else
            args << QString::fromLocal8Bit(argv[i]);
    }
    if (!english) {
        // The phone's language, as the app reads it at start.
        qputenv("LANGUAGE", "zh_CN");
        qputenv("LC_MESSAGES", "zh_CN.UTF-8");
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Walk walk(english);
    return QTest::qExec(&walk, args);
}

#include "tst_Walk.moc"

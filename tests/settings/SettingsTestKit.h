#pragma once

// The settings screens over the home page, launched against the simulated
// router and cloud: the store, the version file and the unread count scripted
// per test, toasts and alerts read as the user sees them.

#include "api/VuzAvuruzApi.h"
#include "core/XolUtils.h"
#include "home/HomeTestKit.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Localized.h"
#include "platform/ui/ProgressHud.h"
#include "settings/KivSettingViewController.h"
#include "settings/SettingViewCell.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/KivSideNavController.h"
#include "sim/SimCloudCalls.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

namespace settingstest {

using hometest::Session;

using hometest::addLanguageRows;

class SettingsHarness : public hometest::HomeHarness {
public:
    // The installed application's version in every test.
    static constexpr const char* kInstalled = "1.2.1";

    // A fresh phone and a fresh cloud script: the store's version is older
    // than the installed one, the version file is the cloud's own and nobody
    // has unread answers.
    void resetAll() {
        finish();
        reset();
        QCoreApplication::setApplicationVersion(QLatin1String(kInstalled));
        platform::UrlOpener::shared().reset();
        script([](sim::SimCloudData& d) {
            d.storeAnswerOverride = QByteArray();
            d.unreadAnswerOverride = QByteArray();
            d.storeEntryEn.insert("version", "1.2.0");
            d.storeEntryCn.insert("version", "1.2.0");
            d.versionXml = versionFile("1", "1.2.0");
        });
    }

    void script(const std::function<void(sim::SimCloudData&)>& change) {
        std::lock_guard guard(sim.stateLock());
        change(*sim::SimCloudData::of(sim.cloud()));
    }
    // The store's newest version, with or without release notes.
    void storeVersion(const QString& version, const QString& size = "15728640",
                      bool releaseNotes = true) {
        script([&](sim::SimCloudData& d) {
            for (QVariantMap* entry : {&d.storeEntryEn, &d.storeEntryCn}) {
                entry->insert("version", version);
                entry->insert("fileSizeBytes", size);
                if (releaseNotes)
                    entry->insert("releaseNotes", "Faster storage browsing.");
                else
                    entry->remove("releaseNotes");
            }
        });
    }
    static QByteArray versionFile(const QString& level, const QString& version) {
        return QStringLiteral("<?xml version=\"1.0\"?><client><version>%1</version>"
                              "<url>http://example.invalid/app</url><level>%2</level>"
                              "<size>1</size><time>2015-06-12</time><desc>d</desc></client>")
            .arg(version, level)
            .toUtf8();
    }
    void unreadAnswer(const QByteArray& answer) {
        script([&](sim::SimCloudData& d) { d.unreadAnswerOverride = answer; });
    }

    // The home page with the session, the router fine and awake; nothing recorded.
    KivMainViewController* homeReady(Session session, bool english = true) {
        resetAll();
        KivMainViewController* home = openHome(session, english);
        if (!home)
            return nullptr;
        normalState();
        home->updateMainPageInfo();
        // The side panel's own requests of the launch are over.
        if (panel() && !menuAnswered(panel()))
            return nullptr;
        // Nor are the page's own: on a slow machine its first status was still
        // on its way and reached the router after the log was cleared.
        if (!answeredAll(home->api()))
            return nullptr;
        sim.log().clear();
        // The sign-in's own toast is not the test's.
        for (auto* hud : app->window()->findChildren<platform::ProgressHud*>())
            hud->setVisible(false);
        return home;
    }
    // A pushed menu on top, its first requests answered.
    KivSettingViewController* pushMenu() {
        KivRazAvIvUIOps::pushToViewController(screens.makeKivSettingViewController());
        auto* menu = qobject_cast<KivSettingViewController*>(top());
        return menu && onScreen() && menuAnswered(menu) ? menu : nullptr;
    }
    KivSettingViewController* panel() const {
        return app ? qobject_cast<KivSettingViewController*>(app->sideNavCtl()->rightVC())
                   : nullptr;
    }
    bool menuAnswered(KivSettingViewController* menu, int timeoutMs = 5000) {
        return answeredAll(menu->api(), timeoutMs);
    }
    static bool answeredAll(VuzAvuruzApi* api, int timeoutMs = 5000) {
        QPointer<VuzAvuruzApi> alive = api;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!alive || alive->requestCount() == 0)
                return true;
        }
        return false;
    }
    // The screen on top has come on screen (a push animates).
    bool onScreen(int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (top() && top()->isOnScreen())
                return true;
        }
        return false;
    }

    static QList<platform::AlertView*> alerts() { return platform::AlertView::visibleAlerts(); }
    static QList<int> alertTags() {
        QList<int> tags;
        for (platform::AlertView* a : alerts())
            tags << a->tag();
        return tags;
    }
    // Presses the button of the newest alert and lets it go.
    static void press(int index) {
        platform::AlertView* alert = alerts().value(alerts().size() - 1);
        QVERIFY(alert);
        alert->pressButton(index);
        QCoreApplication::processEvents();
    }
    // Presses the button of the newest alert and waits until it has gone
    // (its delegate hears of the dismissal once the alert has faded).
    static bool pressAndWait(int index) {
        QPointer<platform::AlertView> alert = alerts().value(alerts().size() - 1);
        if (!alert)
            return false;
        alert->pressButton(index);
        QDeadlineTimer deadline(5000);
        while (alert && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !alert;
    }
    static void closeAlerts() {
        for (platform::AlertView* a : alerts())
            a->dismissWithClickedButtonIndex(0, false);
        QCoreApplication::processEvents();
    }

    int countPath(const QString& path) { return int(sim.log().withPath(path).size()); }

    static QList<QUrl> opened() { return platform::UrlOpener::shared().openedURLs(); }
};

// A text a test expects, named in a data row before the test picks its
// language: "" none, "#<code>" the code's "ErrorCodes" text, else the key's
// text in the default table.
inline QString expectedText(const QString& key) {
    if (key.isEmpty())
        return QString();
    if (key.startsWith(u'#'))
        return XolUtils::errorCodeText(key.mid(1));
    return platform::localized(key);
}

// The menu rows located and tapped by their keys, as the user finds them.
inline platform::IndexPath pathOf(KivSettingViewController* menu, const QString& key) {
    for (int s = 0; s < menu->sections().size(); ++s)
        for (int r = 0; r < menu->sections()[s].size(); ++r)
            if (menu->sections()[s][r] == key)
                return {s, r};
    return platform::IndexPath::invalid();
}

inline SettingViewCell* cellOf(KivSettingViewController* menu, const QString& key) {
    const platform::IndexPath ip = pathOf(menu, key);
    if (!ip.isValid())
        return nullptr;
    menu->settingTable()->scrollToRow(ip, platform::TableView::ScrollPosition::None, false);
    return qobject_cast<SettingViewCell*>(menu->settingTable()->cellForRow(ip));
}

// Taps the row as the user would.
inline void tapRow(KivSettingViewController* menu, const QString& key) {
    SettingViewCell* cell = cellOf(menu, key);
    QVERIFY2(cell, qPrintable(key));
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(80, 20));
    QCoreApplication::processEvents();
}

} // namespace settingstest

#pragma once

// The device screens pushed over the main frame, signed in as the router's
// administrator on its network (local) or as a cloud user through the relay
// (remote), against the simulated router.

#include "accounts/AccountTestKit.h"
#include "core/SettingsKeys.h"
#include "home/KivTerminalBlackListViewController.h"
#include "home/KivTerminalInfoViewController.h"
#include "home/KivTerminalViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Switch.h"
#include "support/SignIn.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>

namespace devicetest {

// Data rows of a test that runs in both languages: column "english".
inline void addLanguageRows() {
    QTest::addColumn<bool>("english");
    QTest::newRow("en") << true;
    QTest::newRow("zh") << false;
}

class Devices {
public:
    accounttest::Phone phone;
    apptest::Harness& h = phone.h;

    bool start() {
        if (!phone.start())
            return false;
        std::lock_guard guard(h.sim.stateLock());
        m_demo = h.sim.routerState();
        return true;
    }
    void finish() { phone.finish(); }

    // The main frame, signed in; the router has a disk and the usual model;
    // the list's refresh timer waits for the test.
    void signIn(bool remote = false, bool english = true) {
        phone.startSignedOut();
        setRouter([this](sim::SimRouterState& s) {
            s.terminals = m_demo.terminals;
            s.blocked = m_demo.blocked;
            s.canBlacklist = m_demo.canBlacklist;
        });
        platform::Timing::setManualClock(true);
        Env::setIsEnglish(english);
        Env& env = Env::sharedEnv();
        env.updateBool(true, SettingsKeys::kHasDisk);
        env.updateObject(QStringLiteral("ZT1"), SettingsKeys::kModel);
        if (!remote) {
            vuztest::signInAdmin(h.sim);
        } else {
            vuztest::signInRemote(h.sim, apptest::Harness::cloudAccount());
            // Away from home: the router is not found on this network.
            phone.routerFound(false);
        }
        h.sim.log().clear();
        phone.toasts.texts.clear();
    }

    // Every request of the API client and every logo has its answer.
    bool idle(HttpConnection* client, int timeoutMs = 5000) {
        // The screen may go (and its client with it) while the answers come.
        QPointer<HttpConnection> api(client);
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if ((!api || api->requestCount() == 0) && platform::ImageLoader::pendingCount() == 0)
                return true;
        }
        return false;
    }

    template <typename Screen> Screen* push(Screen* screen) {
        Screen* shown = phone.push(screen);
        return shown && idle(shown->api()) ? shown : nullptr;
    }
    KivTerminalViewController* openList() { return push(new KivTerminalViewController); }
    template <typename Screen> Screen* top() const { return qobject_cast<Screen*>(phone.top()); }

    // Opens the section of the device with that name; its access row shows.
    bool openSection(KivTerminalViewController* list, const QString& name) {
        for (KivTermiHeadView* header : list->headViewArray) {
            if (header->label(KivTermiHeadView::kNameTag)->text() != name)
                continue;
            if (!header->open)
                QTest::mouseClick(header->arrowButton(), Qt::LeftButton);
            return header->open;
        }
        return false;
    }

    // The detail page of the named device, opened from the list.
    KivTerminalInfoViewController* openDetail(KivTerminalViewController* list,
                                              const QString& name) {
        for (KivTermiHeadView* header : list->headViewArray) {
            if (header->label(KivTermiHeadView::kNameTag)->text() == name) {
                accounttest::Phone::instantly(
                    [header] { QTest::mouseClick(header->selectButton(), Qt::LeftButton); });
                auto* page = top<KivTerminalInfoViewController>();
                return page && idle(page->api()) ? page : nullptr;
            }
        }
        return nullptr;
    }

    // Flips a switch as a finger would and waits for what it sent.
    void flip(platform::Switch* sw, HttpConnection* api) {
        QTest::mouseClick(sw, Qt::LeftButton);
        idle(api);
    }

    // The JSON bodies the router received for a command, in order (relayed
    // ones without the envelope's own keys).
    QList<QVariantMap> bodies(const QString& command) {
        QList<QVariantMap> out;
        for (const sim::ReceivedRequest& r : h.sim.log().withCommand(command)) {
            QVariantMap body = r.json();
            if (body.contains(QStringLiteral("message"))) {
                body = body.value(QStringLiteral("message")).toMap();
                body.remove(QStringLiteral("access_token"));
                body.remove(QStringLiteral("method"));
            }
            out.append(body);
        }
        return out;
    }
    int count(const QString& command) { return int(h.sim.log().withCommand(command).size()); }

    void setRouter(const std::function<void(sim::SimRouterState&)>& change) {
        std::lock_guard guard(h.sim.stateLock());
        change(h.sim.routerState());
    }

    QStringList toasts() const { return phone.toasts.texts; }
    QString lastToast() const { return toasts().isEmpty() ? QString() : toasts().last(); }

    void shoot(const QString& name) {
        // Overlays and toasts finish leaving first.
        platform::Timing::advance(3000);
        QDeadlineTimer deadline(3000);
        auto showing = [this] {
            for (auto* hud : h.app->window()->findChildren<platform::ProgressHud*>())
                if (hud->isVisible())
                    return true;
            return false;
        };
        while (showing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        platform::Screenshot::save(h.app->window(),
                                   vuztest::screenshotDir() + "/devices_" + name + ".png");
    }

private:
    // The demo router's devices as the simulator began.
    sim::SimRouterState m_demo;
};

inline QString text(const char* key) {
    return platform::localized(QLatin1String(key));
}

} // namespace devicetest

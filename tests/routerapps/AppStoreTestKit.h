#pragma once

// The router app store's screens against the simulated router and cloud:
// records made as the router and the catalogue give them, and the bodies the
// simulator received.

#include "routerapps/AppStoreLists.h"
#include "shell/WidgetTestKit.h"
#include "sim/SimCloudCalls.h"
#include "sim/SimRouterCommands.h"
#include "storage/StorageTestKit.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace appstoretest {

using namespace storagetest;

inline QVariantMap bodyOf(const sim::ReceivedRequest& r) {
    const QByteArray text = r.openedBody.isEmpty() ? r.body : r.openedBody.toUtf8();
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

inline QList<QVariantMap> bodiesOf(const QList<sim::ReceivedRequest>& requests) {
    QList<QVariantMap> out;
    for (const auto& r : requests)
        out.append(bodyOf(r));
    return out;
}

// A record made from one router entry, optionally merged with a catalogue entry.
inline AppStoreLists::App record(const QVariantMap& installed, bool isAppInstall,
                                 const QVariantMap* catalogue = nullptr) {
    const KivAppListResp base = KivAppListResp::initWithDicAndMergeObject(&installed, nullptr);
    auto app = std::make_shared<KivAppListResp>(
        catalogue ? KivAppListResp::initWithDicAndMergeObject(catalogue, &base) : base);
    if (catalogue)
        app->hasNew = KivAppListResp::compareVersions(app->app_new_version, app->app_version) > 0;
    app->isAppInstall = isAppInstall;
    return app;
}

// The simulator's catalogue entry of a package (English).
inline QVariantMap catalogueEntry(sim::Simulator& sim, const QString& package) {
    for (const QVariant& e : sim::SimCloudData::of(sim.cloud())->catalogueEn) {
        if (e.toMap().value("package_name").toString() == package)
            return e.toMap();
    }
    return {};
}

// Waits until the client has no request in flight or is gone with its page
// (a page that leaves is deleted soon after).
inline bool settledOrGone(QPointer<VuzAvuruzApi> api, int timeoutMs = 20000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!api || api->requestCount() == 0) {
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

// A finger on the middle of a control of the key window.
inline void tapOn(Harness& h, QWidget* control) {
    QWidget* window = h.app->window();
    widgettest::tapAt(window, control->mapTo(window, control->rect().center()));
}

} // namespace appstoretest

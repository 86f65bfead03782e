#pragma once

// The transfer list on the main frame's navigation stack, over a phone
// signed in to the simulated router, and the ways a test acts on it as a user.

#include "StoreTestKit.h"
#include "UploadTestKit.h"
#include "core/KivFileUtils.h"
#include "core/ShellServices.h"
#include "platform/system/Background.h"
#include "platform/ui/Application.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/KivNavigationController.h"
#include "shell/KivRazAvIvUIOps.h"
#include "support/BlankFeatures.h"
#include "support/MainFrameStart.h"
#include "support/TestMain.h"
#include "transfer/KivFileDownloadManager.h"
#include "transfer/KivFileTransferVC.h"
#include "transfer/TransferState.h"

#include <QMouseEvent>

namespace tltest {

using namespace uptest;

inline KivFileDb& store() {
    return *KivFileDb::shared();
}

// Both queues idle and the four lists empty.
inline void emptyStore() {
    KivFileUploadManager::shared().cancelAllOperations();
    KivFileDownloadManager::shared().cancelAllOperations();
    KivFileUploadManager::shared().operationQueue().waitUntilAllOperationsAreFinished();
    KivFileDownloadManager::shared().operationQueue().waitUntilAllOperationsAreFinished();
    platform::waitForBackgroundJobs();
    for (const auto& r : store().uploadingArray())
        store().deleteUploadFileRecord(r);
    for (const auto& r : store().downloadingArray())
        store().deleteDownloadFileRecord(r);
    for (const auto& e : store().finishUploadArray())
        store().deleteUploadFileInfo(e);
    for (const auto& e : store().finishDownloadArray())
        store().deleteDownloadFileInfo(e);
}

// A stored download of a router entry in that state with that much moved
// (all of it: finished). No task is queued.
inline KivFileDownloadRecordPtr download(const QString& routerPath, quint64 size, int state,
                                         quint64 moved = 0, bool folder = false) {
    const auto record = store().makeDownlodFile(
        Phone::entry(routerPath, QString::number(size), folder), folder, true);
    if (!record)
        return nullptr;
    record->setFileStatus(state);
    record->setDownloadedSize(moved);
    record->setBeginDate(KivFileUtils::currDatatime());
    store().updateDownloadRecord(record);
    return record;
}

// A stored upload of a phone file of that size in that state with that much
// moved (all of it: finished). No task is queued.
inline KivFileUploadRecordPtr upload(const QString& name, quint64 size, int state,
                                     quint64 moved = 0) {
    const QString phonePath = putPhoneFile(name, QByteArray(qsizetype(size), 'u'));
    const auto record = storedRecord(phonePath, kShare + "/" + name);
    if (!record)
        return nullptr;
    record->setFileSize(size);
    record->setUploadedSize(moved);
    record->setFileStatus(state);
    store().updateUploadFileRecord(record);
    return record;
}

inline void tap(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

class Screen {
public:
    Phone phone;
    std::unique_ptr<AppDelegate> app;

    bool start() { return phone.start(); }

    // Local administrator, no faults, empty lists, English.
    void reset() {
        finish();
        phone.reset();
        resetUploads(phone);
        vuztest::signInLocal(phone.sim, kWithFolders);
        platform::setLanguageEnglish(true);
        emptyStore();
        store().setIsUploadRecordChanged(true);
        store().setIsDownloadRecordChanged(true);
    }

    // The screen pushed over the main frame on that page, settled.
    KivFileTransferVC* open(int page) {
        app = std::make_unique<AppDelegate>(std::make_unique<vuztest::BlankFeatures>());
        vuztest::showMainFrame(*app);
        auto* screen = new KivFileTransferVC;
        screen->setCurrentPage(page);
        KivRazAvIvUIOps::pushToViewController(screen);
        settle();
        return screen;
    }

    void finish() {
        if (!app)
            return;
        ShellServices::registerImplementation(nullptr);
        platform::Application::shared().setDelegate(nullptr);
        app.reset();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Background jobs done and the next refresh ticks past.
    static void settle() {
        platform::waitForBackgroundJobs();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    platform::ViewController* top() const {
        return app && app->nav() ? app->nav()->topViewController() : nullptr;
    }

    void screenshot(const QString& name) const {
        settle();
        QVERIFY(platform::Screenshot::save(app->window(), vuztest::screenshotDir() + "/transfers_" +
                                                              name + ".png"));
    }
};

// The row widget of row `row` in a section of the page's table.
template <typename Cell> Cell* rowCell(platform::TableView* table, int section, int row) {
    return qobject_cast<Cell*>(table->cellForRow({section, row}));
}

} // namespace tltest

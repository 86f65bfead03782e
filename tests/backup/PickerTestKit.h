#pragma once

// The upload pickers on the main frame's navigation stack, pointed at the
// simulated router, with a photo library of the test's own (albums are
// folders) and a stand-in for the folder browser that hears the pickers' report.

#include "../storage/StorageTestKit.h"
#include "backup/KivUploadPickers.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/system/Background.h"
#include "platform/ui/AssetThumbnails.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "storage/FileMngVCDelegate.h"
#include "transfer/KivFileUploadManager.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace pickertest {

using namespace storagetest;

inline const QString kShare = QStringLiteral("/mnt/ridirur/Share");

// Stands for the folder browser: counts the pickers' reports.
class BrowserDouble : public platform::ViewController, public FileMngVCDelegate {
public:
    void onFileUploadAnimation() override { ++told; }
    int told = 0;
};

// A photo library in a folder of its own: files at the top lie only in the
// saved-photos album, files in a sub-folder in that album as well.
class Photos {
public:
    Photos() { platform::PhotoLibrary::setRootPath(m_dir.path()); }
    ~Photos() { platform::PhotoLibrary::setRootPath(QString()); }

    QString root() const { return m_dir.path(); }

    // A small picture of its own colour; its size in bytes.
    qint64 addPicture(const QString& relativePath, const QColor& color = QColor(40, 120, 200)) {
        const QString path = m_dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(color);
        image.save(path);
        return QFileInfo(path).size();
    }
    // A file of the given size under a video's name.
    void addVideo(const QString& relativePath, qint64 size) {
        const QString path = m_dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.resize(size);
    }
    void addFolder(const QString& relativePath) { QDir().mkpath(m_dir.filePath(relativePath)); }
    // Keeps an album's assets out of the saved-photos album.
    void markSynced(const QString& album) {
        QFile file(m_dir.filePath(album + QStringLiteral("/.synced")));
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }

private:
    QTemporaryDir m_dir;
};

class PickerHarness : public Harness {
public:
    // A fresh store signed in on the local network, the main frame shown, the
    // upload screens registered and the browser stand-in on the stack.
    BrowserDouble* openBrowserDouble() {
        reset();
        vuztest::signInLocal(sim, {.userFolders = true});
        FileUploadPickers::registerImplementation(&KivUploadPickers::shared());
        showMainFrame();
        return push(new BrowserDouble);
    }

    // Every upload handed over so far has run to its end.
    static void settleUploads() {
        platform::waitForBackgroundJobs();
        KivFileUploadManager::shared().operationQueue().waitUntilAllOperationsAreFinished();
        QCoreApplication::processEvents();
    }

    QByteArray routerBytes(const QString& routerPath) {
        QString host;
        {
            std::lock_guard guard(sim.stateLock());
            host = disk()->hostPath(routerPath);
        }
        QFile file(host);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool routerHas(const QString& routerPath) {
        std::lock_guard guard(sim.stateLock());
        return QFileInfo::exists(disk()->hostPath(routerPath));
    }
    // The entries of a router folder, by name.
    QStringList routerFolder(const QString& routerPath) {
        std::lock_guard guard(sim.stateLock());
        return QDir(disk()->hostPath(routerPath))
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    void shoot(const QString& name) const {
        // Thumbnails come from worker threads: the shot shows them all.
        QTRY_COMPARE(platform::AssetThumbnails::pendingCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(platform::Screenshot::save(app->window(),
                                           vuztest::screenshotDir() + "/backup_" + name + ".png"));
    }
};

// The confirmation dialog shown over a view, or null.
inline ConfirmDialogView* shownDialog(QWidget* view) {
    const auto dialogs = view->findChildren<ConfirmDialogView*>();
    for (ConfirmDialogView* dialog : dialogs) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

inline void press(ConfirmDialogView* dialog, int index) {
    dialog->confirmDialogButtonTouchUpInside(dialog->buttons().at(index));
}

inline QString text(const char* key) {
    return platform::localized(QLatin1String(key));
}

} // namespace pickertest

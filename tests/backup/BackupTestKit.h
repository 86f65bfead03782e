#pragma once

// The album screens and the backup engine against the simulated router, with
// a photo library made of a temporary folder of real pictures.

#include "backup/KivAlbumBackupManager.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/AssetThumbnails.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "storage/StorageTestKit.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

namespace backuptest {

using storagetest::Harness;

// A picture file of its own colour, so that thumbnails differ.
inline bool writePicture(const QString& path, const QColor& color) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.fillRect(20, 20, 40, 40, Qt::white);
    p.end();
    return image.save(path);
}

// Albums (folders) with their files; a name ending in ".mp4" is a video.
struct PhotoFolder {
    QTemporaryDir dir;

    bool add(const QString& album, const QStringList& files) {
        static const QColor colors[] = {QColor(220, 90, 70), QColor(70, 150, 220),
                                        QColor(90, 190, 110), QColor(230, 180, 60)};
        static int next = 0;
        const QString folder = album.isEmpty() ? dir.path() : dir.path() + u'/' + album;
        if (!QDir().mkpath(folder))
            return false;
        for (const QString& name : files) {
            const QString path = folder + u'/' + name;
            if (name.endsWith(QLatin1String(".mp4"))) {
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly) || f.write("not really a video") < 0)
                    return false;
            } else if (!writePicture(path, colors[next++ % 4])) {
                return false;
            }
        }
        return true;
    }
    void use() { platform::PhotoLibrary::setRootPath(dir.path()); }
};

// The albums of the library as the chooser and the engine see them, on the
// calling (main) thread.
inline QList<platform::AssetsGroupPtr> libraryGroups() {
    QList<platform::AssetsGroupPtr> groups;
    std::atomic<bool> done{false};
    std::mutex mutex;
    platform::PhotoLibrary().enumerateGroups(
        platform::GroupType::All,
        [&](const platform::AssetsGroupPtr& g, bool*) {
            std::lock_guard lock(mutex);
            if (g)
                groups.append(g);
            else
                done = true;
        },
        [&](const QString&) { done = true; });
    for (int waited = 0; !done.load() && waited < 5000; waited += 10)
        QTest::qWait(10);
    std::lock_guard lock(mutex);
    return groups;
}

inline platform::AssetsGroupPtr libraryGroup(const QString& name) {
    for (const auto& g : libraryGroups())
        if (g->name() == name)
            return g;
    return nullptr;
}

// The camera roll's name in the language shown.
inline QString rollName() {
    return platform::localized(QStringLiteral("album_backup_camera_film"));
}

inline ConfirmDialogView* shownDialog(QWidget* view) {
    for (auto* dialog : view->findChildren<ConfirmDialogView*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

inline void screenshot(Harness& h, const QString& name) {
    // Thumbnails come from worker threads: the shot shows them all.
    QTRY_COMPARE(platform::AssetThumbnails::pendingCount(), 0);
    QCoreApplication::processEvents();
    QVERIFY(platform::Screenshot::save(h.app->window(),
                                       vuztest::screenshotDir() + "/backup_" + name + ".png"));
}

} // namespace backuptest

#pragma once

#include "sim/SimRouter.h"

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <memory>

class QTemporaryDir;

namespace sim {

// The router's disks as its file service sees them: a folder tree under a
// temporary folder the simulator owns, mounted at the router path "/mnt". Every
// path a request names is mapped into that folder and refused when it could
// leave it. Holds the running copy/move/delete tasks, the listing snapshots the
// paged "filelist" hands out, and the recycle bin. Used under the simulator's lock.
class SimDisk {
public:
    // Router paths of the partitions: the public and the private area of the
    // router's own disk and an external disk.
    static constexpr const char* kPublicArea = "/mnt/ridirur/Share";
    static constexpr const char* kPrivateArea = "/mnt/ridirur/Privacy";
    // The USB disk's two partitions, equal in size and use.
    static constexpr const char* kUsbDisk = "/mnt/usb1";
    static constexpr const char* kUsbDisk2 = "/mnt/usb2";
    // A folder of kManyEntries files, more than two listing pages.
    static constexpr const char* kManyFolder = "/mnt/ridirur/Share/Many";
    static constexpr int kManyEntries = 1200;
    // Where album backups go, one folder per phone.
    static constexpr const char* kBackupRoot = "/mnt/ridirur/Privacy/Backup";
    // A document in the USB disk's Library folder of exactly this size.
    static constexpr const char* kTooBigName = "manual.doc";
    static constexpr qint64 kTooBigBytes = 10485760;
    // Where the stream addresses "get_streamurl" hands out point (GET, byte ranges).
    static constexpr const char* kStreamPath = "/fcloud/1.0/stream";
    // Capacity reported for each partition.
    static constexpr qint64 kPartitionBytes = 500LL * 1000 * 1000 * 1000;

    // Makes the folder tree with a few demo folders and files.
    SimDisk();
    ~SimDisk();
    SimDisk(const SimDisk&) = delete;
    SimDisk& operator=(const SimDisk&) = delete;

    bool isValid() const;
    // The host folder that stands for the router path "/mnt".
    QString mountFolder() const;
    // The host path of a router path ("/mnt" or below), or null when the text is
    // no such path, names "." or "..", holds a NUL or a backslash, lies on an
    // unmounted disk, or would resolve outside the disk.
    QString hostPath(const QString& routerPath) const;
    // Writes a file at a router path (the folders above it are made); for tests
    // and demo data. False when the path is refused.
    bool putFile(const QString& routerPath, const QByteArray& data);

    bool usbMounted() const { return usbMounted_; }
    void setUsbMounted(bool mounted) { usbMounted_ = mounted; }

    // How the copy, move and delete tasks answer: the pace of their progress
    // and the forms of their ids and percentages.
    struct TaskScript {
        // Percent a task moves on per progress query; 0: it never ends.
        int progressStep = 50;
        // The start answer's "task_id": a text, a JSON number, or left out.
        enum class IdForm { Text, Number, Missing } idForm = IdForm::Text;
        // The answer that reaches the end says "100.0" instead of "100".
        bool decimalEnd = false;
    };
    void setTaskScript(const TaskScript& script) { taskScript_ = script; }

    // Runs a file command; null for a command the disk does not know.
    std::optional<SimAnswer> run(const SimCall& call, const QString& fileEntry);

    // The thumbnail list answer for the pictures at the router paths, in order:
    // u32 BE record count, one unused byte, then per thumbnail u32 BE index into
    // the list, u32 BE length and the JPEG bytes. Paths without a picture get
    // no record.
    QByteArray thumbnailList(const QStringList& routerPaths, QSize size, int quality) const;

    // The bytes of the file at a router path and its media type, for the
    // stream address; null bytes when there is no such file.
    std::pair<QByteArray, QString> streamFile(const QString& routerPath) const;

    // The disk of a router whose file commands were installed; null otherwise.
    static std::shared_ptr<SimDisk> of(const SimRouter& router);

private:
    struct Task {
        QString kind;
        qint64 sizeKb = 0;
        int progress = 0;
    };
    struct Listing {
        QString path;
        QVariantList entries;
    };
    struct Recycled {
        QString id;
        QString routerPath;
        QString hostPath;
        qint64 size = 0;
        QString deletedAt;
    };

    SimAnswer info() const;
    SimAnswer uninstallDisk();
    SimAnswer mkdir(const QVariantMap& body);
    SimAnswer fileList(const QVariantMap& body, const QString& taskId);
    SimAnswer startTask(const QString& kind, const QVariant& list);
    SimAnswer taskProgress(const QString& taskId);
    SimAnswer cancelTask(const QString& taskId);
    SimAnswer albumPath(const QVariantMap& body);
    SimAnswer rename(const QVariantMap& body);
    SimAnswer search(const QVariantMap& body) const;
    SimAnswer thumbnail(const QVariantMap& body) const;
    SimAnswer thumbnails(const QVariantMap& body) const;
    SimAnswer streamList(const QVariantMap& body) const;
    SimAnswer listRecycle(const QVariantMap& body) const;
    SimAnswer restore(const QVariant& param);
    SimAnswer clearRecycle();
    SimAnswer streamUrl(const QVariantMap& body, const QString& fileEntry) const;

    QVariantMap entryFor(const QString& routerPath, const QString& hostPath) const;
    bool isPartitionOrAbove(const QString& routerPath) const;
    static bool isOnUsbDisk(const QString& routerPath);
    void makeDemoTree();

    std::unique_ptr<QTemporaryDir> folder_;
    QString mountFolder_;
    QString canonicalMount_;
    bool usbMounted_ = true;
    int nextId_ = 1000;
    QMap<QString, Task> tasks_;
    QString lastTaskId_;
    TaskScript taskScript_;
    QMap<QString, Listing> listings_;
    QList<Recycled> recycle_;
};

// Installs the commands of the router's file service ("/fcloud/1.0/file") on a
// new disk: partitions, folders, paged listings, copy/move/delete tasks and
// their progress, album path, rename, search, thumbnails, streams and the
// recycle bin. They answer locally and through the relay alike.
void installFileCommands(SimRouter& router);

} // namespace sim

/*
 * Answers the simulated router's file commands out of a temporary host folder that plays the part
 * of the router's /mnt tree. installFileCommands gives a router its own disk and registers the
 * command names; a call then goes through run, which picks the method by name. Methods that take a
 * router path turn it into a host path with hostPath first, and an empty result there means the
 * path is refused. Listing snapshots, tasks and recycled items live in memory and take their ids
 * from one shared counter. Copy, move and delete finish their work before they answer, so the
 * progress reported later is only played.
 */
#include "sim/SimFileCommands.h"

#include "sim/SimValues.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>

#include <algorithm>
#include <mutex>

namespace sim {

namespace {

constexpr int kDefaultThumbSide = 80;
constexpr int kMaxThumbSide = 1024;
constexpr int kDefaultQuality = 75;
// Most pictures one thumbnail request is served, most results of a search or
// stream list, and listing snapshots kept for paging.
constexpr int kMaxThumbnails = 1000;
constexpr int kMaxResults = 2000;
constexpr int kMaxListings = 64;
// Pictures larger than this are not decoded for a thumbnail.
constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;

const QString kMnt = QStringLiteral("/mnt");

// The whole trimmed text must be a number that fits an int: " 12 " gives 12, while "12px", an
// empty text or an overflowing number gives the fallback.
int intOf(const QVariant& value, int fallback) {
    bool ok = false;
    const int n = textOf(value).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// Avoids a doubled slash, because hostPath refuses a path with an empty part in the middle:
// "/mnt/a/" and "b" give "/mnt/a/b", just as "/mnt/a" and "b" do.
QString joinRouterPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// One ending slash is dropped first, otherwise the name of "/mnt/a/b/" would come out empty
// instead of "b". A text without any slash is returned whole, since lastIndexOf gives -1 and the
// cut then starts at 0.
QString nameOf(const QString& path) {
    QString p = path;
    if (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p.mid(p.lastIndexOf(u'/') + 1);
}

// Adds up the sizes of the files below a folder, hidden ones included and symbolic links left out;
// folders themselves count nothing. A path that does not exist gives 0, so callers may pass the
// empty result of hostPath.
qint64 bytesUnder(const QString& hostPath) {
    const QFileInfo info(hostPath);
    if (!info.isDir())
        return info.size();
    qint64 total = 0;
    QDirIterator it(hostPath, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Calls itself for each child and stops at the first failure, leaving in place what was copied so
// far. QFile::copy does not overwrite, so an existing target file counts as a failure. Links
// inside a folder are passed over without failing the copy.
bool copyTree(const QString& from, const QString& to) {
    const QFileInfo info(from);
    if (!info.isDir())
        return QFile::copy(from, to);
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList children =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& child : children) {
        if (child.isSymLink())
            continue;
        if (!copyTree(child.filePath(), to + u'/' + child.fileName()))
            return false;
    }
    return true;
}

// Only the part after the last dot counts, in any letter case: "a.b.MP4" is a video. The content
// is not looked at, so filler bytes under a video name pass as well.
bool isVideoName(const QString& name) {
    static const QStringList exts{"mp4", "mov", "m4v", "mkv", "avi", "3gp", "wmv", "flv", "ts"};
    return exts.contains(QFileInfo(name).suffix().toLower());
}

bool isAudioName(const QString& name) {
    static const QStringList exts{"mp3", "m4a", "aac", "wav", "flac", "ogg", "wma", "ape"};
    return exts.contains(QFileInfo(name).suffix().toLower());
}

// A picture filled with a soft two-colour gradient, drawn pixel by pixel so
// that no font or painter set-up is needed.
QImage gradient(QSize size, QRgb from, QRgb to) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width();
    const int h = size.height();
    for (int y = 0; y < h; ++y) {
        // Format_RGB32 keeps each pixel in 32 bits, which is what allows a scan line to be written
        // as an array of QRgb.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The mean of the horizontal and vertical share: 0 in the top left corner and just
            // under 1 in the bottom right. In the middle of a 640 by 480 picture it is 0.5, so a
            // red going from 250 to 90 becomes 170 there.
            const double t = (double(x) / w + double(y) / h) / 2.0;
            auto mix = [t](int a, int b) { return int(a + (b - a) * t); };
            line[x] = qRgb(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)),
                           mix(qBlue(from), qBlue(to)));
        }
    }
    return image;
}

// The default quality of -1 leaves the choice to the image format. When saving fails the answer is
// empty, whatever may already have been written to the buffer, so callers need to test only for
// emptiness.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return QByteArray();
    return bytes;
}

// A JPEG whose pixels lie on their side, with the EXIF note (orientation 6)
// that says to turn it a quarter turn clockwise: a reader that honours the
// note shows the bright band at the top.
QByteArray sidewaysPhoto() {
    QImage image = gradient(QSize(320, 200), qRgb(60, 90, 160), qRgb(220, 200, 120));
    // The bright band takes the leftmost 40 columns of the stored 320 by 200 picture. After a
    // quarter turn clockwise the left edge is the top one, and the picture shows as 200 by 320.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 40; ++x)
            line[x] = qRgb(250, 250, 250);
    }
    const QByteArray jpeg = encoded(image, "JPEG", 85);
    // A failed encoding gives no bytes, and then there is no start marker to put the note behind.
    if (jpeg.size() < 2)
        return jpeg;
    static const unsigned char exif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0x00, 0x00,             // APP1, 34 bytes
        'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                         // TIFF head
        0x00, 0x01,                                                             // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, // orientation 6
        0x00, 0x00, 0x00, 0x00}; // no next entry list
    // The note goes directly behind the two-byte marker that opens every JPEG, ahead of the
    // encoder's own segments. The length stated inside the array has to follow any change to the
    // array's size, or readers lose their place in the file.
    return jpeg.left(2) + QByteArray(reinterpret_cast<const char*>(exif), sizeof exif) +
           jpeg.mid(2);
}

// A two-page PDF guide. Text needs the GUI's fonts: without a GUI
// application the pages carry only their shapes.
QByteArray guidePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    // At 72 dots per inch one painter unit is one point, so the coordinates below are points. Page
    // size and resolution must be set before the painter starts on the writer.
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Demo router guide"));
    // The cast gives null under a plain QCoreApplication and also when no application object
    // exists, so drawing text is skipped in both cases.
    const bool text = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    for (int i = 0; i < 2; ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, page.width(), 60), QColor(0, 160, 233));
        painter.fillRect(QRect(30, 100, page.width() - 60, 6), QColor(200, 200, 200));
        painter.fillRect(QRect(30, 130, page.width() - 90, 6), QColor(200, 200, 200));
        painter.fillRect(QRect(30, 160, page.width() - 120, 6), QColor(200, 200, 200));
        if (text) {
            painter.setPen(Qt::white);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold));
            painter.drawText(QRect(30, 0, page.width() - 60, 60), Qt::AlignVCenter,
                             QStringLiteral("Demo router guide"));
            painter.setPen(Qt::black);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            painter.drawText(QRect(30, 200, page.width() - 60, 200), Qt::TextWordWrap,
                             i == 0 ? QStringLiteral("Page 1. Plug the router in, join its Wi-Fi "
                                                     "and open the app.")
                                    : QStringLiteral("Page 2. Files on the router's disks open "
                                                     "from the storage browser."));
        }
    }
    // Ending the painter writes the closing parts of the document into the buffer. Returned before
    // this, the bytes would be an unfinished PDF.
    painter.end();
    return bytes;
}

// The stand-in for a video's first frame: a dark frame with a light square.
QImage videoFrame(QSize size) {
    QImage image = gradient(size, qRgb(40, 40, 48), qRgb(70, 70, 90));
    // The square is a third of the shorter side: 26 pixels in an 80 by 80 frame, starting at 27.
    // At least one pixel is kept for boxes less than 3 pixels wide or high.
    const int side = std::max(1, std::min(size.width(), size.height()) / 3);
    const int x0 = (size.width() - side) / 2;
    const int y0 = (size.height() - side) / 2;
    for (int y = y0; y < y0 + side; ++y) {
        for (int x = x0; x < x0 + side; ++x)
            image.setPixel(x, y, qRgb(220, 220, 220));
    }
    return image;
}

// The picture scaled to cover the box and cut to it, centred.
QImage fitted(const QImage& image, QSize box) {
    // Scaling by expanding makes one side match the box and the other at least as long, so the cut
    // never reaches outside the picture. A 640 by 480 picture for an 80 by 80 box becomes 106 by
    // 80 and loses 13 pixels on the left and 13 on the right.
    const QImage scaled =
        image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2,
                       box.width(), box.height());
}

// JPEG thumbnail of a picture or video file; empty when it has none.
QByteArray thumbnailOf(const QString& hostPath, QSize box, int quality) {
    const QFileInfo info(hostPath);
    if (!info.isFile())
        return QByteArray();
    // A video is judged by its name and never decoded, since most of the demo videos are filler
    // bytes. This test comes before the size limit, so a video of any size gets the drawn frame.
    if (isVideoName(info.fileName()))
        return encoded(videoFrame(box), "JPEG", quality);
    if (info.size() > kMaxPictureBytes)
        return QByteArray();
    QImageReader reader(hostPath);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Lets the decoder scale while reading, which spares a full-size image in memory. The size is
    // the stored one, before the EXIF turn, so the result may not yet cover the box as it should,
    // and fitted scales and cuts once more. The sideways 320 by 200 photo for an 80 by 80 box is
    // read as 128 by 80, turned to 80 by 128 and cut. If the format cannot tell its size, the
    // picture is read whole.
    if (full.isValid() && !full.isEmpty())
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    if (image.isNull())
        return QByteArray();
    return encoded(fitted(image, box), "JPEG", quality);
}

// A side that is missing, no number, zero or negative becomes 80, not 1, and a side of 5000 is cut
// to 1024. The result therefore never has an empty side, which the gradient and scaling code
// relies on.
QSize thumbBox(const QVariantMap& body) {
    auto side = [&body](const char* key) {
        const int n = intOf(body.value(QString::fromLatin1(key)), kDefaultThumbSide);
        return std::clamp(n <= 0 ? kDefaultThumbSide : n, 1, kMaxThumbSide);
    };
    return QSize(side("width"), side("height"));
}

// Unlike the sides, a zero or negative quality is raised to 1 and does not fall back to 75; 250
// becomes 100.
int thumbQuality(const QVariantMap& body) {
    return std::clamp(intOf(body.value(QStringLiteral("quality")), kDefaultQuality), 1, 100);
}

// The byte order is fixed to big-endian whatever the host uses: 258 is written as 00 00 01 02.
void appendU32(QByteArray& out, quint32 value) {
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

// A folder name made only of letters, digits, "-" and "_".
QString safeName(const QString& text) {
    // Every other character becomes "_", slashes and dots among them, so the result is always a
    // single path part and can never be "..". An empty text stays empty, which albumPath tests
    // for.
    QString out;
    for (const QChar c : text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        out.append(plain ? c : u'_');
    }
    return out.left(64);
}

} // namespace

SimDisk::SimDisk()
    : folder_(std::make_unique<QTemporaryDir>()) {
    if (!folder_->isValid())
        return;
    // The order here matters. The folder must exist before its canonical path is asked for, since
    // Qt gives an empty text for a missing one, and the canonical path must be known before
    // makeDemoTree, whose hostPath calls compare against it. If the temporary folder could not be
    // made, both paths stay empty and hostPath refuses everything.
    mountFolder_ = folder_->path() + kMnt;
    QDir().mkpath(mountFolder_);
    canonicalMount_ = QFileInfo(mountFolder_).canonicalFilePath();
    makeDemoTree();
}

// Deleting the QTemporaryDir needs its full type, which is known here. It also removes the folder
// with the whole simulated disk and the recycle folder beside it.
SimDisk::~SimDisk() = default;

bool SimDisk::isValid() const {
    return folder_->isValid() && !canonicalMount_.isEmpty();
}

QString SimDisk::mountFolder() const {
    return mountFolder_;
}

// Checks the spelling of a router path first and its place on the host second, and returns an
// empty text for any refusal. The path need not exist: commands that create something use the
// result as well, so callers test for existence themselves.
QString SimDisk::hostPath(const QString& routerPath) const {
    if (!isValid() || routerPath.size() > 4096)
        return QString();
    if (routerPath != kMnt && !routerPath.startsWith(kMnt + u'/'))
        return QString();
    if (routerPath.contains(QChar(0)) || routerPath.contains(u'\\'))
        return QString();
    // Cuts off "/mnt/" and splits the rest. "/mnt/a/b/" gives "a", "b" and an empty last part,
    // which is dropped below so that a folder may be written with an ending slash. For "/mnt"
    // alone the split still yields one empty part, hence the clearing.
    QStringList parts = routerPath.mid(kMnt.size() + 1).split(u'/');
    if (routerPath == kMnt)
        parts.clear();
    else if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (const QString& part : parts) {
        // Dot parts and doubled slashes are refused, not resolved, so apart from an ending slash a
        // place has one spelling by its parts. isOnUsbDisk and isPartitionOrAbove compare plain
        // text and depend on that.
        if (part.isEmpty() || part == u'.' || part == QLatin1String(".."))
            return QString();
    }
    // Once the USB disk is uninstalled, paths on both of its partitions are refused here, and with
    // that in all the commands, although the files are still in the host folder.
    if (!usbMounted_ && isOnUsbDisk(routerPath))
        return QString();
    const QString host = parts.isEmpty() ? mountFolder_ : mountFolder_ + u'/' + parts.join(u'/');
    // The deepest part that exists must resolve inside the disk.
    QString probe = host;
    // A missing path has no canonical form, so the search climbs to the nearest parent that
    // exists: for "/mnt/a/new/x" with only "a" present, "a" is tested. The length test ends the
    // climb at the mount folder at the latest.
    while (!QFileInfo::exists(probe) && probe.size() > mountFolder_.size())
        probe = QFileInfo(probe).path();
    const QString canonical = QFileInfo(probe).canonicalFilePath();
    // The canonical path has its symbolic links resolved, so a link on the disk that leads
    // elsewhere is refused. The added slash keeps a neighbour folder whose name only begins like
    // the mount folder's from matching.
    if (canonical != canonicalMount_ && !canonical.startsWith(canonicalMount_ + u'/'))
        return QString();
    return host;
}

// Creates missing parent folders and replaces an existing file. Writing to the mount folder itself
// is refused, as is any path that hostPath refuses, which includes the USB partitions while they
// are unmounted.
bool SimDisk::putFile(const QString& routerPath, const QByteArray& data) {
    const QString host = hostPath(routerPath);
    if (host.isEmpty() || host == mountFolder_)
        return false;
    QDir().mkpath(QFileInfo(host).path());
    QFile file(host);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data) == data.size();
}

// Compares text only and does not look at the disk. The slash added to the prefix keeps a folder
// whose name merely starts like a partition's from being taken for that partition.
bool SimDisk::isOnUsbDisk(const QString& routerPath) {
    for (const char* partition : {kUsbDisk, kUsbDisk2}) {
        const QString p = QString::fromLatin1(partition);
        if (routerPath == p || routerPath.startsWith(p + u'/'))
            return true;
    }
    return false;
}

// True for the root of an area and for the folders that lead to it, false for what lies inside an
// area. mkdir, rename and startTask use it so that no command makes, renames, copies, moves or
// deletes those fixed folders. The ending slash is dropped because hostPath accepts one too.
bool SimDisk::isPartitionOrAbove(const QString& routerPath) const {
    QString p = routerPath;
    if (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    for (const char* area : {kPublicArea, kPrivateArea, kUsbDisk, kUsbDisk2}) {
        const QString a = QString::fromLatin1(area);
        if (a == p || a.startsWith(p + u'/'))
            return true;
    }
    return p == kMnt;
}

// Runs from the constructor and writes through hostPath, so the USB disk must count as mounted at
// this point or its samples would be left out. Results are not checked: a sample that cannot be
// written is simply absent.
void SimDisk::makeDemoTree() {
    const QString share = QString::fromLatin1(kPublicArea);
    QDir().mkpath(hostPath(QString::fromLatin1(kBackupRoot)));
    QDir().mkpath(hostPath(QString::fromLatin1(kUsbDisk)));
    QDir().mkpath(hostPath(QString::fromLatin1(kUsbDisk2)));
    QDir().mkpath(hostPath(share + "/Documents/Empty"));
    putFile(share + "/Photos/sunset.jpg",
            encoded(gradient(QSize(640, 480), qRgb(250, 140, 40), qRgb(90, 20, 120)), "JPEG", 85));
    putFile(
        share + "/Photos/lake.jpg",
        encoded(gradient(QSize(480, 640), qRgb(30, 120, 200), qRgb(200, 240, 250)), "JPEG", 85));
    putFile(share + "/Photos/map.png",
            encoded(gradient(QSize(320, 200), qRgb(40, 160, 80), qRgb(230, 230, 120)), "PNG"));
    putFile(share + "/Music/morning.mp3", QByteArray(48 * 1024, '\x11'));
    putFile(share + "/Videos/garden.mp4", QByteArray(96 * 1024, '\x22'));
    putFile(share + "/Documents/readme.txt", "A shared folder of the demo router.\n");
    // The viewers' samples live on the USB disk, so the listings of the
    // public area stay as they were.
    const QString usb = QString::fromLatin1(kUsbDisk);
    putFile(usb + "/Library/guide.pdf", guidePdf());
    putFile(usb + "/Camera/turned.jpg", sidewaysPhoto());
    // The macro must be a string literal, as it is joined with the file name at compile time. When
    // the clip cannot be opened, the tree is built without it.
    if (QFile clip(QStringLiteral(VUZ_SIM_MEDIA_DIR "/clip.mp4")); clip.open(QIODevice::ReadOnly))
        putFile(share + "/Videos/clip.mp4", clip.readAll());
    // Exactly the size the app no longer opens for viewing; sparse on disk.
    if (QFile big(hostPath(usb + "/Library/" + kTooBigName)); big.open(QIODevice::WriteOnly))
        big.resize(kTooBigBytes);
    putFile(share + "/Documents/plan.pdf", "%PDF-1.4\n%%EOF\n");
    putFile(QString::fromLatin1(kPrivateArea) + "/notes.txt", "Private notes.\n");
    putFile(QString::fromLatin1(kUsbDisk) + "/Movies/holiday.mp4", QByteArray(128 * 1024, '\x33'));
    putFile(QString::fromLatin1(kUsbDisk2) + "/Music/holiday.mp3", QByteArray(128 * 1024, '\x44'));
    const QString many = hostPath(QString::fromLatin1(kManyFolder));
    QDir().mkpath(many);
    for (int i = 0; i < kManyEntries; ++i) {
        // Numbers are padded to four digits so that sorting by name follows the count:
        // "note-0009.txt" comes before "note-0010.txt". The folder is resolved once above, which
        // saves a hostPath check for each file.
        QFile file(many + QStringLiteral("/note-%1.txt").arg(i, 4, 10, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write("n");
    }
}

// Builds the entry shared by listings, searches and stream lists, with every value as text. In
// here hostPath is the parameter, not the method of that name. A folder reports size "-1" and the
// number of its direct children, hidden ones included; a file reports "0" children. Where the file
// system keeps no creation time, the time of the last change stands in.
QVariantMap SimDisk::entryFor(const QString& routerPath, const QString& hostPath) const {
    const QFileInfo info(hostPath);
    const bool dir = info.isDir();
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    QVariantMap entry{{"path", routerPath},
                      {"ctime", timeText(created)},
                      {"mtime", timeText(info.lastModified())},
                      {"size", dir ? QStringLiteral("-1") : QString::number(info.size())},
                      {"isdir", dir ? "1" : "0"}};
    entry.insert(
        QStringLiteral("file_number"),
        dir ? QString::number(QDir(hostPath)
                                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                                  .size())
            : QStringLiteral("0"));
    return entry;
}

// Returns no value for a command it does not know, which the installed handler turns into an error
// answer. On a local call a task id in the header wins over one in the body: header "7" and body
// "5" mean task 7, while the same call through the relay means task 5.
std::optional<SimAnswer> SimDisk::run(const SimCall& call, const QString& fileEntry) {
    const QString& c = call.command;
    const QVariantMap& body = call.body;
    // A local call may carry its task id in a header; the relay puts it in the message.
    const QString taskId = call.relayed || call.taskIdHeader.isEmpty()
                               ? textOf(body.value(QStringLiteral("task_id")))
                               : call.taskIdHeader;
    if (c == QLatin1String("info"))
        return info();
    if (c == QLatin1String("uninstall_disk"))
        return uninstallDisk();
    if (c == QLatin1String("mkdir"))
        return mkdir(body);
    if (c == QLatin1String("filelist"))
        return fileList(body, taskId);
    if (c == QLatin1String("copy") || c == QLatin1String("move") || c == QLatin1String("delete"))
        return startTask(c, body.value(QStringLiteral("list")));
    // The four query names share one method, and the kind of the task is not compared with the
    // name used.
    if (c == QLatin1String("query_task_progress") || c == QLatin1String("query_move") ||
        c == QLatin1String("query_copy") || c == QLatin1String("query_delete"))
        return taskProgress(taskId);
    if (c == QLatin1String("cancel_task"))
        return cancelTask(taskId);
    if (c == QLatin1String("query_album_path"))
        return albumPath(body);
    if (c == QLatin1String("rename"))
        return rename(body);
    if (c == QLatin1String("search"))
        return search(body);
    if (c == QLatin1String("generate"))
        return thumbnail(body);
    if (c == QLatin1String("generate_list"))
        return thumbnails(body);
    if (c == QLatin1String("streamlist"))
        return streamList(body);
    if (c == QLatin1String("listrecycle"))
        return listRecycle(body);
    if (c == QLatin1String("restore"))
        return restore(body.value(QStringLiteral("param")));
    if (c == QLatin1String("recycle"))
        return clearRecycle();
    if (c == QLatin1String("get_streamurl"))
        return streamUrl(body, fileEntry);
    return std::nullopt;
}

SimAnswer SimDisk::info() const {
    QVariantList list;
    const struct {
        const char* path;
        const char* type;
    } areas[] = {{kPrivateArea, "-1"}, {kPublicArea, "0"}, {kUsbDisk, "1"}, {kUsbDisk2, "1"}};
    // The two areas are folders of the router's one disk: both report that
    // disk's figures. Each USB partition reports its own.
    const qint64 ownDiskUsed = bytesUnder(hostPath(QString::fromLatin1(kPrivateArea))) +
                               bytesUnder(hostPath(QString::fromLatin1(kPublicArea)));
    // An unmounted USB partition has no host path and is left out of the list. A type beginning
    // with '1' marks a partition with its own figures; the other two areas share the sum made
    // above.
    for (const auto& area : areas) {
        const QString host = hostPath(QString::fromLatin1(area.path));
        if (host.isEmpty())
            continue;
        const bool ownDisk = area.type[0] != '1';
        list.append(QVariantMap{
            {"partion_name", QString::fromLatin1(area.path)},
            {"partion_type", QString::fromLatin1(area.type)},
            {"partion_size", QString::number(kPartitionBytes)},
            {"partion_used", QString::number(ownDisk ? ownDiskUsed : bytesUnder(host))}});
    }
    return SimAnswer::ok({{"list", list}});
}

// Only the flag changes and no file is touched; hostPath does the rest by refusing USB paths. A
// second call finds the flag already cleared and answers with an error.
SimAnswer SimDisk::uninstallDisk() {
    if (!usbMounted_)
        return SimAnswer::error(QString::fromLatin1(code::kNoDisk));
    usbMounted_ = false;
    return SimAnswer::ok();
}

// The order of the tests decides which error the caller sees: a refused path, then a name already
// taken, then a missing parent. Only the last folder of the path is created, so parents have to
// exist already.
SimAnswer SimDisk::mkdir(const QVariantMap& body) {
    const QString path = textOf(body.value(QStringLiteral("path")));
    const QString host = hostPath(path);
    if (host.isEmpty() || isPartitionOrAbove(path))
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    if (QFileInfo::exists(host))
        return SimAnswer::error(QString::fromLatin1(code::kFileExists));
    if (!QFileInfo(QFileInfo(host).path()).isDir())
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    if (!QDir().mkdir(host))
        return SimAnswer::error(QString::fromLatin1(code::kBadFileRequest));
    return SimAnswer::ok();
}

// The first call for a folder takes a sorted snapshot and hands out its id. Later calls with that
// id and the same path page through the snapshot, so files that come and go in between do not
// shift the pages. The sort keys count only when a snapshot is taken.
SimAnswer SimDisk::fileList(const QVariantMap& body, const QString& taskId) {
    const QString path = textOf(body.value(QStringLiteral("path")));
    const QString host = hostPath(path);
    if (host.isEmpty())
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    if (!QFileInfo(host).isDir())
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));

    QString id = taskId;
    auto known = listings_.constFind(id);
    // An unknown or dropped id, or one that belongs to another path, leads to a fresh snapshot
    // under a new id and not to an error. The path may be read only after the test against the
    // end, so the conditions must stay in this order.
    if (id.isEmpty() || known == listings_.cend() || known->path != path) {
        const QString by = textOf(body.value(QStringLiteral("by")));
        const bool descending = textOf(body.value(QStringLiteral("order"))) == "desc";
        // Every entry the disk holds, the partial files of uploads under way
        // (dot names) included.
        QFileInfoList infos =
            QDir(host).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        std::stable_sort(
            infos.begin(), infos.end(), [&by, descending](const QFileInfo& a, const QFileInfo& b) {
                // Folders come before files in both directions; the sort key and "desc" only order
                // entries of the same sort.
                if (a.isDir() != b.isDir())
                    return a.isDir();
                int order = 0;
                if (by == QLatin1String("size"))
                    order = a.size() < b.size() ? -1 : (a.size() > b.size());
                else if (by == QLatin1String("mtime") || by == QLatin1String("time"))
                    order = a.lastModified() < b.lastModified()
                                ? -1
                                : (a.lastModified() > b.lastModified());
                else
                    order = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
                // Equal entries must compare as false both ways, as the sort requires a strict
                // order. Simply negating the ascending test for "desc" would break that.
                return descending ? order > 0 : order < 0;
            });
        Listing listing;
        listing.path = path;
        for (const QFileInfo& info : infos)
            listing.entries.append(
                entryFor(joinRouterPath(path, info.fileName()), info.filePath()));
        // At 64 snapshots the first one in the container makes room, which need not be the oldest.
        // A client still paging through that one gets a new snapshot on its next call. The
        // iterator is taken anew from the insertion, since the changes above may have made the old
        // one invalid.
        id = QString::number(++nextId_);
        if (listings_.size() >= kMaxListings)
            listings_.erase(listings_.begin());
        known = listings_.insert(id, listing);
    }
    const QVariantList& all = known->entries;
    // An offset beyond the end becomes the size of the list and gives an empty page; a negative
    // one becomes 0. A limit of zero or less means everything that is left.
    const int offset =
        std::clamp(intOf(body.value(QStringLiteral("offset")), 0), 0, int(all.size()));
    int limit = intOf(body.value(QStringLiteral("limit")), 0);
    if (limit <= 0)
        limit = int(all.size());
    const QVariantList page = all.mid(offset, limit);
    // The answer carries the offset of the next page, or "-1" after the last. With 250 entries and
    // a limit of 100, offset 0 answers "100", offset 100 answers "200", and offset 200 brings 50
    // entries and "-1".
    const int next = offset + int(page.size());
    return SimAnswer::ok({{"list", page},
                          {"task_id", id},
                          {"offset", next < all.size() ? QString::number(next) : "-1"}});
}

// Works in two passes, one that checks all entries and adds up their sizes, and one that does the
// work. The files are already in their final place when the task id is answered.
SimAnswer SimDisk::startTask(const QString& kind, const QVariant& list) {
    const QString badRequest = QString::fromLatin1(code::kBadFileRequest);
    if (list.typeId() != QMetaType::QVariantList || list.toList().isEmpty())
        return SimAnswer::error(badRequest);
    struct Step {
        QString from;
        QString fromRouter;
        QString to;
    };
    QList<Step> steps;
    qint64 bytes = 0;
    // Every entry is checked before anything changes.
    for (const QVariant& item : list.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            return SimAnswer::error(badRequest);
        const QVariantMap entry = item.toMap();
        const QString fromPath =
            textOf(entry.value(kind == QLatin1String("delete") ? "path" : "from"));
        const QString from = hostPath(fromPath);
        if (from.isEmpty() || isPartitionOrAbove(fromPath))
            return SimAnswer::error(QString::fromLatin1(code::kBadPath));
        if (!QFileInfo::exists(from))
            return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
        Step step{from, fromPath, QString()};
        if (kind != QLatin1String("delete")) {
            const QString toPath = textOf(entry.value(QStringLiteral("to")));
            const QString folder = hostPath(toPath);
            if (folder.isEmpty() || !QFileInfo(folder).isDir())
                return SimAnswer::error(QString::fromLatin1(code::kBadPath));
            // "to" names the receiving folder, and the entry keeps its own name: "/mnt/a/x.txt" to
            // "/mnt/b" ends up as "/mnt/b/x.txt".
            step.to = folder + u'/' + nameOf(fromPath);
            // A folder cannot go into itself: "/mnt/a" into "/mnt/a/b" would give "/mnt/a/b/a",
            // and copyTree would keep finding its own output. The slashes on both sides let
            // "/mnt/a" still go to a folder such as "/mnt/ab".
            if (step.to == from || (step.to + u'/').startsWith(from + u'/'))
                return SimAnswer::error(QString::fromLatin1(code::kBadPath));
            if (QFileInfo::exists(step.to))
                return SimAnswer::error(QString::fromLatin1(code::kFileExists));
        }
        bytes += bytesUnder(from);
        steps.append(step);
    }
    // A failure in this pass, such as two files of one list being copied to the same name, ends
    // the call without a task id. Steps already done stay done.
    for (const Step& step : steps) {
        bool done = false;
        if (kind == QLatin1String("copy")) {
            done = copyTree(step.from, step.to);
        } else if (kind == QLatin1String("move")) {
            done = QDir().rename(step.from, step.to);
        } else {
            Recycled item;
            item.id = QString::number(++nextId_);
            item.routerPath = step.fromRouter;
            // Every deleted entry gets a folder named after its id, so two files of the same name
            // do not collide. The recycle folder lies beside the mount folder, out of reach of
            // router paths and listings, and on the same temporary folder, so a rename is enough.
            item.hostPath =
                folder_->path() + "/recycle/" + item.id + u'/' + nameOf(step.fromRouter);
            // The size has to be taken before the rename, because afterwards nothing is left at
            // the old place to measure.
            item.size = bytesUnder(step.from);
            item.deletedAt = timeText(QDateTime::currentDateTime());
            QDir().mkpath(QFileInfo(item.hostPath).path());
            done = QDir().rename(step.from, item.hostPath);
            if (done)
                recycle_.append(item);
        }
        if (!done)
            return SimAnswer::error(badRequest);
    }
    const QString id = QString::number(++nextId_);
    // The size is kept in units of 1024 bytes, rounded up and at least 1: 0 bytes and 1 byte give
    // 1, 1025 bytes give 2.
    tasks_.insert(id, Task{kind, std::max<qint64>(1, (bytes + 1023) / 1024), 0});
    lastTaskId_ = id;
    // The script chooses whether the id is sent as a number, as text or not at all. In the last
    // case the client can still ask for progress without an id, because lastTaskId_ was set above.
    switch (taskScript_.idForm) {
    case TaskScript::IdForm::Number:
        return SimAnswer::ok({{"task_id", id.toLongLong()}});
    case TaskScript::IdForm::Missing:
        return SimAnswer::ok();
    case TaskScript::IdForm::Text:
        break;
    }
    return SimAnswer::ok({{"task_id", id}});
}

SimAnswer SimDisk::taskProgress(const QString& taskId) {
    // A router that named no task follows the last one it started.
    auto it = tasks_.find(taskId.isEmpty() ? lastTaskId_ : taskId);
    if (it == tasks_.end())
        return SimAnswer::error(QString::fromLatin1(code::kNoTask));
    // Progress moves by one step per query and not with time. With a step of 30 the answers are
    // 30, 60, 90 and 100. The completed size is rounded down: 10 units at 30 percent give 3. A
    // finished task stays known and keeps answering 100.
    it->progress = std::min(100, it->progress + taskScript_.progressStep);
    // The script can have the end reported as "100.0", so that a client meets a progress value
    // that is not a whole number.
    if (it->progress == 100 && taskScript_.decimalEnd)
        return SimAnswer::ok({{"progress", QStringLiteral("100.0")},
                              {"size", QString::number(it->sizeKb)},
                              {"complete_size", QString::number(it->sizeKb)}});
    return SimAnswer::ok({{"progress", QString::number(it->progress)},
                          {"size", QString::number(it->sizeKb)},
                          {"complete_size", QString::number(it->sizeKb * it->progress / 100)}});
}

// Only forgets the task; the files were handled when it started, and nothing is undone. An empty
// id does not stand for the last task here, unlike in taskProgress.
SimAnswer SimDisk::cancelTask(const QString& taskId) {
    if (!tasks_.remove(taskId))
        return SimAnswer::error(QString::fromLatin1(code::kNoTask));
    return SimAnswer::ok();
}

// Makes the backup folder if needed and answers its router path. The same two values lead to the
// same folder each time: type "photo" and device "A:1" give "photo_A_1". One of the two may be
// empty, but not both.
SimAnswer SimDisk::albumPath(const QVariantMap& body) {
    const QString ttype = safeName(textOf(body.value(QStringLiteral("ttype"))));
    const QString device = safeName(textOf(body.value(QStringLiteral("deviceid"))));
    if (ttype.isEmpty() && device.isEmpty())
        return SimAnswer::error(QString::fromLatin1(code::kBadFileRequest));
    const QString path = QString::fromLatin1(kBackupRoot) + u'/' + ttype + u'_' + device;
    const QString host = hostPath(path);
    if (host.isEmpty() || !QDir().mkpath(host))
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    return SimAnswer::ok({{"album_path", path}});
}

// The new path may lie in another folder, so this can also move an entry, as long as the target's
// parent exists. Renaming to the same path is answered as a name already taken, because the target
// test comes before the rename.
SimAnswer SimDisk::rename(const QVariantMap& body) {
    const QString oldPath = textOf(body.value(QStringLiteral("old_path")));
    const QString newPath = textOf(body.value(QStringLiteral("new_path")));
    const QString from = hostPath(oldPath);
    const QString to = hostPath(newPath);
    if (from.isEmpty() || to.isEmpty() || isPartitionOrAbove(oldPath) ||
        isPartitionOrAbove(newPath))
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    if (!QFileInfo::exists(from) || !QFileInfo(QFileInfo(to).path()).isDir())
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    if (QFileInfo::exists(to))
        return SimAnswer::error(QString::fromLatin1(code::kFileExists));
    // The text test refuses moving a folder below itself before the file system is asked to do it.
    if ((to + u'/').startsWith(from + u'/') || !QDir().rename(from, to))
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    return SimAnswer::ok();
}

SimAnswer SimDisk::search(const QVariantMap& body) const {
    const QString path = textOf(body.value(QStringLiteral("path")));
    const QString word = textOf(body.value(QStringLiteral("wd")));
    // Subfolders are searched unless "re" is exactly "0", so leaving the key out means a deep
    // search. An empty word matches every entry. Hidden entries are not found here, though
    // fileList shows them, and the search ends at 2000 matches.
    const bool deep = textOf(body.value(QStringLiteral("re"))) != QLatin1String("0");
    const QString host = hostPath(path);
    if (host.isEmpty())
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    if (!QFileInfo(host).isDir())
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    QVariantList list;
    QDirIterator it(host, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext() && list.size() < kMaxResults) {
        it.next();
        if (!word.isEmpty() && !it.fileName().contains(word, Qt::CaseInsensitive))
            continue;
        const QString relative = it.filePath().mid(host.size());
        list.append(entryFor(path + relative, it.filePath()));
    }
    return SimAnswer::ok({{"list", list}});
}

// The answer is a count, one zero byte, and then for each picture its index, its length and the
// JPEG bytes. Paths after the first 1000 are ignored.
QByteArray SimDisk::thumbnailList(const QStringList& routerPaths, QSize size, int quality) const {
    QByteArray records;
    quint32 count = 0;
    for (int i = 0; i < routerPaths.size() && i < kMaxThumbnails; ++i) {
        const QString host = hostPath(routerPaths.at(i));
        const QByteArray jpeg = host.isEmpty() ? QByteArray() : thumbnailOf(host, size, quality);
        if (jpeg.isEmpty())
            continue;
        // The index is the position in the request, not among the pictures sent, so a client can
        // match them up after a skipped one. If the second of three paths has no thumbnail, the
        // count is 2 and the indexes are 0 and 2.
        appendU32(records, quint32(i));
        appendU32(records, quint32(jpeg.size()));
        records.append(jpeg);
        ++count;
    }
    // The count is known only after the loop, which is why the records are gathered apart and
    // joined behind the head.
    QByteArray out;
    appendU32(out, count);
    out.append('\0');
    return out + records;
}

SimAnswer SimDisk::thumbnail(const QVariantMap& body) const {
    const QString host = hostPath(textOf(body.value(QStringLiteral("path"))));
    if (host.isEmpty())
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    const QByteArray jpeg = thumbnailOf(host, thumbBox(body), thumbQuality(body));
    // An empty thumbnail has several causes that share this one error: the file is missing, is a
    // folder, is no readable picture or is above the size limit.
    if (jpeg.isEmpty())
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    return SimAnswer::bytes(jpeg, "image/jpeg");
}

SimAnswer SimDisk::thumbnails(const QVariantMap& body) const {
    const QVariant list = body.value(QStringLiteral("list"));
    // A missing list is accepted and gives an answer with a count of 0, while a value of another
    // type is refused. Items without a usable path still take a place in the list, so the indexes
    // of the others stay right.
    if (list.isValid() && list.typeId() != QMetaType::QVariantList)
        return SimAnswer::error(QString::fromLatin1(code::kBadFileRequest));
    QStringList paths;
    for (const QVariant& item : list.toList())
        paths.append(textOf(item.toMap().value(QStringLiteral("path"))));
    return SimAnswer::bytes(thumbnailList(paths, thumbBox(body), thumbQuality(body)),
                            "application/octet-stream");
}

// Walks the whole disk on each call and keeps nothing between calls; the task id is merely sent
// back. A type other than "video" or "audio" lists both. The total counts the files found, at most
// 2000, and not those on the page.
SimAnswer SimDisk::streamList(const QVariantMap& body) const {
    const int start = std::max(0, intOf(body.value(QStringLiteral("start")), 0));
    int limit = intOf(body.value(QStringLiteral("limit")), 0);
    if (limit <= 0 || limit > kMaxResults)
        limit = kMaxResults;
    const QString type = textOf(body.value(QStringLiteral("type")));
    QVariantList all;
    QDirIterator it(mountFolder_, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext() && all.size() < kMaxResults) {
        it.next();
        const bool video = isVideoName(it.fileName());
        const bool audio = isAudioName(it.fileName());
        if (!(video || audio) || (type == QLatin1String("video") && !video) ||
            (type == QLatin1String("audio") && !audio))
            continue;
        const QString routerPath = kMnt + it.filePath().mid(mountFolder_.size());
        // The walk runs on the host folder and would still find files of an unmounted USB disk.
        // Asking hostPath again filters them out.
        if (hostPath(routerPath).isEmpty())
            continue;
        all.append(entryFor(routerPath, it.filePath()));
    }
    return SimAnswer::ok({{"list", all.mid(start, limit)},
                          {"total", QString::number(all.size())},
                          {"task_id", textOf(body.value(QStringLiteral("task_id")))}});
}

// Lists in the order of deletion, oldest first. A limit of zero or less means all, and a start
// beyond the end gives an empty list with the true total.
SimAnswer SimDisk::listRecycle(const QVariantMap& body) const {
    const int start = std::max(0, intOf(body.value(QStringLiteral("start")), 0));
    int limit = intOf(body.value(QStringLiteral("limit")), 0);
    if (limit <= 0)
        limit = int(recycle_.size());
    QVariantList list;
    for (int i = start; i < recycle_.size() && list.size() < limit; ++i) {
        const Recycled& item = recycle_.at(i);
        list.append(QVariantMap{{"id", item.id},
                                {"path", item.routerPath},
                                {"size", QString::number(item.size)},
                                {"dtime", item.deletedAt}});
    }
    return SimAnswer::ok({{"list", list}, {"total", QString::number(recycle_.size())}});
}

// Accepts a single id, a map with an "id", or a list that mixes both forms, and gathers them into
// one list of ids.
SimAnswer SimDisk::restore(const QVariant& param) {
    QStringList ids;
    if (param.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : param.toList())
            ids.append(textOf(v.typeId() == QMetaType::QVariantMap ? v.toMap().value("id") : v));
    } else if (param.typeId() == QMetaType::QVariantMap) {
        ids.append(textOf(param.toMap().value(QStringLiteral("id"))));
    } else {
        ids.append(textOf(param));
    }
    int restored = 0;
    for (auto it = recycle_.begin(); it != recycle_.end();) {
        const QString target = hostPath(it->routerPath);
        // The rename stands last because it is the only test that changes anything. An entry stays
        // in the recycle list when its old place is taken, its parent folder is gone or its USB
        // disk is unmounted, and it can be tried again later. The call fails only if nothing at
        // all was restored.
        if (!ids.contains(it->id) || target.isEmpty() || QFileInfo::exists(target) ||
            !QFileInfo(QFileInfo(target).path()).isDir() || !QDir().rename(it->hostPath, target)) {
            ++it;
            continue;
        }
        ++restored;
        it = recycle_.erase(it);
    }
    if (restored == 0)
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    return SimAnswer::ok({{"count", QString::number(restored)}});
}

// Succeeds on an empty recycle list too. The folder goes as a whole, and the next delete makes it
// again with mkpath.
SimAnswer SimDisk::clearRecycle() {
    QDir(folder_->path() + "/recycle").removeRecursively();
    recycle_.clear();
    return SimAnswer::ok();
}

SimAnswer SimDisk::streamUrl(const QVariantMap& body, const QString& fileEntry) const {
    const QString path = textOf(body.value(QStringLiteral("path")));
    const QString host = hostPath(path);
    if (host.isEmpty())
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    if (!QFileInfo(host).isFile())
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // Splits "host:port" at the last colon: "router:8080" gives host "router" and port 8080.
    // Without a colon the whole text is the host and the URL carries no port.
    const qsizetype colon = fileEntry.lastIndexOf(u':');
    url.setHost(colon > 0 ? fileEntry.left(colon) : fileEntry);
    if (colon > 0)
        url.setPort(fileEntry.mid(colon + 1).toInt());
    url.setPath(QString::fromLatin1(kStreamPath));
    QUrlQuery query;
    // The path is encoded by hand first, so that characters such as "&" or "#" in a file name are
    // not taken for parts of the URL.
    query.addQueryItem(QStringLiteral("path"), QString::fromUtf8(QUrl::toPercentEncoding(path)));
    url.setQuery(query);
    const QByteArray text = url.toString(QUrl::FullyEncoded).toUtf8();
    // The finished URL is encoded once more as a whole and starts with "http%3A%2F%2F", so a
    // client has to decode it once before use.
    return SimAnswer::ok({{"url", QString::fromLatin1(QUrl::toPercentEncoding(text))}});
}

// Returns an empty pair when the file cannot be served. An existing empty file also has no bytes
// but does have a type, so the type tells the two apart. The whole file is read into memory.
std::pair<QByteArray, QString> SimDisk::streamFile(const QString& routerPath) const {
    const QString host = hostPath(routerPath);
    QFile file(host);
    if (host.isEmpty() || !QFileInfo(host).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QString suffix = QFileInfo(host).suffix().toLower();
    QString type = QStringLiteral("application/octet-stream");
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v"))
        type = QStringLiteral("video/mp4");
    else if (suffix == QLatin1String("mp3"))
        type = QStringLiteral("audio/mpeg");
    return {file.readAll(), type};
}

std::shared_ptr<SimDisk> SimDisk::of(const SimRouter& router) {
    return AttachedData<SimRouter, SimDisk>::of(router);
}

void installFileCommands(SimRouter& router) {
    // The disk is shared between the router's attached data and every handler below, so it lives
    // as long as one of them holds it.
    auto disk = std::make_shared<SimDisk>();
    AttachedData<SimRouter, SimDisk>::attach(router, disk);
    // These names must match the ones run compares with. A name present only here is answered as
    // an unknown command.
    static const char* const commands[] = {"info",
                                           "uninstall_disk",
                                           "mkdir",
                                           "filelist",
                                           "copy",
                                           "move",
                                           "delete",
                                           "query_task_progress",
                                           "cancel_task",
                                           "query_move",
                                           "query_copy",
                                           "query_delete",
                                           "query_album_path",
                                           "rename",
                                           "search",
                                           "generate",
                                           "generate_list",
                                           "streamlist",
                                           "listrecycle",
                                           "restore",
                                           "recycle",
                                           "get_streamurl"};
    // The handlers keep a reference to the router, so the router must stay at its address for as
    // long as they can be called. The file entry is read at each call, so a value set after
    // installation still reaches the stream URLs.
    for (const char* name : commands) {
        router.setCommand(
            RouterService::File, QString::fromLatin1(name), [disk, &router](const SimCall& call) {
                return disk->run(call, router.fileEntry)
                    .value_or(SimAnswer::error(QString::fromLatin1(code::kUnknownCommand)));
            });
    }
}

} // namespace sim

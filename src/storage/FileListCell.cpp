/*
 * Shows a file or folder as a row, either from a server listing or from a file on the phone, and
 * passes taps on to a delegate. The constructor builds the views once; each of the two update
 * methods then sets icon, name, check mark and time line, so a reused row keeps nothing of its
 * former entry. The check box and the button over the rest of the row report through different
 * delegate calls.
 */
#include "storage/FileListCell.h"

#include "api/FileListAnswer.h"
#include "api/records/KivFileListResp.h"
#include "api/records/RecordValue.h"
#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"
#include "transfer/KivLocalFile.h"

#include "shell/widgets/CheckBoxView.h"
#include <QFileInfo>

namespace {

constexpr double kIconSide = 36.0;
constexpr double kTextLeft = 61.0;
constexpr double kCheckBoxSide = 50.0;
constexpr double kCheckBoxFromRight = 45.0;
const QString kBlanks = QStringLiteral("  ");

} // namespace

FileListCell::FileListCell(QWidget* parent)
    : TableViewCell(Style::Default, kReuseIdentifier, parent) {
    const double w = platform::mainScreenSize().width();
    platform::setFrame(this, QRectF(0, 0, w, kRowHeight));
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();

    m_fileIconImg = new platform::ImageView(content);
    m_fileIconImg->setContentMode(platform::ImageView::ContentMode::AspectFill);
    platform::setFrame(m_fileIconImg,
                       QRectF(15, (kRowHeight - kIconSide) / 2, kIconSide, kIconSide));

    // On a 320 point screen this is 210: the texts run from 61 to 271, 4 points short of the check
    // box at 275.
    const double textWidth = w - kTextLeft - kCheckBoxFromRight - 4;
    m_fileNameLbl = new platform::Label(content);
    m_fileNameLbl->setFont(platform::systemFont(15));
    m_fileNameLbl->setTextColor(platform::theme::rowTitleTextColor());
    platform::setFrame(m_fileNameLbl, QRectF(kTextLeft, 9, textWidth, 20));

    m_fileTimeLbl = new platform::Label(content);
    m_fileTimeLbl->setFont(platform::systemFont(12));
    m_fileTimeLbl->setTextColor(platform::theme::secondaryTextColor());
    platform::setFrame(m_fileTimeLbl, QRectF(kTextLeft, 31, textWidth, 16));

    // The tap area lies over the icon and the texts, left of the check box.
    m_btn = new platform::Button(content);
    m_btn->setBackgroundColor(Qt::transparent);
    m_btn->setBackgroundColor(QColor(0, 0, 0, 14), platform::Button::Highlighted);
    // The width ends where the check box begins, so the two tap areas do not overlap. The button
    // is created after the icon and labels because later siblings are stacked on top.
    platform::setFrame(m_btn, QRectF(0, 0, w - kCheckBoxFromRight, kRowHeight));
    connect(m_btn, &platform::Button::touchUpInside, this, [this] { doSelectedInside(); });

    m_checkBox = new CheckBoxView(QRectF(w - kCheckBoxFromRight, 3, kCheckBoxSide, kCheckBoxSide),
                                  false, content);
    m_checkBox->setStateChangedTarget(this, &FileListCell::slectedCell);
}

void FileListCell::updtaeCell(const KivFileListResp& entry) {
    setFileIconWith(entry);
    m_fileNameLbl->setText(nameText(entry));
    setCellIsSel(entry.isSelect);
    m_fileTimeLbl->setText(detailText(entry));
}

// Folder or file is decided by what lies at the full path now, not by a field of the record. A
// path that does not exist counts as a file. The size of a folder is asked for again at each
// update.
void FileListCell::updateDownloadFileTableCell(const KivLocalFile& file) {
    const QString full = file.fullPathInPhone();
    const bool folder = QFileInfo(full).isDir();
    m_fileIconImg->setImage(platform::imageNamed(
        folder ? QStringLiteral("folder.png") : Env::getIconByFilePath(file.fileShortName)));
    const quint64 size = folder ? KivFileUtils::getDirSize(full) : KivFileUtils::getFileSize(full);
    // The short name may hold folders; only its last part is shown, while the icon lookup above
    // gets the whole of it.
    m_fileNameLbl->setText(file.fileShortName.split(u'/').last());
    setCellIsSel(file.isSelect);
    const QDateTime created = KivFileUtils::getCreationDate(full);
    // A reused row must not keep another file's time and size.
    m_fileTimeLbl->setText(created.isValid()
                               ? created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + kBlanks +
                                     KivFileUtils::handFileSizeValue(float(size))
                               : QString());
}

// A cached thumbnail is used only for a picture or video that is not a folder, and only outside
// remote mode. Nothing is fetched on a miss: the row falls back to the icon by name. The cache key
// is the entry's path plus kThumbSuffix, so whatever stores thumbnails must build the same key.
void FileListCell::setFileIconWith(const KivFileListResp& entry) {
    const bool media = Env::isPictureFile(entry) || Env::isVideoFile(entry);
    if (!FileListAnswer::isFolder(entry) && media && !Env::sharedEnv().isRemoteMode()) {
        const QImage thumb =
            platform::ImageCache::shared().imageFromDiskCache(entry.path + kThumbSuffix);
        if (!thumb.isNull()) {
            m_fileIconImg->setImage(thumb);
            // Returning here keeps the general icon from replacing the thumbnail.
            return;
        }
    }
    m_fileIconImg->setImage(platform::imageNamed(iconName(entry)));
}

void FileListCell::setCellIsSel(bool selected) {
    m_checkBox->setChecked(selected);
}

// A folder "/a/docs" with 12 entries reads "docs (12)" and an empty one "docs (0)". A count of -1
// leaves just the name, as for files.
QString FileListCell::nameText(const KivFileListResp& entry) {
    const QString name = entry.path.split(u'/').last();
    if (FileListAnswer::isFolder(entry)) {
        const int count = records::leadingInt(entry.file_number);
        if (count != -1)
            return QStringLiteral("%1 (%2)").arg(name, QString::number(count));
    }
    return name;
}

// Cuts the last three characters, which takes the seconds off a time: "10:20:30" becomes "10:20".
// A text of three characters or fewer is returned whole.
QString FileListCell::timeText(const QString& mtime) {
    return mtime.size() > 3 ? mtime.left(mtime.size() - 3) : mtime;
}

QString FileListCell::detailText(const KivFileListResp& entry) {
    const QString time = timeText(entry.mtime);
    const float size = float(records::leadingDouble(entry.size));
    // Only a folder may go without a size; a file's size text is added whatever its value.
    // Comparing floats for equality works here because -1 is held exactly.
    if (FileListAnswer::isFolder(entry) && size == -1.0f)
        return time;
    const QString sizeText = KivFileUtils::handFileSizeValue(size);
    // Without a time the size stands alone rather than behind two blanks.
    return time.isEmpty() ? sizeText : time + kBlanks + sizeText;
}

QString FileListCell::iconName(const KivFileListResp& entry) {
    // Folders are tested first, so one named "trip.jpg" gets the folder picture and is not looked
    // up by its ending.
    if (FileListAnswer::isFolder(entry))
        return QStringLiteral("folder.png");
    return Env::getIconByFilePath(entry.path);
}

// The delegate is fetched anew at each change and may be null, in which case nothing is reported.
// It receives the cell itself and has to work out the entry from that.
void FileListCell::slectedCell(CheckBoxView*) {
    if (FileListCellDelegate* delegate = m_callBack.get())
        delegate->selectedWithCell(this);
}

// A tap beside the check box reports a press of the row and leaves the check mark as it is; what
// follows is up to the delegate.
void FileListCell::doSelectedInside() {
    if (FileListCellDelegate* delegate = m_callBack.get())
        delegate->fileCellPress(this);
}

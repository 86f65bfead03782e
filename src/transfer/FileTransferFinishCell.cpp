/*
 * Builds one set of subviews in the constructor and refills it for each entry, so a reused row can
 * serve uploads and downloads alike. The upload fill shows the time line above the path line; the
 * download fill hides the time label and moves the path label up to carry the size line. Each fill
 * therefore sets again the visibility, frame and text that the other may have changed. Touches
 * reach the delegate through slectedCell(), while a fill sets the check box through
 * setCellIsSel().
 */
#include "transfer/FileTransferFinishCell.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "platform/ui/Images.h"
#include "platform/ui/Theme.h"

namespace {

constexpr double kIconSide = 28.0;
constexpr double kTextLeft = 66.0;
// Second and third lines of a row: an upload shows both, a download only
// the second.
constexpr double kLine2Y = 23.0;
constexpr double kLine3Y = 36.0;
constexpr double kLineHeight = 13.0;

} // namespace

FileTransferFinishCell::FileTransferFinishCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent) {
    const double w = platform::mainScreenSize().width();
    platform::setFrame(this, QRectF(0, 0, w, kRowHeight));
    QWidget* content = contentView();
    // Leaves 12 points free at the right edge: a screen 320 wide gives 320 - 66 - 12 = 242.
    const double textWidth = w - kTextLeft - 12;

    m_fileIconImg = new platform::ImageView(content);
    m_fileIconImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(m_fileIconImg, QRectF(33, 8, kIconSide, kIconSide));

    m_fileNameLbl = new platform::Label(content);
    m_fileNameLbl->setFont(platform::systemFont(14));
    m_fileNameLbl->setTextColor(platform::theme::rowTitleTextColor());
    platform::setFrame(m_fileNameLbl, QRectF(kTextLeft, 5, textWidth, 18));

    m_fileTimeLbl = new platform::Label(content);
    m_fileTimeLbl->setFont(platform::systemFont(11));
    m_fileTimeLbl->setTextColor(platform::theme::secondaryTextColor());
    platform::setFrame(m_fileTimeLbl, QRectF(kTextLeft, kLine2Y, textWidth, kLineHeight));

    m_filePathLbl = new platform::Label(content);
    m_filePathLbl->setFont(platform::systemFont(11));
    m_filePathLbl->setTextColor(platform::theme::secondaryTextColor());
    platform::setFrame(m_filePathLbl, QRectF(kTextLeft, kLine3Y, textWidth, kLineHeight));

    m_checkBox = new CheckBoxView(QRectF(-4, 6, 40, 40), false, content);
    m_checkBox->setStateChangedTarget(this, &FileTransferFinishCell::slectedCell);
}

// The size passes through float, exact for whole numbers up to 16777216 and rounded above, so the
// text is for display only.
QString FileTransferFinishCell::sizeLine(const KivLocalFile& file) {
    return file.startTime + QStringLiteral("  ") +
           KivFileUtils::handFileSizeValue(float(file.fileSize));
}

void FileTransferFinishCell::updateTransferFileCell(const KivLocalFile& file) {
    setIcon(file.isDir, file.fileShortName);
    m_fileNameLbl->setText(KivFileUtils::getFileName(file.fileRouterPath));
    m_fileTimeLbl->setText(sizeLine(file));
    platform::setHidden(m_fileTimeLbl, false);
    const double w = platform::frame(m_filePathLbl).width();
    // Puts the label back on the third line, as a download fill may have left it at 27.
    platform::setFrame(m_filePathLbl, QRectF(kTextLeft, kLine3Y, w, kLineHeight));
    // A null path leaves the line blank instead of showing a bare "path:".
    m_filePathLbl->setText(file.fileRouterPath.isNull()
                               ? QString()
                               : QStringLiteral("path:") +
                                     KivFileUtils::makeShortFilePath(file.fileRouterPath, false));
    setCellIsSel(file.isSelect);
}

void FileTransferFinishCell::updateDownloadFileTableCell(const KivLocalFile& file) {
    setIcon(file.isDir, file.fullPathInPhone());
    m_fileNameLbl->setText(KivFileUtils::getFileName(file.fileRouterPath));
    // The size line takes the time label's place, which a reused upload row
    // must not keep showing.
    platform::setHidden(m_fileTimeLbl, true);
    const double w = platform::frame(m_filePathLbl).width();
    platform::setFrame(m_filePathLbl, QRectF(kTextLeft, kLine2Y + 4, w, kLineHeight));
    m_filePathLbl->setText(sizeLine(file));
    setCellIsSel(file.isSelect);
}

// Only an isDir of 1 gives the folder picture; for other values the path's file name decides, so a
// short name serves as well as a full path.
void FileTransferFinishCell::setIcon(int isDir, const QString& path) {
    m_iconName = isDir == 1 ? QStringLiteral("folder.png") : Env::getIconByFilePath(path);
    m_fileIconImg->setImage(platform::imageNamed(m_iconName));
}

void FileTransferFinishCell::setCellIsSel(bool selected) {
    m_checkBox->setChecked(selected);
}

void FileTransferFinishCell::slectedCell(CheckBoxView*) {
    if (FileTransferFinishCellDelegate* delegate = m_callBack.get())
        delegate->selectedWithCell(this);
}

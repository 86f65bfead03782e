/*
 * Builds one row of the transfer list and fills it from an upload or a download record. The
 * constructor creates the child views once, at frames worked out from the screen width; both
 * update methods then reduce their record to the same plain values and hand them to one shared
 * fill step, so the two directions differ only in what they pass. Filling sets the texts first and
 * lays out the status line afterwards, because that layout measures the texts. Taps on the button
 * and the checkbox change no record here: they go to the delegate, with the cell itself as
 * argument.
 */
#include "transfer/FileTransferCell.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "transfer/TransferListRules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kIconSide = 28.0;
constexpr double kButtonSide = 40.0;
// The starting size only: layoutStatusLine may go down to 9 when the state and the amount do not
// fit side by side.
constexpr double kStatusSize = 10.5;

} // namespace

FileTransferCell::FileTransferCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent) {
    const double w = platform::mainScreenSize().width();
    platform::setFrame(this, QRectF(0, 0, w, kRowHeight));
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    // The name label's width comes out as w - kBarSpare, since the kBarX added here is subtracted
    // again in its frame.
    const double textRight = w - TransferListRules::kBarSpare + TransferListRules::kBarX;

    m_fileIconImg = new platform::ImageView(content);
    m_fileIconImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(m_fileIconImg, QRectF(33, 8, kIconSide, kIconSide));

    m_fileNameLbl = new platform::Label(content);
    m_fileNameLbl->setFont(platform::systemFont(14));
    m_fileNameLbl->setTextColor(platform::theme::rowTitleTextColor());
    platform::setFrame(m_fileNameLbl, QRectF(TransferListRules::kBarX, 5,
                                             textRight - TransferListRules::kBarX, 18));

    // The state and the amount share the second line; the amount runs up to
    // the button, past the bar's end.
    constexpr double kStateWidth = 62.0;
    m_fileStatusLbl = new platform::Label(content);
    m_fileStatusLbl->setFont(platform::systemFont(kStatusSize));
    m_fileStatusLbl->setTextColor(platform::theme::secondaryTextColor());
    platform::setFrame(m_fileStatusLbl, QRectF(TransferListRules::kBarX, 23, kStateWidth, 15));

    m_fileStatusValueLbl = new platform::Label(content);
    m_fileStatusValueLbl->setFont(platform::systemFont(kStatusSize));
    m_fileStatusValueLbl->setTextColor(platform::theme::secondaryTextColor());
    m_fileStatusValueLbl->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const double valueLeft = TransferListRules::kBarX + kStateWidth;
    // Right margin 6, the button's 40 and a gap of 2: on a screen 375 wide the amount ends at 327
    // and the button starts at 329. layoutStatusLine repeats this sum, so both must change
    // together.
    const double valueRight = w - 6 - kButtonSide - 2;
    platform::setFrame(m_fileStatusValueLbl, QRectF(valueLeft, 23, valueRight - valueLeft, 15));

    m_statusBtn = new platform::Button(content);
    m_statusBtn->setBackgroundColor(Qt::transparent);
    platform::setFrame(m_statusBtn, QRectF(w - 6 - kButtonSide, (kRowHeight - kButtonSide) / 2,
                                           kButtonSide, kButtonSide));
    // With the cell as context object, Qt drops the connection when the cell is destroyed, so the
    // lambda cannot run on a dead cell.
    connect(m_statusBtn, &platform::Button::touchUpInside, this,
            [this] { startAndStopBtnPress(m_statusBtn); });

    m_checkBox = new CheckBoxView(QRectF(-4, 6, 40, 40), false, content);
    m_checkBox->setStateChangedTarget(this, &FileTransferCell::slectedCell);

    m_fileProgressView = new platform::View(content);
    m_fileProgressView->setBackgroundColor(QColor(0, 167, 60));
    // An empty frame keeps the bar out of sight until fill gives it a width.
    platform::setFrame(m_fileProgressView, QRectF());
}

void FileTransferCell::updateUploadCell(const KivFileUploadRecord& record) {
    const auto f = record.values();
    // The icon is chosen from the path on the phone, while the name shown comes from the router
    // path.
    fill(f.fileStatus, true, record.fullPathInPhone(), f.isDir, f.pathInRouter, f.uploadedSize,
         f.fileSize, f.isSelect);
}

void FileTransferCell::updateDownloadCell(const KivFileDownloadRecord& record) {
    const auto f = record.values();
    // The amount moved is the sum of both counters, so 3000 and 500 show as 3500 in the text and
    // in the bar alike.
    fill(f.fileStatus, false, f.pathInRouter, f.isDir, f.pathInRouter,
         f.downloadedSize + f.downloadingFileOffset, f.fileSize, f.isSelect);
}

void FileTransferCell::fill(int fileStatus, bool upload, const QString& iconPath, int isDir,
                            const QString& pathInRouter, quint64 moved, quint64 fileSize,
                            bool isSelect) {
    setFileIconWith(iconPath, isDir);
    m_fileNameLbl->setText(KivFileUtils::getFileName(pathInRouter));
    // A status without a look leaves the state word, button image and bar colour as they were;
    // everything below is still filled.
    if (const auto look = TransferListRules::rowLook(fileStatus, upload)) {
        m_fileStatusLbl->setText(platform::localized(look->textKey));
        m_statusButtonImage = look->buttonImage;
        m_statusBtn->setImage(platform::imageNamed(look->buttonImage));
        m_fileProgressView->setBackgroundColor(look->barColor);
    }
    const double w = platform::mainScreenSize().width();
    const double ratio = TransferListRules::ratio(moved, fileSize);
    platform::setFrame(m_fileProgressView,
                       QRectF(TransferListRules::kBarX, TransferListRules::kBarY,
                              TransferListRules::barWidth(ratio, w),
                              TransferListRules::kBarHeight));
    m_fileStatusValueLbl->setText(TransferListRules::amountText(moved, fileSize));
    // Must follow both setText calls, as the widths are measured from the labels' current texts.
    layoutStatusLine(w);
    setCellIsSel(isSelect);
}

void FileTransferCell::layoutStatusLine(double screenWidth) {
    // The amount shows whole up to the button. A state word longer than the
    // usual column ("Downloading") widens it as far as the amount leaves room;
    // where both do not fit, the line takes a smaller size before anything is
    // cut.
    constexpr double kMinStateWidth = 62.0;
    constexpr double kMaxStateWidth = 90.0;
    constexpr int kSmallestStatusSize = 9;
    constexpr double kGap = 2.0;
    // Rounded up, so that a text 40.2 wide gets 41 and does not lose its last fraction.
    const auto width = [](const platform::Label* label, const QFont& font) {
        return std::ceil(platform::Label::textSize(label->text(), font).width());
    };
    const double valueRight = screenWidth - 6 - kButtonSide - 2;
    const double lineWidth = valueRight - TransferListRules::kBarX;
    // Both labels share one font, and it is settled before any width is taken, since the widths
    // below depend on it.
    const QFont font = platform::Label::fittingFontSideBySide(
        {m_fileStatusLbl->text(), m_fileStatusValueLbl->text()}, platform::systemFont(kStatusSize),
        kSmallestStatusSize, lineWidth, kGap);
    m_fileStatusLbl->setFont(font);
    m_fileStatusValueLbl->setFont(font);
    // Stops at 0 when the amount alone fills the line, which keeps the state's width from going
    // negative.
    const double room = std::max(0.0, lineWidth - width(m_fileStatusValueLbl, font) - kGap);
    // A word 50 wide gives 56 and is raised to 62, one of 80 gives 86, one of 100 gives 106 and is
    // cut to 90. The room left by the amount is applied last and wins even over the minimum: with
    // room 70, the 86 becomes 70.
    const double stateWidth = std::min(
        std::clamp(width(m_fileStatusLbl, font) + 6, kMinStateWidth, kMaxStateWidth), room);
    platform::setFrame(m_fileStatusLbl, QRectF(TransferListRules::kBarX, 23, stateWidth, 15));
    const double valueLeft = TransferListRules::kBarX + stateWidth;
    platform::setFrame(m_fileStatusValueLbl, QRectF(valueLeft, 23, valueRight - valueLeft, 15));
}

void FileTransferCell::setFileIconWith(const QString& path, int isDir) {
    // Only the value 1 means a folder; any other value takes the icon chosen by the path.
    m_iconName = isDir == 1 ? QStringLiteral("folder.png") : Env::getIconByFilePath(path);
    m_fileIconImg->setImage(platform::imageNamed(m_iconName));
}

void FileTransferCell::setCellIsSel(bool selected) {
    m_checkBox->setChecked(selected);
}

void FileTransferCell::startAndStopBtnPress(platform::Button*) {
    // Without a delegate the tap does nothing.
    if (FileTransferCellDelegate* delegate = m_callBack.get())
        delegate->startAndStopButtonPressOnFileTransferCell(this);
}

void FileTransferCell::slectedCell(CheckBoxView*) {
    if (FileTransferCellDelegate* delegate = m_callBack.get())
        delegate->selectedWithFileTransferCell(this);
}

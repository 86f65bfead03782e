/*
 * Lays out one fixed-height video row as wide as the main screen: thumbnail, two labels and a
 * check box, placed by absolute frames. The setters fill in the texts, the picture and the check
 * state, and a touch on the check box runs through setVideoCellIsUpload to the delegate. The row
 * passes only itself, since it holds no reference to the video it shows.
 */
#include "backup/KivUploadVideoTableCell.h"

#include "core/CFormat.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"

namespace {

constexpr double kThumbSide = 74.0;
// The text column starts at 10 + 74 + 12 = 96: left margin, thumbnail, gap.
constexpr double kTextLeft = 10 + kThumbSide + 12;

} // namespace

KivUploadVideoTableCell::KivUploadVideoTableCell(QWidget* parent)
    : TableViewCell(Style::Default, kReuseIdentifier, parent) {
    // The width is read once, and nothing in this class moves the frames below if it changes
    // later.
    const double screenWidth = platform::mainScreenSize().width();
    platform::setSize(this, QSizeF(screenWidth, kRowHeight));
    setBackgroundColor(Qt::white);
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();

    m_videoThumbImg = new platform::ImageView(content);
    m_videoThumbImg->setContentMode(platform::ImageView::ContentMode::AspectFill);
    platform::setFrame(m_videoThumbImg,
                       QRectF(10, (kRowHeight - kThumbSide) / 2, kThumbSide, kThumbSide));

    // The 55 has to match checkBoxFrame, so that the labels end where the check box begins: a 375
    // wide screen leaves 375 - 55 - 96 = 224.
    const double textWidth = screenWidth - 55 - kTextLeft;
    m_cellTitleLbl = new platform::Label(content);
    m_cellTitleLbl->setFont(platform::systemFont(16));
    platform::setFrame(m_cellTitleLbl, QRectF(kTextLeft, 24, textWidth, 22));
    m_videoSizeLbl = new platform::Label(content);
    m_videoSizeLbl->setFont(platform::systemFont(13));
    m_videoSizeLbl->setTextColor(platform::theme::secondaryTextColor());
    platform::setFrame(m_videoSizeLbl, QRectF(kTextLeft, 50, textWidth, 18));

    m_checkBox = new CheckBoxView(checkBoxFrame(screenWidth), false, content);
    m_checkBox->setStateChangedTarget(this, [this](CheckBoxView*) { setVideoCellIsUpload(); });
}

QRectF KivUploadVideoTableCell::checkBoxFrame(double screenWidth) {
    return QRectF(screenWidth - 55, 22, 50, 50);
}

QString KivUploadVideoTableCell::sizeText(quint64 bytes) {
    // The integer divisions cut before the conversion, so "%.0f" has nothing left to round:
    // 1572864 bytes (1.5 MiB) read "1MB", and anything under 1 MiB reads "0MB".
    return core::cformat("%.0fMB", double(bytes / 1024 / 1024));
}

void KivUploadVideoTableCell::setCellTitleLblText(const QString& text) {
    m_cellTitleLbl->setText(text);
}

void KivUploadVideoTableCell::setVideoSizeLblText(const QString& text) {
    m_videoSizeLbl->setText(platform::localized(QStringLiteral("file_info_size")) +
                            QStringLiteral(" : ") + text);
}

void KivUploadVideoTableCell::setVideoOfThumbImg(const QImage& image) {
    m_videoThumbImg->setImage(image);
}

void KivUploadVideoTableCell::setCellIsSel(bool selected) {
    m_checkBox->setChecked(selected);
}

void KivUploadVideoTableCell::setVideoCellIsUpload() {
    if (KivUploadVideoTableCellDelegate* callBack = m_cellCallBack.get())
        callBack->KivUploadVideoTableCellSelect(this);
}

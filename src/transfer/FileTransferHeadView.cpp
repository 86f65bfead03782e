/*
 * Draws a section's header and passes its taps on: the button runs onArrowBtnTouchUpInside(),
 * which sets the arrow's picture and then calls the delegate. The title label has no field of its
 * own; setter and getter both find it by kTitleTag.
 */
#include "transfer/FileTransferHeadView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

FileTransferHeadView::FileTransferHeadView(const QRectF& frame, QWidget* parent)
    : View(frame, parent) {
    const double w = platform::mainScreenSize().width();
    setBackgroundColor(Qt::white);

    auto* separator = new platform::ImageView(platform::imageNamed("splite_line.png"), this);
    platform::setFrame(separator, QRectF(8, 39, w - 16, 0.5));

    auto* title = new platform::Label(this);
    platform::setFrame(title, QRectF(11, 11, 200, 17));
    title->setFont(platform::systemFont(14));
    title->setTextColor(Qt::black);
    title->setNumberOfLines(0);
    platform::setTag(title, kTitleTag);

    m_arrowRightImg = new platform::ImageView(this);
    platform::setFrame(m_arrowRightImg, QRectF(w - 30, 12, 15, 15));
    setArrowImage(QStringLiteral("terminal_turn_down.png"));

    // Made last so that it lies above the title and the arrow and takes the taps meant for either.
    auto* button = new platform::Button(this);
    button->setBackgroundColor(Qt::transparent);
    platform::setFrame(button, QRectF(0, 0, w, kHeight));
    connect(button, &platform::Button::touchUpInside, this, [this] { onArrowBtnTouchUpInside(); });
}

FileTransferHeadView::~FileTransferHeadView() {
    m_callback = nullptr;
}

void FileTransferHeadView::setNameLblText(const QString& text) {
    if (auto* title = qobject_cast<platform::Label*>(platform::viewWithTag(this, kTitleTag)))
        title->setText(text);
}

QString FileTransferHeadView::nameLblText() const {
    auto* title = qobject_cast<platform::Label*>(
        platform::viewWithTag(const_cast<FileTransferHeadView*>(this), kTitleTag));
    return title ? title->text() : QString();
}

void FileTransferHeadView::onArrowBtnTouchUpInside() {
    // The picture follows m_open as it stands before the delegate runs, so a setOpen() made there
    // shows only at the next tap.
    setArrowImage(m_open ? QStringLiteral("terminal_turn_up.png")
                         : QStringLiteral("terminal_turn_down.png"));
    if (FileTransferHeadViewDelegate* delegate = m_callback.get())
        delegate->onFileTransferHeadViewArrowBtnClick(this);
}

void FileTransferHeadView::setArrowImage(const QString& name) {
    m_arrowImageName = name;
    // The arrow can be replaced or destroyed from outside; the name is recorded even then.
    if (m_arrowRightImg)
        m_arrowRightImg->setImage(platform::imageNamed(name));
}

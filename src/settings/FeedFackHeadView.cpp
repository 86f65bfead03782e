/*
 * Lays out a one-line header once, in the constructor, from the main screen's width rather than
 * the frame passed in, and puts a button over all of it to take the touches. Touch down tints the
 * background; each of the other three connected signals turns it white and then passes the header
 * to the callback, if one is set. The open flag is not touched here.
 */
#include "settings/FeedFackHeadView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"

namespace {} // namespace

FeedFackHeadView::FeedFackHeadView(const QRectF& frame, QWidget* parent)
    : View(frame, parent) {
    const double w = platform::mainScreenSize().width();
    setBackgroundColor(Qt::white);

    auto* line =
        new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line.png")), this);
    platform::setFrame(line, QRectF(5, 45, w - 10, 0.5));

    m_logImgView = new platform::ImageView(this);
    m_logImgView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    const QRectF icon(13, 10, 26, 26);
    platform::setFrame(m_logImgView, icon);

    auto* name = new platform::Label(this);
    name->setFont(platform::systemFont(14));
    name->setTextColor(Qt::black);
    name->setNumberOfLines(0);
    platform::setTag(name, kNameTag);
    // QRectF::right() is x plus width, so the icon ends at 39 and the name starts at 49.
    platform::setFrame(name, QRectF(icon.right() + 10, 13, 150, 16));

    m_arrowRightImg = new platform::ImageView(
        platform::imageNamed(QStringLiteral("settint_user_faceback_7.png")), this);
    platform::setFrame(m_arrowRightImg, QRectF(w - 16 - 12, 14, 8, 16));

    // Created last so that it stacks above its siblings; a view added after it would cover part of
    // the touch area.
    m_button = new platform::Button(this);
    platform::setFrame(m_button, QRectF(0, 0, w, kHeight));
    connect(m_button, &platform::Button::touchDown, this, [this] { doSelectedOutside(); });
    for (auto signal : {&platform::Button::touchUpInside, &platform::Button::touchDragExit,
                        &platform::Button::touchCancel})
        connect(m_button, signal, this, [this] { doSelectedInside(); });
}

FeedFackHeadView::~FeedFackHeadView() {
    m_callback = nullptr;
}

void FeedFackHeadView::setNameLblText(const QString& text) {
    // The label has no field and is found by its tag. Without a match the setter does nothing and
    // the getter returns a null string.
    if (auto* name = qobject_cast<platform::Label*>(platform::viewWithTag(this, kNameTag)))
        name->setText(text);
}

QString FeedFackHeadView::nameLblText() const {
    auto* name = qobject_cast<platform::Label*>(
        platform::viewWithTag(const_cast<FeedFackHeadView*>(this), kNameTag));
    return name ? name->text() : QString();
}

void FeedFackHeadView::doSelectedOutside() {
    setBackgroundColor(platform::theme::barColor());
}

void FeedFackHeadView::doSelectedInside() {
    setBackgroundColor(Qt::white);
    if (FeedFackHeadViewDelegate* callback = m_callback.get())
        callback->selectedWith(this);
}

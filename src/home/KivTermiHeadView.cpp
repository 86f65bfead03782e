/*
 * Lays out a device's section header from the main screen's width and turns its touches into
 * delegate calls. The constructor places the pictures, two buttons and three tagged labels, and
 * the setters later reach the labels by tag. A press on the left button colours the whole header;
 * a release, an exit or a cancel puts white back, with or without a report to the delegate.
 */
#include "home/KivTermiHeadView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"

namespace {

platform::ImageView* picture(QWidget* parent, const QRectF& frame, const char* name) {
    auto* view = new platform::ImageView(parent);
    // A null name leaves the view without a picture, as for the logo.
    if (name)
        view->setImage(platform::imageNamed(QLatin1String(name)));
    platform::setFrame(view, frame);
    return view;
}

// The member label(int) hides this function inside the class, so the constructor has to call it as
// ::label.
platform::Label* label(QWidget* parent, const QRectF& frame, int tag, double size,
                       const QColor& color) {
    platform::Label* label = platform::makeLabel(parent, platform::systemFont(size), color);
    platform::setTag(label, tag);
    platform::setFrame(label, frame);
    return label;
}

} // namespace

KivTermiHeadView::KivTermiHeadView(const QRectF& frame, QWidget* parent)
    : View(frame, parent) {
    const double w = platform::mainScreenSize().width();
    const double s = double(float(0.16 * w));
    const double a = 0.9 * w;
    // Positions run back from the arrow at a, and the speed label ends 5 before it. With w = 375,
    // s is 60, a is 337.5 and u is 250.5, so the speed label covers 272.5 to 332.5 and the name 67
    // to 240.5.
    const double u = a - s - 27;
    setBackgroundColor(Qt::white);

    picture(this, QRectF(0, 54, w, 0.5), "splite_line");
    logImgView = picture(this, QRectF(6, 15, 51, 24), nullptr);
    mineImgView = picture(this, QRectF(42, 30, 20, 20), "mine");
    platform::setHidden(mineImgView, true);

    m_select = new platform::Button(this);
    platform::setFrame(m_select, QRectF(0, 0, w - 55, kHeight));
    connect(m_select, &platform::Button::touchDown, this, [this] { doSelectedOutside(); });
    connect(m_select, &platform::Button::touchUpInside, this, [this] { doSelectedInside(); });
    connect(m_select, &platform::Button::touchDragExit, this, [this] { doSelectedInside(); });
    // A touch the list takes over for scrolling (or one lifted elsewhere)
    // selects nothing, but must not leave the pressed colour behind.
    for (auto ended : {&platform::Button::touchCancel, &platform::Button::touchUpOutside})
        connect(m_select, ended, this, [this] { setBackgroundColor(Qt::white); });

    arrowRightImg = picture(this, QRectF(a, 15, 20, 20), "terminal_turn_right");
    m_arrow = new platform::Button(this);
    platform::setTag(m_arrow, kArrowTag);
    // With w = 375 this starts at 319.5 while the select button ends at 320. Being created later,
    // it lies on top where the two overlap.
    platform::setFrame(m_arrow, QRectF(a - 18, 0, w - a + 18, kHeight));
    connect(m_arrow, &platform::Button::touchUpInside, this, [this] { onArrowBtnTouchUpInside(); });

    const QColor grey = platform::theme::captionTextColor();
    picture(this, QRectF(u, 8, 17, 17), "terminal_up");
    ::label(this, QRectF(u + 22, 10, s, 12), kUpTag, 10, grey)->setNumberOfLines(0);
    picture(this, QRectF(u, 29, 17, 17), "terminal_down");
    ::label(this, QRectF(u + 22, 31, s, 12), kDownTag, 10, grey)->setNumberOfLines(0);
    // One line cut at the end: a long name must not run into the speeds.
    ::label(this, QRectF(67, 20, u - 77, 15), kNameTag, 12, Qt::black);
}

// Gives null when no label carries the tag. The setters use the result directly, so their tags
// must match those the constructor gives out.
platform::Label* KivTermiHeadView::label(int tag) const {
    return qobject_cast<platform::Label*>(
        platform::viewWithTag(const_cast<KivTermiHeadView*>(this), tag));
}

void KivTermiHeadView::setNameLblText(const QString& text) {
    label(kNameTag)->setText(text);
}

void KivTermiHeadView::setUpValueLblText(const QString& text) {
    label(kUpTag)->setText(text);
}

void KivTermiHeadView::setDownValueLblText(const QString& text) {
    label(kDownTag)->setText(text);
}

void KivTermiHeadView::doSelectedOutside() {
    setBackgroundColor(platform::theme::barColor());
}

// White comes back before the delegate is told, so the pressed colour goes even when callback is
// null.
void KivTermiHeadView::doSelectedInside() {
    setBackgroundColor(Qt::white);
    if (callback)
        callback->selectedWith(this);
}

void KivTermiHeadView::onArrowBtnTouchUpInside() {
    if (callback)
        callback->onArrowBtnClick(this);
}

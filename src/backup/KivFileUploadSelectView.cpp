/*
 * Builds the sheet once, in the constructor, from the rectangles that layout() derives from the
 * frame's size. A choice travels as a tag: kChoices gives it to a button, and onButtonClick reads
 * it back to pick the delegate's method. Both click handlers end by taking the sheet off its
 * parent view.
 */
#include "backup/KivFileUploadSelectView.h"

#include "core/XolUtils.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"

#include <cmath>

namespace {

struct Choice {
    int tag;
    const char* image;
    const char* title;
};

// The order is the row's order from left to right: entry i uses buttons[i] and labels[i] of the
// geometry. A fourth choice would also need larger arrays there, another x position and a higher
// loop bound.
const Choice kChoices[3] = {
    {KivFileUploadSelectView::kAlbumTag, "file_upload_album.png", "Album"},
    {KivFileUploadSelectView::kVideoTag, "file_upload_video.png", "Video"},
    {KivFileUploadSelectView::kOtherTag, "file_uoload_other.png", "Other"},
};

} // namespace

KivFileUploadSelectView::Geometry KivFileUploadSelectView::layout(double w, double h) {
    Geometry out;
    // For w = 375, g is (375 - 162) / 6 = 35.5, and the buttons start at 35.5, 166.5 and 297.5.
    // The last ends at 351.5, which leaves 23.5 on the right.
    const double g = (w - 3 * kButtonSide) / 6;
    out.g = g;
    out.panel = QRectF(0, h - kPanelHeight, w, kPanelHeight);
    out.title = QRectF((w - 150) / 2, 12, 150, 18);
    const double xs[3] = {g, 3 * g + 60, 5 * g + 120};
    for (int i = 0; i < 3; ++i) {
        out.buttons[i] = QRectF(xs[i], 48, kButtonSide, kButtonSide);
        // The 40 point label is centred under the 54 point button, hence the 7 on each side. It
        // spans 110 to 124 in the panel.
        out.labels[i] = QRectF(xs[i] + 7, 48 + kButtonSide + 8, 40, 14);
    }
    // Measured from the labels' bottom: 124 + 21 puts Cancel at 145 to 185, which leaves 25 points
    // of the 210 point panel below it.
    out.cancel = QRectF(g, out.labels[2].bottom() + 21, w - 2 * g, 40);
    return out;
}

KivFileUploadSelectView::KivFileUploadSelectView(const QRectF& frame, QWidget* parent)
    : View(frame, parent) {
    const double w = frame.width();
    const double h = frame.height();
    const Geometry geometry = layout(w, h);
    setBackgroundColor(Qt::transparent);

    auto* dim = new platform::View(QRectF(0, 0, w, h), this);
    dim->setBackgroundColor(QColor(0, 0, 0, int(0.3 * 255)));

    // Covers the whole sheet and is created before the panel, so it gets the taps that land on the
    // dimmed area.
    auto* bgButton = new platform::Button(dim);
    bgButton->setAdjustsImageWhenHighlighted(false);
    platform::setFrame(bgButton, QRectF(0, 0, w, h));
    connect(bgButton, &platform::Button::touchUpInside, this, [this] { onBgButtonClick(); });

    // Above the background button, so that a tap on an empty part of the
    // panel stays with the panel.
    auto* panel = new platform::View(geometry.panel, dim);
    panel->setBackgroundColor(XolUtils::getColor(QStringLiteral("e6e6e6")));

    auto* title =
        platform::makeLabel(platform::localized(QStringLiteral("file_upload_file_type")), panel,
                            platform::systemFont(16), Qt::black, Qt::AlignHCenter, 0);
    // The row is 18 points high, less than a Chinese line at this size: the
    // label grows about the row's middle so that no text is cut.
    QRectF titleFrame = geometry.title;
    const double needed = title->sizeThatFits(QSizeF(titleFrame.width(), 0)).height();
    if (needed > titleFrame.height()) {
        // The middle must be read before the height changes. With the row at 12 to 30 the middle
        // is 21; a needed height of 23 gives 21 - 11.5 = 9.5, floored to 9, so the label spans 9
        // to 32.
        const double middle = titleFrame.center().y();
        titleFrame.setHeight(needed);
        titleFrame.moveTop(std::floor(middle - needed / 2));
    }
    platform::setFrame(title, titleFrame);

    for (int i = 0; i < 3; ++i) {
        auto* button = new platform::Button(panel);
        button->setBackgroundImage(platform::imageNamed(QLatin1String(kChoices[i].image)));
        button->setAdjustsImageWhenHighlighted(false);
        // The tag is all that tells the three buttons apart, as they share one handler.
        platform::setTag(button, kChoices[i].tag);
        platform::setFrame(button, geometry.buttons[i]);
        connect(button, &platform::Button::touchUpInside, this,
                [this, button] { onButtonClick(button); });
        auto* label =
            platform::makeLabel(platform::localized(QLatin1String(kChoices[i].title)), panel,
                                platform::systemFont(12), Qt::black, Qt::AlignHCenter, 0);
        platform::setFrame(label, geometry.labels[i]);
    }

    auto* cancel = new platform::Button(panel);
    cancel->setTitle(platform::localized(QStringLiteral("Cancel")));
    cancel->setTitleColor(Qt::white);
    cancel->setTitleFont(platform::systemFont(16));
    cancel->setBackgroundImage(platform::imageNamed(QStringLiteral("file_upload_cancel.png")));
    cancel->setAdjustsImageWhenHighlighted(false);
    platform::setFrame(cancel, geometry.cancel);
    connect(cancel, &platform::Button::touchUpInside, this, [this] { onBgButtonClick(); });
}

// The sheet goes away even without a delegate, a sender or a known tag; only the report is left
// out then. The delegate is called first and this object is used afterwards, so a delegate must
// not delete the sheet during its call.
void KivFileUploadSelectView::onButtonClick(platform::Button* sender) {
    KivFileUploadSelectViewDelegate* delegate = m_delegate.get();
    if (delegate && sender) {
        switch (platform::tag(sender)) {
        case kAlbumTag:
            delegate->KivFileUploadSelectViewPhotoDidSelect();
            break;
        case kVideoTag:
            delegate->KivFileUploadSelectViewVideoDidSelect();
            break;
        case kOtherTag:
            delegate->KivFileUploadSelectViewOtherDidSelect();
            break;
        default:
            break;
        }
    }
    platform::removeFromSuperview(this);
}

void KivFileUploadSelectView::onBgButtonClick() {
    platform::removeFromSuperview(this);
}

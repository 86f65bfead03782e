/*
 * Puts the icon and its mark on the screen's root view, and fits an app name into the space beside
 * them.
 */
#include "routerapps/AppDetailHeader.h"

#include "platform/ui/Images.h"
#include "platform/ui/View.h"

#include <algorithm>

AppDetailHeader::AppDetailHeader(QObject* context, const QString& title, std::function<void()> back)
    : m_screen(context, std::move(back), title) {
    m_icon = new platform::ImageView(root());
    platform::setFrame(m_icon, QRectF(kInset, kTop, kIconSide, kIconSide));
    m_newMark = new platform::ImageView(platform::imageNamed("app_new_mark"), root());
    // The icon spans 15 to 75 and the mark 61 to 79, so the mark sticks out 4 beyond the icon's
    // right edge and 4 above its top.
    platform::setFrame(m_newMark, QRectF(kInset + kIconSide - 14, kTop - 4, 18, 18));
}

void AppDetailHeader::placeName(platform::Label* name, double top, double right) {
    constexpr double kNameSize = 15.0;
    constexpr int kSmallestNameSize = 12;
    // The name's text must be set before this call, since the font is fitted to it. With `right`
    // at 305 the room is 305 - 88 = 217; a `right` before the text's start gives 0, not a negative
    // width.
    const double room = std::max(0.0, right - kTextLeft);
    name->setFont(platform::Label::fittingFont(name->text(), platform::boldSystemFont(kNameSize),
                                               kSmallestNameSize, room));
    platform::setFrame(name, QRectF(kTextLeft, top, room, 24));
}

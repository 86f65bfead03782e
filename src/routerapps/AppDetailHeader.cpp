#include "routerapps/AppDetailHeader.h"

#include "platform/ui/Images.h"

AppDetailHeader::AppDetailHeader(QObject* context, const QString& title, std::function<void()> back)
    : m_screen(context, std::move(back), title) {
    m_icon = new platform::ImageView(root());
    platform::setFrame(m_icon, QRectF(kInset, kTop, kIconSide, kIconSide));
    m_newMark = new platform::ImageView(platform::imageNamed("app_new_mark"), root());
    platform::setFrame(m_newMark, QRectF(kInset + kIconSide - 14, kTop - 4, 18, 18));
}

/*
 * Builds a blocked device's row once in the constructor: a separator, a logo view, a restore
 * button at the right, and the name and MAC labels between them. The page fills the labels and the
 * logo through the public pointers whenever it hands out the row. A tap on the button goes to
 * callback with the cell itself, so the page can read the MAC from it.
 */
#include "home/KivTerminalBlackListCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"

KivTerminalBlackListCell::KivTerminalBlackListCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
    const double w = platform::mainScreenSize().width();
    auto* line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")), this);
    platform::setFrame(line, QRectF(0, 54, w, 0.5));
    logImgView = new platform::ImageView(this);
    platform::setFrame(logImgView, QRectF(6, 15, 51, 24));

    const double b = double(float(0.205 * w));
    m_restore = new platform::Button(platform::Button::Type::System, this);
    platform::setFrame(m_restore, QRectF(w - b - 12, 12, b, 30));
    m_restore->setTitle(platform::localized(QStringLiteral("termianl_recovery")));
    m_restore->setTitleColor(platform::rgb(63, 63, 63));
    m_restore->setBackgroundColor(platform::rgb(250, 250, 250));
    m_restore->setBorder(1.5, platform::rgb(209, 209, 209));
    m_restore->setTitleFont(platform::systemFont(12));
    connect(m_restore, &platform::Button::touchUpInside, this, [this] { recoveryTerminalBtn(); });

    const double left = 6 + 51;
    // The labels end 10 before the button, so its frame has to be set first. With w = 375, b is
    // 76.875, x is 286.125 and both labels run from 67 to 276.125.
    const double x = platform::frame(m_restore).x();
    nameLbl = new platform::Label(this);
    nameLbl->setFont(platform::systemFont(12));
    nameLbl->setTextColor(Qt::black);
    platform::setFrame(nameLbl, QRectF(left + 10, 10, x - left - 20, 15));
    macLbl = new platform::Label(this);
    macLbl->setFont(platform::systemFont(12));
    macLbl->setTextColor(platform::rgb(114, 117, 122));
    platform::setFrame(macLbl, QRectF(left + 10, 30, x - left - 20, 15));
}

void KivTerminalBlackListCell::recoveryTerminalBtn() {
    if (callback)
        callback->recoveryTerminalBtn(this);
}

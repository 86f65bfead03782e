/*
 * Builds a page with a title bar, an icon, an explanation and a download button, laid out from the
 * screen width. The back button and the download button both end in leave, which pops the page;
 * download first opens the store address. That address is put together from two settings each time
 * it is needed.
 */
#include "routerapps/PartnerAppInstallViewController.h"

#include "core/BuiltinSettings.h"
#include "core/WeLog.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"

PartnerAppInstallViewController::PartnerAppInstallViewController(QObject* parent)
    : ViewController(parent) {}

QUrl PartnerAppInstallViewController::partnerStorePage() {
    QUrl page(BuiltinSettings::appStorePageUrl());
    QString path = page.path();
    // Keeps the path up to and including its last slash, so "/a/b/id1" becomes "/a/b/" and the new
    // identifier takes the place of the old last part. Without a slash the index is -1, and the
    // path is cut to nothing.
    path.truncate(path.lastIndexOf(QLatin1Char('/')) + 1);
    page.setPath(path + QStringLiteral("id") + BuiltinSettings::partnerAppStoreId());
    // A null query removes the whole query, so parameters from the configured address don't carry
    // over to the partner's page.
    page.setQuery(QString());
    return page;
}

void PartnerAppInstallViewController::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    const double width = screen.width();
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));

    auto* bar = new platform::TitleBar(root, platform::localized("app_partner_install_title"));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onPartnerAppViewBackPress(); });

    // The rows below are placed from this one offset: the icon takes 0 to 80, the text 100 to 190
    // and the button 210 to 254. A change to one height must leave room for the next row.
    const double top = platform::TitleBar::kHeight + 40;
    auto* icon = new platform::ImageView(platform::imageNamed("app_default_icon"), root);
    platform::setFrame(icon, QRectF((width - 80) / 2, top, 80, 80));

    auto* tips = new platform::Label(root);
    tips->setFont(platform::systemFont(15));
    tips->setTextColor(QColor(80, 80, 80));
    tips->setTextAlignment(Qt::AlignHCenter);
    tips->setNumberOfLines(0);
    tips->setText(platform::localized("app_partner_install_tips"));
    platform::setFrame(tips, QRectF(24, top + 100, width - 48, 90));

    auto* download = new platform::Button(root);
    download->setTitle(platform::localized("app_download_app"));
    download->setTitleFont(platform::systemFont(17));
    download->setTitleColor(Qt::white);
    download->setBackgroundColor(platform::theme::barColor());
    download->setCornerRadius(6);
    platform::setFrame(download, QRectF(24, top + 210, width - 48, 44));
    connect(download, &platform::Button::clicked, this, [this] { onDownloadPartnerAppBtnPress(); });
    setView(root);
}

void PartnerAppInstallViewController::leave() {
    // Outside a navigation stack there is nothing to pop, and the call does nothing.
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void PartnerAppInstallViewController::onPartnerAppViewBackPress() {
    leave();
}

void PartnerAppInstallViewController::onDownloadPartnerAppBtnPress() {
    WELOG("onDownloadPartnerAppBtnPress");
    // Whether the store opened or not, the user comes back to the detail
    // page, which notices the partner app once it is there.
    platform::UrlOpener::shared().openURL(partnerStorePage());
    leave();
}

#pragma once

#include "platform/ui/ViewController.h"

#include <QUrl>

// Shown for the partner's download app when its phone app is missing: tells
// that the phone app is needed and leads to its page in the application store.
class PartnerAppInstallViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PartnerAppInstallViewController(QObject* parent = nullptr);

    // The store page of the partner's phone app: the store's app-page address
    // with the partner's store identifier.
    static QUrl partnerStorePage();

    void onPartnerAppViewBackPress();
    void onDownloadPartnerAppBtnPress();

protected:
    void loadView() override;

private:
    void leave();
};

#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {
class Button;
}

// The setup welcome screen, shown while the router on the local network is
// not set up: its start button presents a new setup wizard each time.
class KivInitSettingGuideVC : public platform::ViewController {
    Q_OBJECT
public:
    explicit KivInitSettingGuideVC(QObject* parent = nullptr);

    QPointer<platform::Button> startBtn;

    void onWelcomStartBtnClick();

protected:
    void loadView() override;
};

#pragma once

// MINIMAL STAND-IN for the setup wizard: one page with a skip button that
// lets the main frame be built. It will be replaced by the full wizard.

#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {
class Button;
}

class KivInitSettingVC : public platform::ViewController {
    Q_OBJECT
public:
    explicit KivInitSettingVC(QObject* parent = nullptr);

    // Skip: the home page may be skipped, then the application delegate
    // builds the main frame.
    void jumpGuideBtnClick();
    platform::Button* skipButton() const;

protected:
    void loadView() override;

private:
    QPointer<platform::Button> m_skipBtn;
};

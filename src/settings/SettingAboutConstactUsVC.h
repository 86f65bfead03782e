#pragma once

#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// How to reach the makers: a page of fixed texts and a way back.
class SettingAboutConstactUsVC : public platform::ViewController {
    Q_OBJECT
public:
    explicit SettingAboutConstactUsVC(QObject* parent = nullptr);

    void onAboutViewToBack();
    platform::TitleBar* titleBar() const { return m_titleBar; }

protected:
    void loadView() override;

private:
    QPointer<platform::TitleBar> m_titleBar;
};

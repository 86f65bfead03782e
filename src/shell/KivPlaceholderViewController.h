#pragma once

#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// Stands for a screen that is not built yet: a title bar with the screen's
// name and a back button that pops it.
class KivPlaceholderViewController : public platform::ViewController {
    Q_OBJECT
public:
    // screenName: the class name of the screen it stands for; titleKey: the
    // localised name shown in the title bar.
    KivPlaceholderViewController(const QString& screenName, const QString& titleKey,
                                 QObject* parent = nullptr);

    QString screenName() const { return m_screenName; }
    // The placeholder's screen name, or the class name of a real screen.
    static QString screenNameOf(const platform::ViewController* controller);

    platform::TitleBar* titleBar() const { return m_titleBar; }

protected:
    void loadView() override;

private:
    QString m_screenName;
    QString m_titleKey;
    QPointer<platform::TitleBar> m_titleBar;
};

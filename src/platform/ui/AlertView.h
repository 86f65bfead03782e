#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/DimmingOverlay.h"

#include <QPointer>
#include <QStringList>
#include <functional>

// A non-blocking alert over the key window: title, message, buttons and
// optionally text input. show() returns at once; the delegate (or onButton)
// hears the index of the pressed button: the cancel button is index 0 when
// given, the other buttons follow in order. Two buttons sit side by side
// (cancel left), more are stacked (cancel last). Pressing a button calls
// clickedButtonAtIndex, dismisses the alert, then didDismissWithButtonIndex.
// A shown alert deletes itself once dismissed; an alert never shown belongs to
// its creator. visibleAlerts() and pressButton() let tests act as the user.

namespace platform {

class AlertView;
class Button;
class Label;
class TextField;
class View;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView*, int index) { (void)index; }
    virtual void willDismissWithButtonIndex(AlertView*, int index) { (void)index; }
    virtual void didDismissWithButtonIndex(AlertView*, int index) { (void)index; }
};

class AlertView : public DimmingOverlay {
    Q_OBJECT
public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };
    static constexpr double kWidth = 270.0;
    static constexpr double kShowSeconds = 0.2;

    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
              const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});

    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }
    void setOnButton(std::function<void(int index)> handler) { m_onButton = std::move(handler); }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }

    int addButton(const QString& title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttonTitles.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }

    void setAlertViewStyle(Style style);
    Style alertViewStyle() const { return m_style; }
    // 0: the text (or login) field; 1: the password field of the login style.
    TextField* textFieldAtIndex(int index) const;

    void show();
    bool isShown() const { return m_shown; }
    // As if the user pressed the button, without clickedButtonAtIndex.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // As the user: clickedButtonAtIndex, then the dismissal.
    void pressButton(int index);
    Button* buttonAtIndex(int index) const;

    static QList<AlertView*> visibleAlerts();

protected:
    void layoutContent() override;

private:
    void build();

    QString m_title;
    QString m_message;
    QStringList m_buttonTitles;
    DelegateRef<AlertViewDelegate> m_delegate;
    std::function<void(int)> m_onButton;
    Style m_style = Style::Default;
    int m_cancelIndex = -1;
    int m_tag = 0;
    bool m_shown = false;
    bool m_dismissing = false;
    View* m_box = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_messageLabel = nullptr;
    QList<TextField*> m_fields;
    QList<Button*> m_buttons;
};

} // namespace platform

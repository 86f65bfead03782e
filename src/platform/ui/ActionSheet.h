#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/DimmingOverlay.h"

#include <QPointer>
#include <QStringList>
#include <functional>

// A sheet of choices sliding up from the bottom of the window. Indexes: the
// destructive button first (when given), then the others, the cancel button
// last. A tap outside the sheet counts as the cancel button. Non-blocking;
// deletes itself once dismissed.

namespace platform {

class ActionSheet;
class Button;
class View;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet*, int index) { (void)index; }
    virtual void didDismissWithButtonIndex(ActionSheet*, int index) { (void)index; }
};

class ActionSheet : public DimmingOverlay {
    Q_OBJECT
public:
    static constexpr double kSlideSeconds = 0.3;

    ActionSheet(const QString& title, ActionSheetDelegate* delegate,
                const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                const QStringList& otherButtonTitles = {});

    void setOnButton(std::function<void(int index)> handler) { m_onButton = std::move(handler); }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    // Over the window that shows view (the key window when null).
    void showInView(QWidget* view);
    void pressButton(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);
    Button* buttonAtIndex(int index) const { return m_buttons.value(index); }
    static QList<ActionSheet*> visibleSheets();

protected:
    void layoutContent() override;

private:
    void build();

    QString m_title;
    QStringList m_titles;
    DelegateRef<ActionSheetDelegate> m_delegate;
    std::function<void(int)> m_onButton;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_tag = 0;
    bool m_shown = false;
    bool m_dismissing = false;
    View* m_sheet = nullptr;
    QList<Button*> m_buttons;
};

} // namespace platform

#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QWidget>

class KivDialogView;

// Hears the confirm button of a confirm-or-cancel dialog.
class KivDialogViewDelegate {
public:
    virtual ~KivDialogViewDelegate() = default;
    virtual void confirmButtonClickOnKivDialogView(KivDialogView* dialog) { (void)dialog; }
};

// A dimmed layer over its whole frame with a light box holding a title, one
// line of message and the confirm and cancel buttons (or the confirm button
// alone). Either button removes the dialog; only confirm is reported.
class KivDialogView : public QWidget {
    Q_OBJECT
public:
    explicit KivDialogView(const QRectF& frame, QWidget* parent = nullptr);

    void setTitle(const QString& title, const QString& text, int type, bool isNoCancel);

    void confirmBntPress();
    void cancelBntPress();

    int operType() const { return m_operType; }
    void setOperType(int type) { m_operType = type; }
    KivDialogViewDelegate* callBack() const { return m_callBack.get(); }
    void setCallBack(KivDialogViewDelegate* callBack) { m_callBack = callBack; }

    platform::View* boxView() const { return m_boxView; }
    platform::Label* titleLabel() const { return m_titleLabel; }
    platform::Label* textLabel() const { return m_textLabel; }
    platform::Button* confirmBnt() const { return m_confirmBnt; }
    platform::Button* cancelBnt() const { return m_cancelBnt; }
    QWidget* verticalRule() const { return m_verticalRule; }

private:
    platform::View* m_boxView = nullptr;
    platform::Label* m_titleLabel = nullptr;
    platform::Label* m_textLabel = nullptr;
    platform::Button* m_confirmBnt = nullptr;
    platform::Button* m_cancelBnt = nullptr;
    QWidget* m_verticalRule = nullptr;
    int m_operType = 0;
    platform::DelegateRef<KivDialogViewDelegate> m_callBack;
};

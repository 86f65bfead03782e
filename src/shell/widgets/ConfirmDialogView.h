#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class ConfirmDialogView;

// Hears which button of a confirmation dialog was pressed (the index of its
// title). A delegate set by a caller replaces the built-in close, so it closes
// the dialog itself.
class ConfirmDialogViewDelegate {
public:
    virtual ~ConfirmDialogViewDelegate() = default;
    virtual void confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                                  int clickedButtonAtIndex) = 0;
};

// The modal dialog: a rounded grey box with a bold title, a message and a row
// of buttons over a dimmed backdrop the size of the screen, which keeps touches
// away from the controls beneath. It is added to a parent view and removes
// (and deletes) itself when closed. show() and close() hide QWidget's own.
class ConfirmDialogView : public QWidget, public ConfirmDialogViewDelegate {
    Q_OBJECT
public:
    using ButtonCallback = std::function<void(ConfirmDialogView* dialog, int buttonIndex)>;

    static constexpr double kAnimationSeconds = 0.2;

    ConfirmDialogView();
    explicit ConfirmDialogView(QWidget* parentView);
    ~ConfirmDialogView() override;

    void show();
    void show(const QString& title, const QString& content);
    void close();

    // The action of every button.
    void confirmDialogButtonTouchUpInside(platform::Button* button);
    // The built-in delegate: logs the press and closes.
    void confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                          int clickedButtonAtIndex) override;

    void setSubView(QWidget* view) { setContainerView(view); }
    void createContentView();
    QWidget* createContainerView();
    void addButtonsToView(QWidget* box);
    QSizeF countDialogSize() const;
    // The main screen's size (upright). Virtual so that a test can stand the
    // dialog on another screen.
    virtual QSizeF countScreenSize();
    void applyMotionEffects();

    // Platform notifications. This platform never turns; a keyboard frame is in points.
    void deviceOrientationDidChange();
    void keyboardWillShow(const QRectF& keyboardBeginFrame);
    void keyboardWillHide();

    bool useMotionEffects() const { return m_useMotionEffects; }
    void setUseMotionEffects(bool on) { m_useMotionEffects = on; }
    QWidget* parentView() const { return m_parentView; }
    // The dialog becomes the parent view's child (hidden until shown), so the
    // parent view holds it.
    void setParentView(QWidget* view);
    QWidget* containerView() const { return m_containerView; }
    void setContainerView(QWidget* view);
    QWidget* dialogView() const { return m_dialogView; }
    ButtonCallback onButtonTouchUpInside() const { return m_onButtonTouchUpInside; }
    void setOnButtonTouchUpInside(ButtonCallback callback) {
        m_onButtonTouchUpInside = std::move(callback);
    }
    platform::Label* titleView() const { return m_titleView; }
    platform::TextView* contentView() const { return m_contentView; }
    ConfirmDialogViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(ConfirmDialogViewDelegate* delegate) { m_delegate = delegate; }
    QStringList buttonTitles() const { return m_buttonTitles; }
    void setButtonTitles(const QStringList& titles) { m_buttonTitles = titles; }

    // The buttons of the box shown now, left to right.
    QList<platform::Button*> buttons() const { return m_buttons; }
    double buttonHeight() const { return m_buttonHeight; }
    double buttonSpacerHeight() const { return m_buttonSpacerHeight; }
    // Backdrop black alpha (0.4 once shown).
    double backdropAlpha() const { return m_backdropAlpha; }
    bool isAnimating() const { return m_animating; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setBoxLook(double scale, double opacity);
    void moveBox(const QPointF& topLeft);
    QWidget* firstWindow() const;

    bool m_useMotionEffects = false;
    QPointer<QWidget> m_parentView;
    QPointer<QWidget> m_containerView;
    QPointer<QWidget> m_dialogView;
    ButtonCallback m_onButtonTouchUpInside;
    QPointer<platform::Label> m_titleView;
    QPointer<platform::TextView> m_contentView;
    platform::DelegateRef<ConfirmDialogViewDelegate> m_delegate;
    QStringList m_buttonTitles{QStringLiteral("Close")};
    QList<platform::Button*> m_buttons;

    double m_buttonHeight = 0.0;
    double m_buttonSpacerHeight = 0.0;

    // While the box scales and fades it is drawn from a snapshot by the backdrop.
    double m_backdropAlpha = 0.0;
    double m_boxScale = 1.0;
    double m_boxOpacity = 1.0;
    bool m_drawSnapshot = false;
    QPixmap m_boxSnapshot;
    QPixmap m_shadow;
    bool m_animating = false;
};

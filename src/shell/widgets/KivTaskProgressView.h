#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "shell/widgets/KivCircleProgressView.h"

#include <QWidget>

// Told when the user cancels the router task; the overlay is gone by then.
class KivTaskProgressViewDelegate {
public:
    virtual ~KivTaskProgressViewDelegate() = default;
    virtual void onTaskProgressViewDidCancelButtonClick() = 0;
};

// The overlay a screen lays over its whole view while the router carries out a
// long task: the screen dims, and a white bar at the bottom shows the ring, the
// status (two lines for a long one) and a cancel button. The owner feeds the
// ring and the status and removes the overlay; a cancel removes it and tells
// the delegate.
class KivTaskProgressView : public QWidget, public KivCircleProgressView::AnimationDelegate {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 55.0;

    explicit KivTaskProgressView(const QRectF& frame, QWidget* parent = nullptr);

    platform::View* blackBg() const { return m_blackBg; }
    platform::View* barView() const { return m_barView; }
    bool isFinished() const { return m_isFinished; }
    void setIsFinished(bool finished) { m_isFinished = finished; }
    KivCircleProgressView* cirProgView() const { return m_cirProgView; }
    platform::Label* statusLbl() const { return m_statusLbl; }
    // Puts the status on its line at the size at which it reads whole.
    void setStatusText(const QString& text);
    KivTaskProgressViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(KivTaskProgressViewDelegate* delegate) { m_delegate = delegate; }
    platform::Button* cancelButton() const { return m_cancelButton; }

    void onCancelButtonClick();

    void animationDidStart(QObject* animation) override;
    void animationDidStop(QObject* animation, bool finished) override;

private:
    platform::View* m_blackBg = nullptr;
    platform::View* m_barView = nullptr;
    bool m_isFinished = false;
    KivCircleProgressView* m_cirProgView = nullptr;
    platform::Label* m_statusLbl = nullptr;
    platform::DelegateRef<KivTaskProgressViewDelegate> m_delegate;
    platform::Button* m_cancelButton = nullptr;
};

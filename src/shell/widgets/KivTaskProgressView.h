#pragma once

#include "shell/widgets/KivCircleProgressView.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class StateButton;

// Told when the user cancels the router task; the overlay is gone by then.
class KivTaskProgressViewDelegate {
public:
    virtual ~KivTaskProgressViewDelegate() = default;
    virtual void onTaskProgressViewDidCancelButtonClick() = 0;
};

// The overlay a screen lays over its whole view while the router carries out a
// long task: the screen dims, and a white bar at the bottom shows the ring, one
// status line and a cancel button. The owner feeds the ring and the line and
// removes the overlay; a cancel removes it and tells the delegate.
class KivTaskProgressView : public QWidget, public KivCircleProgressView::AnimationDelegate {
    Q_OBJECT
public:
    static constexpr qreal kBarHeight = 55.0;

    explicit KivTaskProgressView(const QRectF& frame, QWidget* parent = nullptr);

    QWidget* blackBg() const { return m_blackBg; }
    QWidget* barView() const { return m_barView; }
    bool isFinished() const { return m_isFinished; }
    void setIsFinished(bool finished) { m_isFinished = finished; }
    KivCircleProgressView* cirProgView() const { return m_cirProgView; }
    QLabel* statusLbl() const { return m_statusLbl; }
    KivTaskProgressViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KivTaskProgressViewDelegate* delegate) { m_delegate = delegate; }
    StateButton* cancelButton() const { return m_cancelButton; }

    void onCancelButtonClick();

    void animationDidStart(QObject* animation) override;
    void animationDidStop(QObject* animation, bool finished) override;

private:
    QWidget* m_blackBg = nullptr;
    QWidget* m_barView = nullptr;
    bool m_isFinished = false;
    KivCircleProgressView* m_cirProgView = nullptr;
    QLabel* m_statusLbl = nullptr;
    KivTaskProgressViewDelegate* m_delegate = nullptr;
    StateButton* m_cancelButton = nullptr;
};

#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A small progress ring: a thin full circle with a progress arc over it from
// 12 o'clock clockwise. A growing progress grows the arc from its old end to
// the new one in a short linear animation, which can be frozen and continued.
class KivCircleProgressView : public QWidget {
    Q_OBJECT
public:
    // Hears each stroke animation start and stop.
    class AnimationDelegate {
    public:
        virtual ~AnimationDelegate() = default;
        virtual void animationDidStart(QObject* animation) { (void)animation; }
        virtual void animationDidStop(QObject* animation, bool finished) {
            (void)animation;
            (void)finished;
        }
    };

    // What strokes the progress arc: made at the first layout pass, when its
    // line width is taken from progressArcWidth once and for all.
    struct ShapeLayer {
        QPainterPath path;
        // The arc of the path: its circle and its sweep in degrees (negative: clockwise).
        QRectF arcCircle;
        qreal arcSweep = 0.0;
        qreal lineWidth = 0.0;
        QColor strokeColor;
        qreal speed = 1.0;
        // Share of the path stroked now (1 unless a stroke animation runs).
        qreal presentedStrokeEnd = 1.0;
        QPointer<QVariantAnimation> strokeEndAnimation;
        // The delegate handed to that animation when it was added.
        AnimationDelegate* strokeEndDelegate = nullptr;
    };

    explicit KivCircleProgressView(const QRectF& frame, QWidget* parent = nullptr);

    void setUp();
    void setProgress(double progress, bool animated);
    void setProgressDuration(double progress, double seconds);
    void pause();
    void resume();
    QPainterPath progressPath() const;
    void refreshShapeLayer();

    bool animated() const { return m_animated; }
    void setAnimated(bool on) { m_animated = on; }
    AnimationDelegate* delegate() const { return m_delegate; }
    void setDelegate(AnimationDelegate* delegate) { m_delegate = delegate; }
    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor& color) { m_progressColor = color; }
    double progressArcWidth() const { return m_progressArcWidth; }
    void setProgressArcWidth(double width) { m_progressArcWidth = width; }
    double wrapperArcWidth() const { return m_wrapperArcWidth; }
    void setWrapperArcWidth(double width) { m_wrapperArcWidth = width; }
    QColor wrapperColor() const { return m_wrapperColor; }
    void setWrapperColor(const QColor& color) { m_wrapperColor = color; }
    // Null until the first layout pass.
    const ShapeLayer* shapeLayer() const { return m_shapeLayer.get(); }
    double currentProgress() const { return m_currentProgress; }
    void setCurrentProgress(double progress) { m_currentProgress = progress; }
    double lastProgress() const { return m_lastProgress; }
    void setLastProgress(double progress) { m_lastProgress = progress; }
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }

    void setBackgroundColor(const QColor& color);
    // The square whose inscribed circle is the full circle, for a drawn rectangle.
    QRectF wrapperCircleRect(const QRectF& drawn) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutSubviews();
    QRectF progressCircle() const;
    void addStrokeEndAnimation(double from);
    void strokeEndAnimationStopped(QVariantAnimation* animation, bool finished);
    void setNeedsLayout();
    ShapeLayer& shapeLayerRef();

    bool m_animated = true;
    AnimationDelegate* m_delegate = nullptr;
    QColor m_progressColor;
    double m_progressArcWidth = 0.0;
    double m_wrapperArcWidth = 0.0;
    QColor m_wrapperColor;
    std::unique_ptr<ShapeLayer> m_shapeLayer;
    double m_currentProgress = 0.0;
    double m_lastProgress = 0.0;
    double m_duration = 0.0;
    bool m_layoutPosted = false;
};

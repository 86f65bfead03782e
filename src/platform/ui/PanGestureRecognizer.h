#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QList>

namespace platform {

// Recognises a drag once it has moved kPanHysteresis points. Translation is
// measured from where the touch went down; velocity (points per second) from
// the last kVelocityWindowMs of movement.
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    static constexpr double kPanHysteresis = 10.0;
    static constexpr int kVelocityWindowMs = 100;

    explicit PanGestureRecognizer(QObject* parent = nullptr);
    PanGestureRecognizer(QWidget* view, std::function<void(GestureRecognizer*)> action);

    QPointF translationInView(const QWidget* view = nullptr) const;
    void setTranslation(const QPointF& translation);
    QPointF velocityInView(const QWidget* view = nullptr) const;

protected:
    void touchBegan(const QPointF& global, qint64 ts) override;
    void touchMoved(const QPointF& global, qint64 ts) override;
    void touchEnded(const QPointF& global, qint64 ts) override;
    void reset() override;

private:
    struct Sample {
        qint64 ts;
        QPointF pos;
    };
    void addSample(const QPointF& global, qint64 ts);

    QPointF m_start;
    QPointF m_current;
    QPointF m_velocity;
    QList<Sample> m_samples;
};

} // namespace platform

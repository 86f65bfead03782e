#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises a quick stroke of at least kMinDistance points in one of the
// allowed directions, mostly straight (the other axis moves at most half as far).
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
    static constexpr double kMinDistance = 50.0;

    explicit SwipeGestureRecognizer(QObject* parent = nullptr);
    SwipeGestureRecognizer(QWidget* view, int directions,
                           std::function<void(GestureRecognizer*)> action);

    void setDirection(int directions) { m_directions = directions; }
    int direction() const { return m_directions; }
    // The direction of the recognised stroke.
    Direction recognizedDirection() const { return m_recognized; }

protected:
    void touchBegan(const QPointF& global, qint64 ts) override;
    void touchMoved(const QPointF& global, qint64 ts) override;
    void touchEnded(const QPointF& global, qint64 ts) override;

private:
    int m_directions = Right;
    Direction m_recognized = Right;
    QPointF m_start;
};

} // namespace platform

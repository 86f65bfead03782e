#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QTimer>

namespace platform {

// Recognises one or more taps (press and release without moving more than
// kTapSlop). With several taps required, each next tap must come within
// kMultiTapWindowMs. A single-tap recogniser that should wait for a double tap:
// single->requireToFail(doubleTap).
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    static constexpr double kTapSlop = 10.0;
    static constexpr double kMultiTapDistance = 45.0;
    static constexpr int kMultiTapWindowMs = 350;

    explicit TapGestureRecognizer(QObject* parent = nullptr);
    TapGestureRecognizer(QWidget* view, std::function<void(GestureRecognizer*)> action,
                         int taps = 1);

    void setNumberOfTapsRequired(int taps) { m_required = std::max(1, taps); }
    int numberOfTapsRequired() const { return m_required; }

protected:
    void touchBegan(const QPointF& global, qint64 ts) override;
    void touchMoved(const QPointF& global, qint64 ts) override;
    void touchEnded(const QPointF& global, qint64 ts) override;
    void reset() override;
    bool ignoresTouchesOnControls() const override { return true; }

private:
    QTimer m_window;
    QPointF m_start;
    QPointF m_first;
    int m_required = 1;
    int m_taps = 0;
};

} // namespace platform

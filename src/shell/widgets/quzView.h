#pragma once

#include <QWidget>

// A transparent view that strokes a frame along its own edges; laid over the
// middle of a horizontal scroller it marks the centred view.
class quzView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kLineWidth = 7.0;

    explicit quzView(const QRectF& frame, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

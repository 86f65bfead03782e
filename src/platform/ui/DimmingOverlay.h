#pragma once

#include <QColor>
#include <QWidget>

// A layer over a whole window that dims what lies beneath and takes its
// touches (the base of alerts and action sheets). A tap on the dimmed area
// (outside every child) emits tappedOutside.

namespace platform {

class Window;

class DimmingOverlay : public QWidget {
    Q_OBJECT
public:
    explicit DimmingOverlay(QWidget* parent = nullptr);

    // Covers window (the key window when null) as one of its overlays.
    bool presentOver(Window* window);
    void setDimAlpha(double alpha);
    double dimAlpha() const { return m_dim; }

signals:
    void tappedOutside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void layoutContent() {}

private:
    double m_dim = 0.0;
    bool m_pressedOutside = false;
};

} // namespace platform

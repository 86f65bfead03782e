#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The spinning activity indicator (twelve fading spokes). Large white is
// 37 points, the others 20. Hidden while stopped unless told otherwise.

namespace platform {

class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White, QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    void setHidesWhenStopped(bool hides);
    void setColor(const QColor& color);
    void setStyle(Style style);
    Style style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_spin = nullptr;
    Style m_style;
    QColor m_color;
    int m_step = 0;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};

} // namespace platform

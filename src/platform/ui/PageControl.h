#pragma once

#include <QColor>
#include <QWidget>

// Page dots. A tap on the left or right half moves one page and emits
// valueChanged (setCurrentPage does not).

namespace platform {

class PageControl : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDotSize = 7.0;
    static constexpr double kDotSpacing = 9.0;

    explicit PageControl(QWidget* parent = nullptr);

    void setNumberOfPages(int pages);
    int numberOfPages() const { return m_pages; }
    void setCurrentPage(int page);
    int currentPage() const { return m_current; }
    void setHidesForSinglePage(bool hides);
    void setPageIndicatorTintColor(const QColor& color);
    void setCurrentPageIndicatorTintColor(const QColor& color);
    // Width and height the dots need.
    QSizeF sizeForNumberOfPages(int pages) const;

signals:
    void valueChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateVisibility();

    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSingle = false;
    QColor m_dot = QColor(255, 255, 255, 90);
    QColor m_currentDot = Qt::white;
};

} // namespace platform

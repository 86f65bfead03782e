#pragma once

#include "platform/ui/View.h"

#include <QStringList>

// A text label: plain text only (peer texts never turn into markup), one line
// by default with the tail elided, or wrapped on numberOfLines lines (0: as
// many as needed); text centred vertically as on the phone.

namespace platform {

class Label : public QWidget {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_color; }
    // Horizontal alignment (Qt::AlignLeft, AlignHCenter, AlignRight).
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_lines; }
    void setFont(const QFont& font);

    // The size the text needs within size (width bound; lines capped).
    QSizeF sizeThatFits(const QSizeF& size) const;
    // Resizes to sizeThatFits (bounded by the current width for wrapped text).
    void sizeToFit();

    // The size text needs in font, within maxWidth (0: unbounded), on at most
    // maxLines lines (0: unlimited). Rounded up to whole points.
    static QSizeF textSize(const QString& text, const QFont& font, double maxWidth = 0,
                           int maxLines = 0);
    // font at the largest whole pixel size, from its own down to smallest, at
    // which text fits width on one line (smallest when none does).
    static QFont fittingFont(const QString& text, QFont font, int smallest, double width);
    // The same for text wrapped on at most lines lines of width.
    static QFont fittingFont(const QString& text, QFont font, int smallest, double width,
                             int lines);
    // The same for texts that share one line of width side by side, gap
    // apart, each as wide as it needs.
    static QFont fittingFontSideBySide(const QStringList& texts, QFont font, int smallest,
                                       double width, double gap);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_lines = 1;
};

// A label in font and color, aligned horizontally as given, on lines lines (0:
// as many as its text needs): the look a screen sets on each label it makes.
Label* makeLabel(QWidget* parent, const QFont& font, const QColor& color = Qt::black,
                 Qt::Alignment alignment = Qt::AlignLeft, int lines = 1);
// The same showing text.
Label* makeLabel(const QString& text, QWidget* parent, const QFont& font,
                 const QColor& color = Qt::black, Qt::Alignment alignment = Qt::AlignLeft,
                 int lines = 1);

} // namespace platform

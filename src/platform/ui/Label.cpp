/*
 * Measures and paints plain text. The static sizing helpers lay the text out in layoutSize;
 * sizeThatFits and the font fitting build on textSize, which rounds its result up. paintEvent lays
 * wrapped text out again with the same line breaks and wrap mode, so a label sized by sizeToFit
 * breaks its lines where they were measured.
 */
#include "platform/ui/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace platform {

namespace {
// Text layout breaks lines only at the Unicode line separator; a label breaks
// them at every "\n" as well.
QString withLineBreaks(QString text) {
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lays text out in width (unbounded for <= 0) and returns the lines' height and
// width, stopping after maxLines (0: all).
QSizeF layoutSize(const QString& text, const QFont& font, double width, int maxLines) {
    if (text.isEmpty())
        return {0, 0};
    QTextLayout layout(withLineBreaks(text), font);
    QTextOption option;
    // Without a width, lines end just at the explicit breaks; the huge line width set below keeps
    // the layout unbounded.
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                 : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    double widest = 0;
    int count = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (width > 0)
            line.setLineWidth(width);
        else
            line.setLineWidth(1e6);
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        // The counter moves just when there is a cap, since maxLines 0 ends the test early. The
        // line that reaches the cap is already included in the size.
        if (maxLines > 0 && ++count >= maxLines)
            break;
    }
    layout.endLayout();
    return {widest, height};
}
} // namespace

Label::Label(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Label::Label(const QString& text, QWidget* parent)
    : Label(parent) {
    m_text = text;
}

void Label::setText(const QString& text) {
    // QString treats a null and an empty text as equal, so the null state is compared too; text()
    // then returns the kind that was set last.
    if (text == m_text && text.isNull() == m_text.isNull())
        return;
    m_text = text;
    update();
}

void Label::setTextColor(const QColor& color) {
    m_color = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment) {
    // Vertical flags are dropped because painting centres the text vertically by itself.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines) {
    m_lines = std::max(0, lines);
    update();
}

void Label::setFont(const QFont& font) {
    QWidget::setFont(font);
    update();
}

QSizeF Label::textSize(const QString& text, const QFont& font, double maxWidth, int maxLines) {
    const QSizeF s = layoutSize(text, font, maxWidth, maxLines);
    // Rounding up keeps a frame of this size from being a fraction too narrow, which would elide
    // or wrap text that was measured to fit.
    return {std::ceil(s.width()), std::ceil(s.height())};
}

QFont Label::fittingFont(const QString& text, QFont font, int smallest, double width) {
    return fittingFontSideBySide({text}, font, smallest, width, 0);
}

QFont Label::fittingFont(const QString& text, QFont font, int smallest, double width, int lines) {
    auto fits = [&] {
        return textSize(text, font, width).height() <= textSize(text, font, width, lines).height();
    };
    // A font set in points reports pixel size -1, so with a positive smallest the loop does not
    // run and the font comes back unchanged.
    while (font.pixelSize() > smallest && !fits())
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QFont Label::fittingFontSideBySide(const QStringList& texts, QFont font, int smallest, double width,
                                   double gap) {
    auto needed = [&] {
        // Gaps lie between texts: three texts 8 apart add 16. The max keeps an empty list from
        // giving a negative total.
        double total = gap * double(std::max<qsizetype>(0, texts.size() - 1));
        for (const QString& text : texts)
            total += textSize(text, font).width();
        return total;
    };
    while (font.pixelSize() > smallest && needed() > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QSizeF Label::sizeThatFits(const QSizeF& size) const {
    // One-line text is measured unbounded so that it does not wrap; its width is then limited to
    // the offered one, where painting elides it. A width of 0 means no limit.
    const double width = m_lines == 1 ? 0.0 : size.width();
    QSizeF s = textSize(m_text, font(), width, m_lines);
    if (m_lines == 1 && size.width() > 0)
        s.setWidth(std::min(s.width(), size.width()));
    return s;
}

void Label::sizeToFit() {
    const QSizeF s = sizeThatFits(QSizeF(m_lines == 1 ? 0.0 : frame(this).width(), 0));
    setSize(this, s);
}

void Label::paintEvent(QPaintEvent*) {
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color);
    const QRectF r = rect();
    // One-line text turns its line breaks into spaces and is elided to the frame before drawing.
    if (m_lines == 1) {
        const QFontMetricsF fm(font());
        QString shown = m_text;
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        shown = fm.elidedText(shown, Qt::ElideRight, r.width());
        p.drawText(r, int(m_alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
        return;
    }
    QTextLayout layout(withLineBreaks(m_text), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(m_alignment);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    int count = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(r.width());
        // Each line is placed below the ones before it, from 0; the whole block is moved down when
        // it is drawn.
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (m_lines > 0 && ++count >= m_lines)
            break;
    }
    layout.endLayout();
    // In a 100 high label a 60 high text starts at 20. A 130 high text starts at 0 rather than
    // -15, so its beginning stays visible and the clip cuts its end.
    const double top = std::max(0.0, (r.height() - height) / 2);
    p.setClipRect(r);
    layout.draw(&p, QPointF(0, top));
}

Label* makeLabel(QWidget* parent, const QFont& font, const QColor& color, Qt::Alignment alignment,
                 int lines) {
    auto* label = new Label(parent);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(lines);
    return label;
}

Label* makeLabel(const QString& text, QWidget* parent, const QFont& font, const QColor& color,
                 Qt::Alignment alignment, int lines) {
    Label* label = makeLabel(parent, font, color, alignment, lines);
    label->setText(text);
    return label;
}

} // namespace platform

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>

// A custom-type phone button: per-state title, title colour, picture and
// background picture (falling back to the normal state), a title font, and
// touch-up-inside as clicked(). While pressed without a picture of its own for
// the highlighted state, it shows its normal pictures darkened.
class StateButton : public QAbstractButton {
    Q_OBJECT
public:
    enum State { Normal, Highlighted, Disabled, Selected };

    explicit StateButton(QWidget* parent = nullptr);

    void setTitle(const QString& title, State state = Normal);
    QString title(State state = Normal) const;
    void setTitleColor(const QColor& color, State state = Normal);
    QColor titleColor(State state = Normal) const;
    void setImage(const QPixmap& image, State state = Normal);
    QPixmap image(State state = Normal) const;
    void setBackgroundImage(const QPixmap& image, State state = Normal);
    QPixmap backgroundImage(State state = Normal) const;

    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font);
    // Titles wrap by words over several lines instead of one line.
    void setTitleWrapsByWords(bool wraps);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The state whose looks show now.
    State currentState() const;
    QString currentTitle() const { return title(currentState()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Paints the button's content (background, picture, title) into the rectangle.
    void paintContent(QPainter& painter, const QRectF& rect);

private:
    template <typename T> T lookUp(const QHash<int, T>& table, State state) const;

    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, QPixmap> m_images;
    QHash<int, QPixmap> m_backgrounds;
    QFont m_titleFont;
    bool m_wrapsByWords = false;
    bool m_selected = false;
};

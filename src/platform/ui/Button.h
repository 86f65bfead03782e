#pragma once

#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QWidget>

// A phone button. Title, title colour, image and background image are set per
// state (Normal, Highlighted, Selected, Disabled or a combination); a state
// without its own value shows the Normal one. A Custom button darkens its
// pictures while highlighted and pales them while disabled unless given its own.
// System buttons show the tint colour and fade while highlighted.
//
// Touch events: touchDown; touchDragExit / touchDragEnter when the finger
// leaves or re-enters the bounds grown by kTouchSlop; touchUpInside (also
// `clicked`) or touchUpOutside on release; touchCancel when a gesture takes the
// touch over or the button hides mid-touch.
// Image and title sit side by side, centred (image first); insets shift them.

namespace platform {

class Button : public QWidget {
    Q_OBJECT
public:
    enum StateFlag { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    enum class Type { Custom, System };
    static constexpr double kTouchSlop = 70.0;

    explicit Button(QWidget* parent = nullptr);
    explicit Button(Type type, QWidget* parent = nullptr);

    void setTitle(const QString& title, int state = Normal);
    QString title(int state = Normal) const;
    void setTitleColor(const QColor& color, int state = Normal);
    void setImage(const QImage& image, int state = Normal);
    void setBackgroundImage(const QImage& image, int state = Normal);
    QImage image(int state = Normal) const;
    QImage backgroundImage(int state = Normal) const;

    // What shows now, for the current state.
    int currentState() const;
    QString currentTitle() const;
    QColor currentTitleColor() const;
    QImage currentImage() const;
    QImage currentBackgroundImage() const;

    void setTitleFont(const QFont& font);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // Plain background fill and rounded corners (for drawn buttons).
    void setBackgroundColor(const QColor& color, int state = Normal);
    void setCornerRadius(double radius);
    void setBorder(double width, const QColor& color);
    void setContentEdgeInsets(const QMarginsF& insets);
    void setTitleEdgeInsets(const QMarginsF& insets);
    void setImageEdgeInsets(const QMarginsF& insets);
    // Where image and title sit: Qt::AlignHCenter (default), AlignLeft or AlignRight.
    void setContentHorizontalAlignment(Qt::Alignment alignment);
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustHighlighted = adjusts; }
    Type buttonType() const { return m_type; }

signals:
    void touchDown();
    void touchDragExit();
    void touchDragEnter();
    void touchUpInside();
    void touchUpOutside();
    void touchCancel();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    template <typename T> T lookup(const QHash<int, T>& map) const {
        const int s = currentState();
        auto it = map.constFind(s);
        if (it != map.constEnd())
            return *it;
        return map.value(Normal);
    }
    void cancelTracking();

    Type m_type = Type::Custom;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, QImage> m_images;
    QHash<int, QImage> m_backgrounds;
    QHash<int, QColor> m_fills;
    QFont m_font;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
    QMarginsF m_contentInsets;
    QMarginsF m_titleInsets;
    QMarginsF m_imageInsets;
    Qt::Alignment m_hAlign = Qt::AlignHCenter;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_inside = false;
    bool m_adjustHighlighted = true;
};

// A button of type with a title in font; a valid color is the title's, a valid
// pressed one the title's while the button is held.
Button* makeTitleButton(QWidget* parent, const QString& title, const QFont& font,
                        const QColor& color = QColor(), const QColor& pressed = QColor(),
                        Button::Type type = Button::Type::Custom);
// A title button framed by a one-point line of its title's color, its corners
// rounded by cornerRadius.
Button* makeOutlinedButton(QWidget* parent, const QString& title, const QFont& font,
                           const QColor& color, double cornerRadius);

} // namespace platform

#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

// Phone-style view helpers over plain QWidgets.
//
// Geometry is in points: one point is one Qt logical pixel, so the key window
// is 320 x 568 (the desktop may scale it, e.g. QT_SCALE_FACTOR). Frames are kept
// as QRectF so that fractional values (a 0.5-point line, a 227.2-point limit)
// read back exactly; the widget itself sits on the rounded rectangle.
//
// Any QWidget works with the free functions below; `View` adds what a bare
// QWidget lacks (background colour, corners, border, a layout hook).

namespace platform {

// Screen metrics of the phone the app draws for.
constexpr double kScreenWidth = 320.0;
constexpr double kScreenHeight = 568.0;
constexpr double kStatusBarHeight = 20.0;
// The system version the app believes it runs on (>= 7.0: content starts under
// a 20-point status bar).
constexpr double kSystemVersion = 7.0;

// The main screen in points: kScreenWidth x kScreenHeight unless a test picks
// another phone (320 x 480, 375 x 667). New windows and screens take this size.
QSizeF mainScreenSize();
void setMainScreenSize(const QSizeF& size);

QColor rgb(int r, int g, int b, double alpha = 1.0);
QFont systemFont(double size);
QFont boldSystemFont(double size);

// --- geometry ---------------------------------------------------------------
void setFrame(QWidget* view, const QRectF& frame);
QRectF frame(const QWidget* view);
// The view's own coordinate space: (0, 0, width, height).
QRectF bounds(const QWidget* view);
void setOrigin(QWidget* view, const QPointF& origin);
void setSize(QWidget* view, const QSizeF& size);
QPointF center(const QWidget* view);
void setCenter(QWidget* view, const QPointF& center);

// --- hierarchy --------------------------------------------------------------
// Adds child on top of parent's subviews. A view hidden with setHidden(true)
// stays hidden; any other view is shown.
void addSubview(QWidget* parent, QWidget* child);
// Adds child just below sibling (or at the bottom when sibling is null).
void insertSubviewBelow(QWidget* parent, QWidget* child, QWidget* sibling);
// Takes the view out of its parent and deletes it later (the common "throw away").
void removeFromSuperview(QWidget* view);
// Takes the view out of its parent without deleting it: the caller owns it now.
void detachFromSuperview(QWidget* view);
QWidget* superview(const QWidget* view);
QList<QWidget*> subviews(const QWidget* view);
bool isDescendant(const QWidget* view, const QWidget* ancestor);

// --- appearance and identity ------------------------------------------------
void setTag(QWidget* view, int tag);
int tag(const QWidget* view);
// The view itself or the first descendant (depth first) with the tag.
QWidget* viewWithTag(QWidget* root, int tag);
// 0..1; 1 removes any opacity effect.
void setAlpha(QWidget* view, double alpha);
double alpha(const QWidget* view);
void setHidden(QWidget* view, bool hidden);
// A view that takes no touches lets them through to what lies beneath.
void setUserInteractionEnabled(QWidget* view, bool enabled);
bool isUserInteractionEnabled(const QWidget* view);
void setBackgroundColor(QWidget* view, const QColor& color);
// Marks a view as a control: tap recognisers of its superviews leave its touches alone.
void markAsControl(QWidget* view);
bool isControl(const QWidget* view);
// Resigns the keyboard focus of any text input inside root.
void endEditing(QWidget* root);

// A plain rectangular view: optional background colour, rounded corners and
// border; layoutSubviews() runs on every resize.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    explicit View(const QRectF& frame, QWidget* parent = nullptr);

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setCornerRadius(double radius);
    double cornerRadius() const { return m_cornerRadius; }
    void setBorder(double width, const QColor& color);
    // Children are cut at the rounded outline too (costs a mask).
    void setClipsToBounds(bool clips);

protected:
    virtual void layoutSubviews() {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();
    QColor m_background = Qt::transparent;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
    bool m_clips = false;
};

} // namespace platform

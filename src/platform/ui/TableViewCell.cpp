/*
 * Builds, arranges and paints one table row. The labels, the image view and the edit buttons are
 * made only when asked for, and changes end in layoutSubviews when they move child widgets, in
 * update when they alter what paintEvent draws, or in both. layoutSubviews first takes room from
 * both ends of the cell and gives the rest to the content widget, where the labels and the image
 * live. paintEvent draws the selection, the accessory glyph and the separator on the cell itself,
 * so its glyph position must agree with the room that layoutSubviews left free. Taps on the delete
 * buttons leave the cell as signals; the cell removes nothing by itself.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {
// Room kept free at the right for a glyph that paintEvent draws; an accessory view brings its own
// width instead.
constexpr double kAccessoryWidth = 33.0;
constexpr double kEditControlWidth = 38.0;
constexpr double kDeleteButtonWidth = 82.0;
constexpr double kMargin = 15.0;
} // namespace

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : View(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier) {
    setBackgroundColor(Qt::white);
    // Made before the frame is set, because layoutSubviews uses the content widget without a null
    // check.
    m_content = new QWidget(this);
    setFrame(this, QRectF(0, 0, kScreenWidth, 44));
}

Label* TableViewCell::textLabel() {
    if (!m_text) {
        m_text = new Label(m_content);
        m_text->setFont(m_style == Style::Subtitle ? boldSystemFont(16) : systemFont(16));
        // Qt keeps a child hidden when it is added to a parent already on screen, so the label
        // needs an explicit show.
        m_text->show();
        layoutSubviews();
    }
    return m_text;
}

// Returns null for the Default style, which has no second label, so callers must check unless they
// know the style.
Label* TableViewCell::detailTextLabel() {
    if (!m_detail && m_style != Style::Default) {
        m_detail = new Label(m_content);
        m_detail->setFont(systemFont(m_style == Style::Subtitle ? 12 : 16));
        m_detail->setTextColor(m_style == Style::Value1 ? theme::secondaryTextColor()
                                                        : QColor(Qt::black));
        if (m_style == Style::Value1)
            m_detail->setTextAlignment(Qt::AlignRight);
        m_detail->show();
        layoutSubviews();
    }
    return m_detail;
}

ImageView* TableViewCell::imageView() {
    if (!m_image) {
        m_image = new ImageView(m_content);
        m_image->setContentMode(ImageView::ContentMode::Center);
        m_image->show();
        layoutSubviews();
    }
    return m_image;
}

// Needs both calls: the layout narrows or widens the content, and the repaint draws the glyph,
// which is not a widget.
void TableViewCell::setAccessoryType(Accessory accessory) {
    m_accessory = accessory;
    layoutSubviews();
    update();
}

// Passing the view already in place returns early, so it is not taken out and added again. Null
// removes the current view and lets the accessory type show.
void TableViewCell::setAccessoryView(QWidget* view) {
    if (m_accessoryView == view)
        return;
    if (m_accessoryView)
        removeFromSuperview(m_accessoryView);
    m_accessoryView = view;
    if (view)
        addSubview(this, view);
    layoutSubviews();
}

void TableViewCell::setSelectedBackgroundImage(const QImage& image) {
    m_selectedBackground = image;
    update();
}

// The change is immediate; the animation flag is ignored. Selected and highlighted are separate
// flags and paintEvent accepts either, so ending a highlight leaves a selected row painted.
void TableViewCell::setSelected(bool selected, bool) {
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    m_highlighted = highlighted;
    update();
}

void TableViewCell::setSeparator(bool visible, const QColor& color, double left) {
    m_separator = visible;
    m_separatorColor = color;
    m_separatorLeft = left;
    update();
}

void TableViewCell::setEditingMode(bool editing) {
    if (m_editing == editing)
        return;
    m_editing = editing;
    // The control is built on the first switch to editing and afterwards only shown or hidden, so
    // its click is connected once.
    if (editing && !m_deleteControl) {
        m_deleteControl = new Button(this);
        // 44 pixels at ratio 2 make a 22 point image; the drawing below is in points.
        QImage minus(44, 44, QImage::Format_ARGB32_Premultiplied);
        minus.setDevicePixelRatio(2.0);
        minus.fill(Qt::transparent);
        {
            QPainter p(&minus);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(theme::destructiveColor());
            p.drawEllipse(QRectF(0.5, 0.5, 21, 21));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(5.5, 10, 11, 2), 1, 1);
        }
        m_deleteControl->setImage(minus);
        connect(m_deleteControl, &Button::clicked, this, &TableViewCell::deleteControlTapped);
    }
    if (m_deleteControl)
        m_deleteControl->setVisible(editing);
    // An open confirmation must not outlive editing mode.
    if (!editing)
        hideDeleteConfirmation();
    layoutSubviews();
}

// Calling this again while the button is up only changes its title and keeps the single
// connection.
void TableViewCell::showDeleteConfirmation(const QString& title) {
    if (!m_deleteButton) {
        m_deleteButton = new Button(this);
        m_deleteButton->setBackgroundColor(theme::destructiveColor());
        m_deleteButton->setTitleColor(Qt::white);
        m_deleteButton->setTitleFont(systemFont(16));
        connect(m_deleteButton, &Button::clicked, this, &TableViewCell::deleteConfirmed);
        m_deleteButton->show();
    }
    m_deleteButton->setTitle(title);
    layoutSubviews();
}

void TableViewCell::hideDeleteConfirmation() {
    if (m_deleteButton) {
        removeFromSuperview(m_deleteButton);
        // The pointer doubles as the state: isShowingDeleteConfirmation, layoutSubviews and
        // paintEvent all test it, so it must be null before the layout gives the accessory its
        // room back.
        m_deleteButton = nullptr;
        layoutSubviews();
    }
}

// Takes the left strip, then one right-hand item by priority: delete button, accessory view, drawn
// accessory. In a 320 wide cell in editing mode with a checkmark, the content runs from 38 to 320
// - 33 = 287; with the delete button it ends at 320 - 82 = 238.
void TableViewCell::layoutSubviews() {
    const QRectF b = bounds(this);
    double left = 0;
    double right = b.width();
    if (m_editing && m_deleteControl) {
        // The button reaches 4 points into the content, which starts at 38, so its tap area is
        // wider than the room it takes.
        setFrame(m_deleteControl, QRectF(0, 0, kEditControlWidth + 4, b.height()));
        left = kEditControlWidth;
    }
    if (m_deleteButton) {
        setFrame(m_deleteButton,
                 QRectF(b.width() - kDeleteButtonWidth, 0, kDeleteButtonWidth, b.height() - 0.5));
        // An accessory view is neither hidden nor moved in this branch, so the button has to lie
        // on top to cover it.
        m_deleteButton->raise();
        right -= kDeleteButtonWidth;
    } else if (m_accessoryView) {
        const QSizeF s = frame(m_accessoryView).size();
        setFrame(m_accessoryView, QRectF(right - kMargin - s.width(), (b.height() - s.height()) / 2,
                                         s.width(), s.height()));
        right -= kMargin + s.width();
    } else if (m_accessory != Accessory::None) {
        right -= kAccessoryWidth;
    }
    // A cell narrower than its end strips gets an empty content area instead of a negative width.
    setFrame(m_content, QRectF(left, 0, std::max(0.0, right - left), b.height()));

    const QRectF c = bounds(m_content);
    double x = kMargin;
    // An image view without an image takes no room, so the text then starts at the plain margin.
    if (m_image && !m_image->image().isNull()) {
        const QSizeF s = m_image->image().deviceIndependentSize();
        setFrame(m_image, QRectF(x, (c.height() - s.height()) / 2, s.width(), s.height()));
        x += s.width() + kMargin;
    }
    const double w = std::max(0.0, c.width() - x - kMargin);
    switch (m_style) {
    case Style::Default:
        if (m_text)
            setFrame(m_text, QRectF(x, 0, w, c.height()));
        break;
    // In a 44 point row the title covers 2 to 22 and the detail 23 to 39; both move with the
    // middle of a taller row.
    case Style::Subtitle:
        if (m_text)
            setFrame(m_text, QRectF(x, c.height() / 2 - 20, w, 20));
        if (m_detail)
            setFrame(m_detail, QRectF(x, c.height() / 2 + 1, w, 16));
        break;
    // The two frames overlap on purpose of length: with x = 15 and w = 200 the title spans 15 to
    // 125 and the right-aligned detail 95 to 215, so either may use the middle when the other is
    // short.
    case Style::Value1:
        if (m_text)
            setFrame(m_text, QRectF(x, 0, w * 0.55, c.height()));
        if (m_detail)
            setFrame(m_detail, QRectF(x + w * 0.4, 0, w * 0.6, c.height()));
        break;
    case Style::Value2:
        if (m_text)
            setFrame(m_text, QRectF(x, 0, 70, c.height()));
        if (m_detail)
            setFrame(m_detail, QRectF(x + 78, 0, std::max(0.0, w - 78), c.height()));
        break;
    }
}

// The base class paints first, then the selection goes over the background. Child widgets are
// painted after their parent, so labels stay above all of it.
void TableViewCell::paintEvent(QPaintEvent* event) {
    View::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if ((m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None) {
        if (m_selectedBackground.isNull())
            p.fillRect(rect(), theme::cellSelectionColor());
        else
            p.drawImage(QRectF(rect()), m_selectedBackground);
    }
    const QRectF b = rect();
    // Same priority as in layoutSubviews: the glyph has its strip only when neither widget is
    // there. At width 320 its centre is 320 - 16.5 - 4 = 299.5, inside the strip from 287.
    if (!m_accessoryView && !m_deleteButton) {
        const double cx = b.width() - kAccessoryWidth / 2 - 4;
        const double cy = b.height() / 2;
        if (m_accessory == Accessory::DisclosureIndicator) {
            p.setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath chevron;
            chevron.moveTo(cx - 2.5, cy - 6);
            chevron.lineTo(cx + 3.5, cy);
            chevron.lineTo(cx - 2.5, cy + 6);
            p.drawPath(chevron);
        } else if (m_accessory == Accessory::Checkmark) {
            p.setPen(QPen(theme::tintColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(cx - 6, cy);
            tick.lineTo(cx - 1.5, cy + 4.5);
            tick.lineTo(cx + 6, cy - 5);
            p.drawPath(tick);
        }
    }
    // Drawn last so that the selection does not cover it.
    if (m_separator) {
        p.fillRect(QRectF(m_separatorLeft, b.height() - 1, b.width() - m_separatorLeft, 1),
                   m_separatorColor);
    }
}

} // namespace platform

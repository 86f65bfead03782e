/*
 * Shows columns of rows that turn under a fixed middle band. PickerView asks the data source for
 * counts, creates one PickerWheel per component and lays them out side by side; each wheel handles
 * its own drags, taps and mouse wheel. User input ends in settleAt, which picks a valid row and
 * hands it to select for the animation. When that finishes on a changed row, the wheel reports
 * back through wheelSettled to the delegate. Nothing appears until a reload has created the
 * wheels.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Theme.h"

#include <QHash>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace platform {

// One column: position is the (fractional) row at the middle line.
class PickerWheel : public QWidget {
public:
    PickerWheel(PickerView* picker, int component)
        : QWidget(picker)
        , m_picker(picker)
        , m_component(component) {
        markAsControl(this);
        auto* pan = new PanGestureRecognizer(this, [this](GestureRecognizer* r) { panned(r); });
        (void)pan;
        new TapGestureRecognizer(this, [this](GestureRecognizer* r) {
            const double dy = r->locationInView(this).y() - height() / 2.0;
            // The distance from the middle in rows is added to the position: a tap 70 points below
            // it at row 5 gives 5 + 70 / 36 = 6.94, so row 7.
            settleAt(int(std::lround(m_position + dy / PickerView::kRowHeight)), true);
        });
    }

    int rows = 0;
    int component() const { return m_component; }
    // Titles change only through a reload: forget the rows asked so far.
    void forgetTitles() { m_titles.clear(); }
    int selected() const { return m_selected; }
    void setComponent(int c) { m_component = c; }

    // Turns the wheel from wherever it stands, even between two rows, to the given row. The row is
    // clamped, and with no rows it becomes 0. Callers in code pass notify as false, so just user
    // input can reach the delegate.
    void select(int row, bool animated, bool notify) {
        row = std::clamp(row, 0, std::max(0, rows - 1));
        // Set before the wheel has turned, so selected() already gives the target row during the
        // animation.
        m_selected = row;
        const double from = m_position;
        // A reload can delete this wheel while it turns; the completion tests the guard before it
        // touches any member.
        QPointer<PickerWheel> guard(this);
        animate(
            this, QStringLiteral("spin"), animated ? PickerView::kSettleSeconds : 0.0,
            [this, from, row](double t) {
                m_position = from + (row - from) * t;
                update();
            },
            [this, guard, row, notify](bool finished) {
                if (guard && finished && notify)
                    m_picker->wheelSettled(m_component, row);
            },
            AnimationCurve::EaseOut);
    }

protected:
    // A notch of the mouse wheel turns the wheel one row, as a short drag
    // would: up to the row before, down to the row after.
    void wheelEvent(QWheelEvent* event) override {
        const int angle = event->angleDelta().y();
        if (angle == 0) {
            event->ignore();
            return;
        }
        event->accept();
        m_wheelAngle += angle;
        // Division drops the part of a notch, which stays in m_wheelAngle. Two events of 80 give 0
        // notches, then 160 / 120 = 1 with 40 left over.
        const int notches = m_wheelAngle / kWheelNotch;
        if (notches == 0)
            return;
        m_wheelAngle -= notches * kWheelNotch;
        // Counts from the target row, not from the drawn position, so quick notches add up while
        // the wheel is still turning.
        settleAt(m_selected - notches, true);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double mid = height() / 2.0;
        // Rows to draw on each side of the middle: at height 216 this is 108 / 36 + 1 = 4. The
        // spare row covers positions between two rows.
        const int span = int(std::ceil(mid / PickerView::kRowHeight)) + 1;
        const int centre = int(std::lround(m_position));
        for (int row = centre - span; row <= centre + span; ++row) {
            if (row < 0 || row >= rows)
                continue;
            const double d = row - m_position;
            const double y = mid + d * PickerView::kRowHeight;
            // Rows pale and shrink with distance: one row away, fade is 1 - 1 / 3.2 = 0.69, which
            // gives an alpha of about 0.77 and a font size of 18.
            const double fade = std::max(0.0, 1.0 - std::abs(d) / 3.2);
            const bool current = std::abs(d) < 0.5;
            QColor ink = current ? QColor(Qt::black) : QColor(120, 120, 125);
            ink.setAlphaF(float(current ? 1.0 : 0.25 + 0.75 * fade));
            p.setPen(ink);
            p.setFont(systemFont(current ? 21 : 19 - std::min(3.0, std::abs(d))));
            p.drawText(
                QRectF(4, y - PickerView::kRowHeight / 2, width() - 8, PickerView::kRowHeight),
                Qt::AlignCenter, titleOf(row));
        }
        // Rows that left the view are asked again when they come back, as on
        // the phone, where a delegate learns from the asking that the wheel turns.
        for (auto it = m_titles.begin(); it != m_titles.end();) {
            // Uses the same span as the drawing loop, so a title just drawn is never dropped here.
            if (std::abs(it.key() - centre) > span)
                it = m_titles.erase(it);
            else
                ++it;
        }
    }

private:
    QString titleOf(int row) {
        auto it = m_titles.constFind(row);
        if (it != m_titles.constEnd())
            return *it;
        const QString title = m_picker->title(row, m_component);
        m_titles.insert(row, title);
        return title;
    }

    void panned(GestureRecognizer* r) {
        auto* pan = static_cast<PanGestureRecognizer*>(r);
        switch (pan->state()) {
        case GestureRecognizer::State::Began:
            // A wheel caught while turning must stop first: the animation writes m_position too,
            // and the drag starts from the value it had reached.
            removeAnimations(this);
            m_start = m_position;
            [[fallthrough]];
        case GestureRecognizer::State::Changed:
            // Dragging up gives a negative translation and moves to later rows: 72 points up from
            // row 5 gives 7. The wheel can be pulled half a row past either end, and settleAt
            // brings it back.
            m_position =
                std::clamp(m_start - pan->translationInView(this).y() / PickerView::kRowHeight,
                           -0.5, std::max(0.0, rows - 0.5));
            update();
            break;
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: {
            // Carries the wheel on by 0.15 seconds of its release speed: 1200 points per second
            // upwards adds 1200 * 0.15 / 36 = 5 rows. A cancelled drag settles as well, so the
            // wheel does not stay between rows.
            const double glide = -pan->velocityInView(this).y() * 0.15 / PickerView::kRowHeight;
            settleAt(int(std::lround(m_position + glide)), true);
            break;
        }
        default:
            break;
        }
    }
    void settleAt(int row, bool notify) {
        row = std::clamp(row, 0, std::max(0, rows - 1));
        // Compared before select overwrites m_selected. A drag that falls back to its old row
        // still animates but is not reported.
        const bool changed = row != m_selected;
        select(row, true, notify && changed);
    }

    // The angle of one notch of a mouse wheel, in eighths of a degree.
    static constexpr int kWheelNotch = 120;

    PickerView* m_picker;
    int m_component;
    int m_selected = 0;
    double m_position = 0;
    double m_start = 0;
    // Wheel turning short of a whole notch (smooth wheels send less).
    int m_wheelAngle = 0;
    // Titles of the rows in view, asked once while they stay in view.
    QHash<int, QString> m_titles;
};

PickerView::PickerView(QWidget* parent)
    : View(parent) {
    setBackgroundColor(Qt::white);
    setFrame(this, QRectF(0, 0, kScreenWidth, kHeight));
}

// Without a delegate the rows are drawn with empty titles.
QString PickerView::title(int row, int component) {
    PickerViewDelegate* d = m_delegate.get();
    return d ? d->titleForRow(this, row, component) : QString();
}

void PickerView::wheelSettled(int component, int row) {
    if (PickerViewDelegate* d = m_delegate.get())
        d->didSelectRow(this, row, component);
}

void PickerView::reloadAllComponents() {
    PickerViewDataSource* ds = m_dataSource.get();
    const int count = ds ? std::max(0, ds->numberOfComponents(this)) : 0;
    // Wheels are removed and added at the end, so each remaining one keeps its component index and
    // its selected row.
    while (int(m_wheels.size()) > count)
        delete m_wheels.takeLast();
    while (int(m_wheels.size()) < count) {
        auto* wheel = new PickerWheel(this, int(m_wheels.size()));
        // Qt does not show a child that is added to an already visible parent.
        wheel->show();
        m_wheels.append(wheel);
    }
    for (int c = 0; c < count; ++c)
        reloadComponent(c);
    layoutSubviews();
}

void PickerView::reloadComponent(int component) {
    if (component < 0 || component >= int(m_wheels.size()))
        return;
    PickerViewDataSource* ds = m_dataSource.get();
    PickerWheel* wheel = m_wheels[component];
    // The count must be set before select below, which clamps against it. The selection is kept
    // where possible: row 9 becomes row 3 when 4 rows are left.
    wheel->rows = ds ? std::max(0, ds->numberOfRows(this, component)) : 0;
    wheel->forgetTitles();
    wheel->select(wheel->selected(), false, false);
}

int PickerView::numberOfRows(int component) const {
    return component >= 0 && component < int(m_wheels.size()) ? m_wheels[component]->rows : 0;
}

// Has no effect before the first reload, as there are no wheels to turn yet.
void PickerView::selectRow(int row, int component, bool animated) {
    if (component >= 0 && component < int(m_wheels.size()))
        m_wheels[component]->select(row, animated, false);
}

int PickerView::selectedRow(int component) const {
    return component >= 0 && component < int(m_wheels.size()) ? m_wheels[component]->selected()
                                                              : -1;
}

void PickerView::layoutSubviews() {
    const int n = int(m_wheels.size());
    if (n == 0)
        return;
    PickerViewDelegate* d = m_delegate.get();
    double fixed = 0;
    int flexible = 0;
    QList<double> widths;
    for (int c = 0; c < n; ++c) {
        const double w = d ? d->widthForComponent(this, c) : -1;
        widths.append(w);
        if (w < 0)
            ++flexible;
        else
            fixed += w;
    }
    // Fixed widths come first and the rest is split evenly: at width 320 with widths 100, -1 and
    // -1, each flexible column gets 110. If the fixed ones already fill the view, flexible columns
    // get 0.
    const double share = flexible ? std::max(0.0, width() - fixed) / flexible : 0;
    // Space is left over just when no column is flexible; the columns are then centred. Widths 100
    // and 120 in 320 start at x = 50.
    double x = fixed + share * flexible < width() ? (width() - fixed - share * flexible) / 2 : 0;
    for (int c = 0; c < n; ++c) {
        const double w = widths[c] < 0 ? share : widths[c];
        setFrame(m_wheels[c], QRectF(x, 0, w, height()));
        x += w;
    }
}

void PickerView::paintEvent(QPaintEvent* event) {
    View::paintEvent(event);
    QPainter p(this);
    const double mid = height() / 2.0;
    // The band lies behind the rows because child widgets paint over their parent. At height 216
    // it runs from 90 to 126.
    p.fillRect(QRectF(0, mid - kRowHeight / 2, width(), kRowHeight), QColor(247, 247, 249));
    p.fillRect(QRectF(0, mid - kRowHeight / 2, width(), 1), theme::separatorColor());
    p.fillRect(QRectF(0, mid + kRowHeight / 2 - 1, width(), 1), theme::separatorColor());
}

} // namespace platform

/*
 * Builds a bottom sheet from a list of titles, slides it in over a dimmed window and reports the
 * chosen index. The constructor fixes the button order, showInView() creates the widgets and
 * starts the slide, and both button clicks and outside taps end in pressButton(). That tells the
 * delegate, then the handler, and starts the dismissal, whose completion hides and deletes the
 * sheet. m_shown and m_dismissing only ever go from false to true, so a sheet is shown and
 * dismissed at most once.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
constexpr double kMargin = 8.0;
constexpr double kButtonHeight = 50.0;
constexpr double kDim = 0.4;

// Entries turn null by themselves when a sheet is deleted, so no destructor has to unregister it;
// showInView() sweeps out the nulls.
QList<QPointer<ActionSheet>>& registry() {
    static QList<QPointer<ActionSheet>> list;
    return list;
}
} // namespace

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate,
                         const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                         const QStringList& otherButtonTitles)
    : m_title(title)
    , m_delegate(delegate) {
    // The position in m_titles is the button index. With "Delete" as destructive, "A" and "B" as
    // others and "Cancel", the indexes are 0, 1, 2 and 3. An empty title adds no button and leaves
    // its index at -1.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_titles.append(destructiveButtonTitle);
    }
    m_titles.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_titles.size());
        m_titles.append(cancelButtonTitle);
    }
    connect(this, &DimmingOverlay::tappedOutside, this, [this] {
        // Without a cancel button a tap outside does nothing, so the user has to choose.
        if (m_cancelIndex >= 0)
            pressButton(m_cancelIndex);
    });
}

QList<ActionSheet*> ActionSheet::visibleSheets() {
    QList<ActionSheet*> list;
    for (const auto& s : registry())
        if (s && s->m_shown && !s->m_dismissing)
            list.append(s);
    return list;
}

// Uses the overlay's own width and height for the geometry, so showInView() calls it only after
// presentOver() has succeeded.
void ActionSheet::build() {
    m_sheet = new View(this);
    const double w = width() - 2 * kMargin;
    double y = 0;
    auto* group = new View(m_sheet);
    group->setBackgroundColor(QColor(250, 250, 250));
    group->setCornerRadius(12);
    group->setClipsToBounds(true);
    if (!m_title.isEmpty()) {
        auto* label = new Label(m_title, group);
        label->setFont(systemFont(13));
        label->setTextColor(theme::secondaryTextColor());
        label->setTextAlignment(Qt::AlignHCenter);
        label->setNumberOfLines(0);
        // The label wraps within 16 points on each side; its 14 points above and below make up the
        // 28 added to y.
        const double h = Label::textSize(m_title, label->font(), w - 32).height();
        setFrame(label, QRectF(16, 14, w - 32, h));
        y = h + 28;
    }
    m_buttons.clear();
    // Filled with nulls first so that each button can be stored under its own index, although the
    // cancel button is skipped in the loop below and made last.
    for (int i = 0; i < int(m_titles.size()); ++i)
        m_buttons.append(nullptr);
    for (int i = 0; i < int(m_titles.size()); ++i) {
        if (i == m_cancelIndex)
            continue;
        // The first row gets a separator only when a title stands above it.
        if (y > 0) {
            auto* line = new View(group);
            line->setBackgroundColor(theme::separatorColor());
            setFrame(line, QRectF(0, y, w, 0.5));
        }
        auto* b = new Button(Button::Type::System, group);
        b->setTitle(m_titles.at(i));
        b->setTitleFont(systemFont(20));
        if (i == m_destructiveIndex)
            b->setTitleColor(theme::destructiveColor());
        b->setBackgroundColor(QColor(228, 228, 230), Button::Highlighted);
        setFrame(b, QRectF(0, y, w, kButtonHeight));
        connect(b, &Button::clicked, this, [this, i] { pressButton(i); });
        m_buttons[i] = b;
        y += kButtonHeight;
    }
    setFrame(group, QRectF(0, 0, w, y));
    double total = y;
    if (m_cancelIndex >= 0) {
        auto* b = new Button(Button::Type::System, m_sheet);
        b->setTitle(m_titles.at(m_cancelIndex));
        b->setTitleFont(boldSystemFont(20));
        b->setBackgroundColor(Qt::white);
        b->setBackgroundColor(QColor(228, 228, 230), Button::Highlighted);
        b->setCornerRadius(12);
        const int index = m_cancelIndex;
        connect(b, &Button::clicked, this, [this, index] { pressButton(index); });
        m_buttons[index] = b;
        total += kMargin;
        setFrame(b, QRectF(0, total, w, kButtonHeight + 6));
        total += kButtonHeight + 6;
    }
    // Starts just below the bottom edge, out of sight. The extra margin in the height leaves a gap
    // under the last button: two choices and cancel without a title give 100 + 8 + 56 = 164, so
    // the sheet is 172 high.
    setFrame(m_sheet, QRectF(kMargin, height(), w, total + kMargin));
    m_sheet->show();
}

void ActionSheet::layoutContent() {
    // A running slide owns the frame; moving the sheet here would fight with it.
    if (!m_sheet || isAnimating(m_sheet))
        return;
    QRectF f = frame(m_sheet);
    f.moveTop(m_dismissing ? height() : height() - f.height());
    setFrame(m_sheet, f);
}

void ActionSheet::showInView(QWidget* view) {
    if (m_shown)
        return;
    Window* window = view ? qobject_cast<Window*>(view->window()) : nullptr;
    if (!presentOver(window))
        return;
    m_shown = true;
    // Registered only once presentOver() has accepted the window, so a refused sheet stays unshown
    // and can be tried again.
    registry().removeAll(nullptr);
    registry().append(this);
    build();
    QWidget::show();
    QRectF target = frame(m_sheet);
    target.moveTop(height() - target.height());
    animateFrame(m_sheet, target, kSlideSeconds, {}, AnimationCurve::EaseOut);
    animate(this, QStringLiteral("dim"), kSlideSeconds,
            [this](double t) { setDimAlpha(kDim * t); });
}

void ActionSheet::pressButton(int index) {
    if (!m_shown || m_dismissing || index < 0 || index >= numberOfButtons())
        return;
    // The delegate or the handler may delete the sheet, so the guard is checked before members are
    // touched again. If one of them has already dismissed it, the final call returns because
    // m_dismissing is set.
    QPointer<ActionSheet> guard(this);
    if (ActionSheetDelegate* d = m_delegate.get())
        d->clickedButtonAtIndex(this, index);
    if (guard && m_onButton)
        m_onButton(index);
    if (guard)
        dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!m_shown || m_dismissing)
        return;
    // Set before the animations start, so further presses and dismissals are ignored while the
    // sheet slides out.
    m_dismissing = true;
    QPointer<ActionSheet> guard(this);
    QRectF target = frame(m_sheet);
    target.moveTop(height());
    animate(this, QStringLiteral("dim"), animated ? kSlideSeconds : 0.0,
            [this](double t) { setDimAlpha(kDim * (1 - t)); });
    // The callback ignores its flag, so an interrupted slide also ends in hiding and deletion.
    // With a zero duration it can run before this function returns.
    animateFrame(
        m_sheet, target, animated ? kSlideSeconds : 0.0,
        [this, guard, index](bool) {
            if (!guard)
                return;
            hide();
            if (ActionSheetDelegate* d = m_delegate.get())
                d->didDismissWithButtonIndex(this, index);
            // Deferred because this code still runs inside the sheet's own callback, possibly
            // below a button's click signal.
            if (guard)
                deleteLater();
        },
        AnimationCurve::EaseIn);
}

} // namespace platform

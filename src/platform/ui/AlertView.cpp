/*
 * Collects titles and optional text fields, lays them out in a centred box and fades that box in
 * over a dimmed window. Configuration comes first: show() builds the widgets once from what has
 * been set by then. A click goes through pressButton() to the delegate and the handler, then into
 * dismissWithClickedButtonIndex(), which fades the box out and finally hides and deletes the
 * alert. m_shown and m_dismissing guard these steps and are never reset, so an alert runs through
 * them once.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
constexpr double kPadding = 16.0;
constexpr double kButtonHeight = 44.0;
constexpr double kFieldHeight = 29.0;
constexpr double kDim = 0.4;

// Holds guarded pointers, so a deleted alert leaves a null that visibleAlerts() skips and the next
// show() removes.
QList<QPointer<AlertView>>& registry() {
    static QList<QPointer<AlertView>> list;
    return list;
}

QWidget* hairline(QWidget* parent, const QRectF& r) {
    auto* line = new View(parent);
    line->setBackgroundColor(theme::separatorColor());
    setFrame(line, r);
    line->show();
    return line;
}
} // namespace

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : m_title(title)
    , m_message(message)
    , m_delegate(delegate) {
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = 0;
        m_buttonTitles.append(cancelButtonTitle);
    }
    // A null title is skipped and uses up no index, while an empty but non-null one still makes a
    // button. Cancel "OK" with others null and "Buy" gives OK 0 and Buy 1.
    for (const QString& t : otherButtonTitles)
        if (!t.isNull())
            m_buttonTitles.append(t);
}

// Call it before show(), because build() makes the button widgets from the titles only once. The
// result is the index later reported for this button.
int AlertView::addButton(const QString& title) {
    m_buttonTitles.append(title);
    return int(m_buttonTitles.size()) - 1;
}

void AlertView::setAlertViewStyle(Style style) {
    m_style = style;
    // Fields are made once, by the first style that needs them; a later call changes m_style but
    // keeps the existing fields. They exist before show(), so a caller can set their text or
    // placeholder early.
    if (!m_fields.isEmpty() || style == Style::Default)
        return;
    const int count = style == Style::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto* field = new TextField;
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        field->setFont(systemFont(13));
        const bool secure =
            style == Style::SecureTextInput || (style == Style::LoginAndPasswordInput && i == 1);
        field->setSecureTextEntry(secure);
        m_fields.append(field);
    }
}

TextField* AlertView::textFieldAtIndex(int index) const {
    return m_fields.value(index);
}

Button* AlertView::buttonAtIndex(int index) const {
    return m_buttons.value(index);
}

QList<AlertView*> AlertView::visibleAlerts() {
    QList<AlertView*> list;
    for (const auto& a : registry())
        if (a && a->m_shown && !a->m_dismissing)
            list.append(a);
    return list;
}

// Stacks the parts from top to bottom, with y as the running edge, and sets the height of the box
// from the final y. The position comes later, from layoutContent().
void AlertView::build() {
    m_box = new View(this);
    m_box->setBackgroundColor(QColor(250, 250, 250));
    m_box->setCornerRadius(8);
    m_box->setClipsToBounds(true);
    const double inner = kWidth - 2 * kPadding;
    double y = 20;
    if (!m_title.isEmpty()) {
        m_titleLabel = new Label(m_title, m_box);
        m_titleLabel->setFont(boldSystemFont(17));
        m_titleLabel->setTextAlignment(Qt::AlignHCenter);
        m_titleLabel->setNumberOfLines(0);
        const double h = Label::textSize(m_title, m_titleLabel->font(), inner).height();
        setFrame(m_titleLabel, QRectF(kPadding, y, inner, h));
        y += h + 4;
    }
    if (!m_message.isEmpty()) {
        m_messageLabel = new Label(m_message, m_box);
        m_messageLabel->setFont(systemFont(13));
        m_messageLabel->setTextAlignment(Qt::AlignHCenter);
        m_messageLabel->setNumberOfLines(0);
        // Capped at 300 points so that a long message cannot push the buttons ever further down.
        const double h =
            std::min(Label::textSize(m_message, m_messageLabel->font(), inner).height(), 300.0);
        setFrame(m_messageLabel, QRectF(kPadding, y, inner, h));
        y += h + 4;
    }
    for (TextField* field : m_fields) {
        y += 8;
        // The fields were created without a parent; from here on the box owns and shows them.
        field->setParent(m_box);
        setFrame(field, QRectF(kPadding, y, inner, kFieldHeight));
        y += kFieldHeight;
    }
    y += 16;
    const int n = int(m_buttonTitles.size());
    // Depends on the count alone: two buttons share a row even when neither is a cancel button.
    const bool sideBySide = n == 2;
    auto makeButton = [this](int index) {
        auto* b = new Button(Button::Type::System, m_box);
        b->setTitle(m_buttonTitles.at(index));
        b->setTitleFont(index == m_cancelIndex ? boldSystemFont(17) : systemFont(17));
        b->setBackgroundColor(QColor(0, 0, 0, 0));
        b->setBackgroundColor(QColor(225, 225, 228), Button::Highlighted);
        connect(b, &Button::clicked, this, [this, index] { pressButton(index); });
        m_buttons.append(b);
        return b;
    };
    // All buttons are created in index order before any is placed, so m_buttons[i] belongs to
    // title i however the rows are arranged below.
    for (int i = 0; i < n; ++i)
        makeButton(i);
    if (sideBySide) {
        hairline(m_box, QRectF(0, y, kWidth, 0.5));
        setFrame(m_buttons[0], QRectF(0, y, kWidth / 2, kButtonHeight));
        setFrame(m_buttons[1], QRectF(kWidth / 2, y, kWidth / 2, kButtonHeight));
        hairline(m_box, QRectF(kWidth / 2, y, 0.5, kButtonHeight));
        y += kButtonHeight;
    } else {
        // Stacked: the other buttons first, cancel at the bottom.
        QList<int> order;
        // With cancel at 0 and others at 1 and 2, the rows from top to bottom are 1, 2, 0. Only
        // the placement changes, not the reported indexes.
        for (int i = 0; i < n; ++i)
            if (i != m_cancelIndex)
                order.append(i);
        if (m_cancelIndex >= 0)
            order.append(m_cancelIndex);
        for (int i : order) {
            hairline(m_box, QRectF(0, y, kWidth, 0.5));
            setFrame(m_buttons[i], QRectF(0, y, kWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    setFrame(m_box, QRectF(0, 0, kWidth, y));
    m_box->show();
}

void AlertView::layoutContent() {
    if (!m_box)
        return;
    QRectF f = frame(m_box);
    // An alert with text fields sits 60 points above the centre.
    f.moveCenter(QPointF(width() / 2.0, height() / 2.0 - (m_fields.isEmpty() ? 0 : 60)));
    setFrame(m_box, f);
}

void AlertView::show() {
    if (m_shown)
        return;
    // The check keeps a second show() from building the box twice after presentOver() has refused
    // the first.
    if (!m_box)
        build();
    if (!presentOver(nullptr))
        return;
    m_shown = true;
    registry().removeAll(nullptr);
    registry().append(this);
    QWidget::show();
    // Must come before animateAlpha(), which takes the current alpha as the start of its fade.
    setAlpha(m_box, 0.0);
    animateAlpha(m_box, 1.0, kShowSeconds);
    animate(this, QStringLiteral("dim"), kShowSeconds, [this](double t) { setDimAlpha(kDim * t); });
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus();
}

void AlertView::pressButton(int index) {
    if (!m_shown || m_dismissing || index < 0 || index >= numberOfButtons())
        return;
    // Either callback may delete the alert, so each later step checks the guard first. A callback
    // that dismisses the alert itself makes the last call a no-op.
    QPointer<AlertView> guard(this);
    if (AlertViewDelegate* d = m_delegate.get())
        d->clickedButtonAtIndex(this, index);
    if (guard && m_onButton)
        m_onButton(index);
    if (guard)
        dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!m_shown || m_dismissing)
        return;
    // Set before the delegate is told, so a dismissal requested from willDismissWithButtonIndex()
    // does not start a second one.
    m_dismissing = true;
    QPointer<AlertView> guard(this);
    if (AlertViewDelegate* d = m_delegate.get())
        d->willDismissWithButtonIndex(this, index);
    // The delegate may have deleted the alert in that call, and the lines below use its members.
    if (!guard)
        return;
    for (TextField* f : m_fields)
        f->clearFocus();
    animate(this, QStringLiteral("dim"), animated ? kShowSeconds : 0.0,
            [this](double t) { setDimAlpha(kDim * (1 - t)); });
    // Hides first, so the delegate already finds the alert gone from the screen and can show
    // another. Deletion is deferred because the callback may run inside a button's click signal,
    // even synchronously when the duration is zero.
    animateAlpha(m_box, 0.0, animated ? kShowSeconds : 0.0, [this, guard, index](bool) {
        if (!guard)
            return;
        hide();
        if (AlertViewDelegate* d = m_delegate.get())
            d->didDismissWithButtonIndex(this, index);
        if (guard)
            deleteLater();
    });
}

} // namespace platform

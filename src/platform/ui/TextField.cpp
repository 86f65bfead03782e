/*
 * A line edit whose delegate can refuse each user edit before it counts. event() stores the old
 * text and caret, QLineEdit then applies the input, and userEdited works out the difference, puts
 * the old text back, asks the delegate and applies the new text only on approval. m_applying marks
 * the moments when the field itself sets text, so that they are not taken for input. Where a
 * change or a focus event is announced, the field's own signal goes out before the one of the
 * shared notification hub.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace platform {

namespace {
QIcon clearIcon() {
    // 32 pixels at ratio 2 give a 16 point icon, and the drawing is in points.
    QPixmap pm(32, 32);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 195));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return QIcon(pm);
}
} // namespace

TextFieldNotifications& TextFieldNotifications::instance() {
    // Created on first use and never deleted, so fields that go away late during exit can still
    // reach it.
    static TextFieldNotifications* hub = new TextFieldNotifications;
    return *hub;
}

TextField::TextField(QWidget* parent)
    : QLineEdit(parent) {
    markAsControl(this);
    setFrame(false);
    setFont(systemFont(15));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The transparent background lets the box that paintEvent draws beneath the text show through.
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    connect(this, &QLineEdit::textEdited, this, &TextField::userEdited);
    // textChanged comes before textEdited: the snapshot of the old text must
    // survive until userEdited has read it, so only the clear button follows here.
    connect(this, &QLineEdit::textChanged, this, [this] { updateClearButton(); });
    m_clearAction = addAction(clearIcon(), QLineEdit::TrailingPosition);
    m_clearAction->setVisible(false);
    connect(m_clearAction, &QAction::triggered, this, &TextField::clearPressed);
}

void TextField::setSecureTextEntry(bool secure) {
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setAutocorrectionEnabled(bool enabled) {
    m_autocorrection = enabled;
    // The hints are set as a whole, so the current type is applied again to add or drop the
    // prediction flag.
    setKeyboardType(m_keyboard);
}

void TextField::setClearButtonMode(ClearButtonMode mode) {
    m_clearMode = mode;
    updateClearButton();
}

void TextField::setBorderStyle(BorderStyle style) {
    m_border = style;
    setTextMargins(style == BorderStyle::None ? QMargins() : QMargins(6, 0, 4, 0));
    update();
}

void TextField::setKeyboardType(KeyboardType type) {
    m_keyboard = type;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::NumberPad:
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::DecimalPad:
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::Phone:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::Email:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case KeyboardType::Url:
        hints = Qt::ImhUrlCharactersOnly;
        break;
    case KeyboardType::ASCII:
        hints = Qt::ImhLatinOnly;
        break;
    case KeyboardType::Default:
        break;
    }
    if (!m_autocorrection)
        hints |= Qt::ImhNoPredictiveText;
    setInputMethodHints(hints);
}

void TextField::setTextColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}

void TextField::setPlaceholderColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, color);
    setPalette(pal);
}

// The result is the focus state right after the request; a disabled field, for one, does not get
// it.
bool TextField::becomeFirstResponder() {
    setFocus(Qt::OtherFocusReason);
    return hasFocus();
}

void TextField::resignFirstResponder() {
    clearFocus();
}

// With a selection the edit starts at the selection's start, wherever the caret is: with "ell"
// selected in "hello" from left to right, the caret is at 4 but the edit starts at 1.
void TextField::snapshot() {
    m_before = text();
    m_beforeCursor = cursorPosition();
    m_beforeEditStart = hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TextField::event(QEvent* event) {
    // Remember text and caret before any input reaches the line edit.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::Drop:
    case QEvent::ShortcutOverride:
        // While userEdited swaps texts, the field holds intermediate content that must not become
        // the old text.
        if (!m_applying)
            snapshot();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

// Typing "s" at the end of "cat" arrives here as "cats"; the field goes back to "cat" and the
// delegate is asked about range {3, 0} with "s". On refusal "cat" simply stays.
void TextField::userEdited(const QString& newText) {
    if (m_applying)
        return;
    const QString before = m_before;
    // Read now, because setText moves the caret to the end.
    const int newCursor = cursorPosition();
    const TextEdit edit = computeEdit(before, newText, m_beforeEditStart);

    // The delegate sees the field as it was before the edit.
    m_applying = true;
    {
        // Blocking signals hides the swap from listeners, who would otherwise see the text change
        // back and forth.
        const QSignalBlocker block(this);
        setText(before);
        setCursorPosition(std::min(m_beforeCursor, int(before.size())));
    }
    m_applying = false;

    // The delegate may delete the field during the call; nothing of it may be touched after that.
    QPointer<TextField> guard(this);
    bool accept = true;
    if (TextFieldDelegate* d = m_delegate.get())
        accept = d->shouldChangeCharacters(this, edit.range, edit.replacement);
    if (!guard)
        return;
    // On refusal the text is left alone, so one that the delegate set itself during the call
    // remains.
    if (accept) {
        m_applying = true;
        {
            const QSignalBlocker block(this);
            setText(newText);
            setCursorPosition(newCursor);
        }
        m_applying = false;
    }
    // Renewed here so that a following edit that comes without one of the events in event(), such
    // as a paste from the context menu, is compared with the current text.
    snapshot();
    // The signals were blocked during the swap, so the textChanged handler did not do this.
    updateClearButton();
    if (accept) {
        emit editingChanged();
        emit TextFieldNotifications::instance().textDidChange(this);
    }
}

void TextField::focusInEvent(QFocusEvent* event) {
    if (TextFieldDelegate* d = m_delegate.get(); d && !d->textFieldShouldBeginEditing(this)) {
        // Queued, so that the focus is dropped after Qt has finished giving it.
        QMetaObject::invokeMethod(
            this, [this] { clearFocus(); }, Qt::QueuedConnection);
        return;
    }
    QLineEdit::focusInEvent(event);
    // Taken after the base class, which selects all the text when focus comes by Tab; the stored
    // edit start must reflect that selection.
    snapshot();
    updateClearButton();
    if (TextFieldDelegate* d = m_delegate.get())
        d->textFieldDidBeginEditing(this);
    emit editingDidBegin();
    emit TextFieldNotifications::instance().textDidBeginEditing(this);
}

void TextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    updateClearButton();
    if (TextFieldDelegate* d = m_delegate.get())
        d->textFieldDidEndEditing(this);
    emit editingDidEnd();
    emit TextFieldNotifications::instance().textDidEndEditing(this);
}

// Return and Enter never reach QLineEdit, so its returnPressed is not emitted; editingDidEndOnExit
// takes its place if the delegate agrees. The key is accepted either way and the focus is not
// changed here.
void TextField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bool ok = true;
        if (TextFieldDelegate* d = m_delegate.get())
            ok = d->textFieldShouldReturn(this);
        if (ok)
            emit editingDidEndOnExit();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The mode decides first, then an empty or disabled field hides the button whatever the mode,
// Always included.
void TextField::updateClearButton() {
    bool visible = false;
    const bool editing = hasFocus();
    switch (m_clearMode) {
    case ClearButtonMode::Never:
        break;
    case ClearButtonMode::WhileEditing:
        visible = editing;
        break;
    case ClearButtonMode::UnlessEditing:
        visible = !editing;
        break;
    case ClearButtonMode::Always:
        visible = true;
        break;
    }
    m_clearAction->setVisible(visible && !text().isEmpty() && isEnabled());
}

void TextField::clearPressed() {
    if (TextFieldDelegate* d = m_delegate.get(); d && !d->textFieldShouldClear(this))
        return;
    const bool changed = !text().isEmpty();
    // clear() does not emit textEdited, so userEdited is not run; the snapshot and the change
    // signals are therefore handled here. Clearing an empty field emits no change signals.
    clear();
    snapshot();
    if (changed) {
        emit editingChanged();
        emit TextFieldNotifications::instance().textDidChange(this);
    }
}

// The box is painted before the base class so that text and caret lie over it.
void TextField::paintEvent(QPaintEvent* event) {
    if (m_border != BorderStyle::None) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(
            QPen(m_border == BorderStyle::Line ? QColor(Qt::black) : theme::separatorColor(), 1));
        p.setBrush(Qt::white);
        // Half a point inwards keeps the 1 point wide outline inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = m_border == BorderStyle::RoundedRect ? 5.0 : 0.0;
        p.drawRoundedRect(r, radius, radius);
    }
    QLineEdit::paintEvent(event);
}

} // namespace platform

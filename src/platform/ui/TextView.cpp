/*
 * Turns raw edits of a QPlainTextEdit into questions to a delegate. The state before an input
 * event is recorded first; once Qt has applied the event, contentChanged works out the difference,
 * puts the old text back, asks, and then shows the new text if it was accepted. One flag marks the
 * view's own writes so that they are not taken for edits.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/View.h"

#include <QPointer>
#include <QTextCursor>

namespace platform {

TextView::TextView(QWidget* parent)
    : QPlainTextEdit(parent) {
    markAsControl(this);
    setFrameShape(QFrame::NoFrame);
    setFont(systemFont(14));
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &TextView::contentChanged);
}

void TextView::setText(const QString& text) {
    m_programmatic = true;
    setPlainText(text);
    m_programmatic = false;
    snapshot();
}

void TextView::setEditable(bool editable) {
    m_editable = editable;
    applyFlags();
}

void TextView::setSelectable(bool selectable) {
    m_selectable = selectable;
    applyFlags();
}

// Editable wins over selectable: a view with selectable off still gets full editor interaction
// while it is editable. setReadOnly picks interaction flags of its own, so the explicit flags must
// be set after it.
void TextView::applyFlags() {
    setReadOnly(!m_editable);
    Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
    if (m_editable)
        flags = Qt::TextEditorInteraction;
    else if (m_selectable)
        flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    setTextInteractionFlags(flags);
    setFocusPolicy(flags == Qt::NoTextInteraction ? Qt::NoFocus : Qt::StrongFocus);
}

void TextView::setTextColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}

void TextView::snapshot() {
    m_before = toPlainText();
    const QTextCursor c = textCursor();
    m_beforeCursor = c.position();
    m_beforeEditStart = c.selectionStart();
}

// The snapshot must come before the base class handles the event, since the old text, cursor and
// selection start are gone afterwards.
bool TextView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ShortcutOverride:
    case QEvent::Drop:
        if (!m_programmatic)
            snapshot();
        break;
    default:
        break;
    }
    return QPlainTextEdit::event(event);
}

void TextView::contentChanged() {
    if (m_programmatic)
        return;
    const QString after = toPlainText();
    if (after == m_before)
        return;
    const int newCursor = textCursor().position();
    const TextEdit edit = computeEdit(m_before, after, m_beforeEditStart);

    // The flag keeps setPlainText from re-entering contentChanged. As setPlainText moves the
    // cursor to the start, it is set again, within the text's length.
    auto show = [this](const QString& text, int cursor) {
        m_programmatic = true;
        setPlainText(text);
        QTextCursor c = textCursor();
        c.setPosition(std::clamp(cursor, 0, int(text.size())));
        setTextCursor(c);
        m_programmatic = false;
    };
    const QString before = m_before;
    // Typing "d" after "abc" shows "abc" with the cursor at 3 during the question, then "abcd"
    // with the cursor at 4 if accepted.
    show(before, m_beforeCursor);

    // The delegate may delete this view while it answers, so no member is touched until the guard
    // is checked.
    QPointer<TextView> guard(this);
    bool accept = true;
    if (TextViewDelegate* d = m_delegate.get())
        accept = d->shouldChangeText(this, edit.range, edit.replacement);
    if (!guard)
        return;
    if (accept)
        show(after, newCursor);
    // Taken whatever the answer, so text the delegate set while refusing becomes the base for the
    // next edit.
    snapshot();
    if (accept) {
        if (TextViewDelegate* d = m_delegate.get())
            d->textViewDidChange(this);
        emit textChangedByUser();
    }
}

void TextView::focusInEvent(QFocusEvent* event) {
    if (TextViewDelegate* d = m_delegate.get(); d && !d->textViewShouldBeginEditing(this)) {
        // Queued so that focus is dropped only after Qt has finished delivering this focus change.
        QMetaObject::invokeMethod(
            this, [this] { clearFocus(); }, Qt::QueuedConnection);
        return;
    }
    QPlainTextEdit::focusInEvent(event);
    snapshot();
    if (TextViewDelegate* d = m_delegate.get())
        d->textViewDidBeginEditing(this);
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (TextViewDelegate* d = m_delegate.get())
        d->textViewDidEndEditing(this);
}

} // namespace platform

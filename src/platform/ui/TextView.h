#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/TextEditing.h"

#include <QPlainTextEdit>

// A multi-line text view over QPlainTextEdit. Editable and selectable can be
// switched off separately. Like TextField, each user edit is first offered to
// shouldChangeText(view, range, replacement) with the old text still shown;
// false refuses it (the delegate may rewrite the text itself). Accepted edits
// call textViewDidChange and emit textChangedByUser; text set in code does not.

namespace platform {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView*) { return true; }
    virtual void textViewDidBeginEditing(TextView*) {}
    virtual void textViewDidEndEditing(TextView*) {}
    virtual bool shouldChangeText(TextView*, TextRange range, const QString& replacement) {
        (void)range;
        (void)replacement;
        return true;
    }
    virtual void textViewDidChange(TextView*) {}
};

class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }
    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    void setEditable(bool editable);
    bool isEditable() const { return !isReadOnly(); }
    void setSelectable(bool selectable);
    void setTextColor(const QColor& color);

signals:
    void textChangedByUser();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void snapshot();
    void contentChanged();
    void applyFlags();

    DelegateRef<TextViewDelegate> m_delegate;
    QString m_before;
    int m_beforeCursor = 0;
    int m_beforeEditStart = 0;
    bool m_programmatic = false;
    bool m_editable = true;
    bool m_selectable = true;
};

} // namespace platform

#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/TextEditing.h"

#include <QLineEdit>

// A one-line text field in the phone's style over QLineEdit.
//
// Before each user edit (typing, deleting, pasting, cutting, undo, drop) the
// delegate's shouldChangeCharacters(field, range, replacement) is asked, with
// the field still holding the old text. Returning false refuses the edit; the
// delegate may instead put its own text in the field (setText) and return
// false: that rewrite stands. Accepted edits then emit editingChanged and the
// shared textDidChange notification. Text set in code notifies nobody.
//
// Begin/end editing follow the keyboard focus (shouldBeginEditing can refuse
// it); Return asks shouldReturn and emits editingDidEndOnExit. The clear
// button (per ClearButtonMode) asks shouldClear, then empties the field.

namespace platform {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField*) { return true; }
    virtual void textFieldDidBeginEditing(TextField*) {}
    virtual void textFieldDidEndEditing(TextField*) {}
    virtual bool shouldChangeCharacters(TextField*, TextRange range, const QString& replacement) {
        (void)range;
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField*) { return true; }
    virtual bool textFieldShouldReturn(TextField*) { return true; }
};

// The app-wide text-field notifications (from any field).
class TextFieldNotifications : public QObject {
    Q_OBJECT
public:
    static TextFieldNotifications& instance();
signals:
    void textDidBeginEditing(platform::TextField* field);
    void textDidChange(platform::TextField* field);
    void textDidEndEditing(platform::TextField* field);
};

class TextField : public QLineEdit {
    Q_OBJECT
public:
    enum class ClearButtonMode { Never, WhileEditing, UnlessEditing, Always };
    enum class BorderStyle { None, Line, RoundedRect };
    enum class KeyboardType { Default, ASCII, NumberPad, DecimalPad, Phone, Email, Url };
    enum class ReturnKeyType { Default, Go, Next, Done, Search, Send, Join };

    explicit TextField(QWidget* parent = nullptr);

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* delegate() const { return m_delegate.get(); }

    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setClearButtonMode(ClearButtonMode mode);
    void setBorderStyle(BorderStyle style);
    void setKeyboardType(KeyboardType type);
    KeyboardType keyboardType() const { return m_keyboard; }
    // The keyboard's corrections and word suggestions (on by default).
    void setAutocorrectionEnabled(bool enabled);
    bool isAutocorrectionEnabled() const { return m_autocorrection; }
    // The label of the keyboard's return key; the field only remembers it.
    void setReturnKeyType(ReturnKeyType type) { m_returnKey = type; }
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setTextColor(const QColor& color);
    void setPlaceholderColor(const QColor& color);
    void setTextAlignment(Qt::Alignment alignment) { setAlignment(alignment | Qt::AlignVCenter); }

    bool isEditing() const { return hasFocus(); }
    bool becomeFirstResponder();
    void resignFirstResponder();

signals:
    void editingDidBegin();
    void editingChanged();
    void editingDidEnd();
    void editingDidEndOnExit();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void snapshot();
    void userEdited(const QString& newText);
    void updateClearButton();
    void clearPressed();

    DelegateRef<TextFieldDelegate> m_delegate;
    QString m_before;
    int m_beforeEditStart = 0;
    int m_beforeCursor = 0;
    bool m_applying = false;
    QAction* m_clearAction = nullptr;
    ClearButtonMode m_clearMode = ClearButtonMode::Never;
    BorderStyle m_border = BorderStyle::None;
    KeyboardType m_keyboard = KeyboardType::Default;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    bool m_autocorrection = true;
};

} // namespace platform

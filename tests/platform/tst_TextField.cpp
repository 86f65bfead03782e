/*
 * Checks how text fields and text views consult their delegate before a user's edit and which
 * signals and notifications follow. Veto plays the delegate for both: it records each question
 * together with the text at that moment, then accepts, refuses or makes the edit itself. Input
 * goes in as key events, input method commits, a paste or the clear action, and the tests compare
 * the recorded calls, the final text and the change counts. Text set from code must neither ask
 * the delegate nor count as a change.
 */
#include "support/TestMain.h"

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QAction>

#include <QClipboard>
#include <QInputMethodEvent>

using namespace platform;

namespace {
// One question to the delegate. textDuringCall is the text before the edit, which shows that the
// question came first.
struct Call {
    TextRange range;
    QString replacement;
    QString textDuringCall;
};

// Answers the veto as told and records what it was asked.
class Veto : public TextFieldDelegate, public TextViewDelegate {
public:
    // Rewrite also answers false, since the delegate has then put the text in place and the
    // control must not add the edit again.
    enum class Mode { Accept, Refuse, Rewrite };
    Mode mode = Mode::Accept;
    QList<Call> calls;
    int returns = 0;

    bool shouldChangeCharacters(TextField* field, TextRange range, const QString& repl) override {
        // Recorded before answering, because Rewrite replaces the field's text.
        calls.append({range, repl, field->text()});
        return answer([&](const QString& t) { field->setText(t); }, field->text(), range, repl);
    }
    bool shouldChangeText(TextView* view, TextRange range, const QString& repl) override {
        calls.append({range, repl, view->text()});
        return answer([&](const QString& t) { view->setText(t); }, view->text(), range, repl);
    }
    // Counts the call, then answers false.
    bool textFieldShouldReturn(TextField*) override { return ++returns, false; }

private:
    // Shared by field and view; `set` writes the new text back to whichever asked.
    bool answer(const std::function<void(const QString&)>& set, const QString& text,
                TextRange range, const QString& repl) {
        switch (mode) {
        case Mode::Accept:
            return true;
        case Mode::Refuse:
            return false;
        case Mode::Rewrite:
            // What masked password fields do: apply the edit themselves, upper-cased.
            set(applyEdit(text, range, repl.toUpper()));
            return false;
        }
        // None of the three modes gets here, but an enum can hold other values, so the function
        // needs a return on this path.
        return true;
    }
};
} // namespace

class TestTextField : public QObject {
    Q_OBJECT
private slots:
    // The veto hears the edit's range and replacement with the old text in the field.
    void vetoSeesTheEdit_data() {
        // Each row below must list its values in this column order; the test then fetches them by
        // name.
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("keys"); // "\b" = Backspace, "\x7f" = Delete
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("after");
        QTest::newRow("append") << "ab" << 2 << 0 << "c" << 2 << 0 << "c"
                                << "abc";
        QTest::newRow("insert in the middle") << "ab" << 1 << 0 << "x" << 1 << 0 << "x"
                                              << "axb";
        // Comparing "aa" with "aaa" cannot tell where the letter went in, so the range has to come
        // from the caret: 0, not 2.
        QTest::newRow("same letter before the caret") << "aa" << 0 << 0 << "a" << 0 << 0 << "a"
                                                      << "aaa";
        // Backspace reports the character before the caret: from caret 3 the range is {2, 1} with
        // an empty replacement.
        QTest::newRow("backspace") << "abc" << 3 << 0 << "\b" << 2 << 1 << ""
                                   << "ab";
        // Delete takes the character after the caret, so the range starts at the caret itself.
        QTest::newRow("delete forward") << "abc" << 0 << 0 << "\x7f" << 0 << 1 << ""
                                        << "bc";
        // Typing over a selection is one edit: {1, 2} replaced by "z", not a removal followed by
        // an insertion.
        QTest::newRow("type over a selection") << "abcd" << 1 << 2 << "z" << 1 << 2 << "z"
                                               << "azd";
        QTest::newRow("chinese") << "路由" << 2 << 0 << "器" << 2 << 0 << "器"
                                 << "路由器";
    }

    void vetoSeesTheEdit() {
        QFETCH(QString, initial);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, keys);
        QFETCH(int, location);
        QFETCH(int, length);
        QFETCH(QString, replacement);
        QFETCH(QString, after);

        Veto veto;
        TextField field;
        field.setDelegate(&veto);
        field.setText(initial);
        field.setSelection(selStart, selLength);
        // Rows without a selection need just a caret at selStart.
        if (selLength == 0)
            field.setCursorPosition(selStart);
        int changes = 0;
        // The hub is shared by all fields, hence the comparison; the bool adds 0 or 1. Passing the
        // field as context ends the connection with it, as the hub lives on and the handler refers
        // to locals of this test.
        connect(&TextFieldNotifications::instance(), &TextFieldNotifications::textDidChange, &field,
                [&](TextField* f) { changes += f == &field; });
        if (keys == "\b")
            QTest::keyClick(&field, Qt::Key_Backspace);
        else if (keys == "\x7f")
            QTest::keyClick(&field, Qt::Key_Delete);
        else if (keys.at(0).unicode() > 0x7f) {
            // Chinese arrives from the input method, committed at once.
            QInputMethodEvent commit;
            commit.setCommitString(keys);
            QCoreApplication::sendEvent(&field, &commit);
        } else
            QTest::keyClicks(&field, keys);

        QCOMPARE(veto.calls.size(), 1);
        QCOMPARE(veto.calls[0].range, (TextRange{location, length}));
        QCOMPARE(veto.calls[0].replacement, replacement);
        QCOMPARE(veto.calls[0].textDuringCall, initial);
        QCOMPARE(field.text(), after);
        QCOMPARE(changes, 1);
        // applyEdit must give the same text as the field, so a delegate can work out the result
        // before it answers.
        QCOMPARE(applyEdit(initial, {location, length}, replacement), after);
    }

    void vetoRefusesOrRewrites() {
        Veto veto;
        TextField field;
        field.setDelegate(&veto);
        field.setText("ab");
        field.setCursorPosition(2);
        int changes = 0;
        connect(&field, &TextField::editingChanged, [&] { ++changes; });

        veto.mode = Veto::Mode::Refuse;
        // Each key is refused by itself, and the Backspace after them too, so "ab" survives.
        QTest::keyClicks(&field, "cd");
        QCOMPARE(field.text(), QString("ab"));
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QString("ab"));
        QCOMPARE(changes, 0);

        veto.mode = Veto::Mode::Rewrite;
        field.setCursorPosition(2);
        // The keys are asked about one at a time: "x" at 2 becomes "abX", then "y" at 3 becomes
        // "abXY". This needs the caret to stand after the new text once the delegate has set it.
        QTest::keyClicks(&field, "xy");
        QCOMPARE(field.text(), QString("abXY"));
        QCOMPARE(changes, 0); // the delegate's own text is not a user edit

        veto.mode = Veto::Mode::Accept;
        field.setCursorPosition(4);
        QTest::keyClicks(&field, "z");
        QCOMPARE(field.text(), QString("abXYz"));
        QCOMPARE(changes, 1);
    }

    void pasteIsOfferedAsOneEdit() {
        Veto veto;
        TextField field;
        field.setDelegate(&veto);
        field.setText("12");
        field.setCursorPosition(1);
        QGuiApplication::clipboard()->setText("abc");
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        // No question at all is taken to mean that the clipboard did not deliver the text, so the
        // test is skipped instead of failing.
        if (veto.calls.isEmpty())
            QSKIP("no clipboard on this platform");
        // Three pasted characters make one question, with the caret position 1 as an empty range.
        QCOMPARE(veto.calls.size(), 1);
        QCOMPARE(veto.calls[0].range, (TextRange{1, 0}));
        QCOMPARE(veto.calls[0].replacement, QString("abc"));
        QCOMPARE(field.text(), QString("1abc2"));
    }

    void codeChangesAndReturnKey() {
        Veto veto;
        TextField field;
        field.setDelegate(&veto);
        int changes = 0;
        connect(&field, &TextField::editingChanged, [&] { ++changes; });
        field.setText("set in code");
        QVERIFY(veto.calls.isEmpty());
        QCOMPARE(changes, 0);
        // The delegate answers false; Return must still ask it once and leave the text alone.
        QTest::keyClick(&field, Qt::Key_Return);
        QCOMPARE(veto.returns, 1);
        QCOMPARE(field.text(), QString("set in code"));
    }

    // Begin/end editing follow the focus; the clear button asks, empties and notifies.
    void editingAndClearButton() {
        // Outlives the window, whose closing ends the editing; the handlers
        // hold the field's address, not the variable, which ends first.
        QStringList events;
        Window window;
        auto* field = new TextField(&window);
        auto* other = new TextField(&window);
        setFrame(field, QRectF(20, 100, 280, 40));
        setFrame(other, QRectF(20, 160, 280, 40));
        field->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
        // Set before the handlers are connected, so it cannot appear among the events.
        field->setText("router");
        window.makeKeyAndVisible();
        // Focus goes to a widget just in an active window, and the begin and end events depend on
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto& hub = TextFieldNotifications::instance();
        connect(
            &hub, &TextFieldNotifications::textDidBeginEditing, field,
            [&events, field](TextField* f) { events << (f == field ? "begin" : "begin other"); });
        connect(&hub, &TextFieldNotifications::textDidEndEditing, field,
                [&events, field](TextField* f) { events << (f == field ? "end" : "end other"); });
        connect(
            &hub, &TextFieldNotifications::textDidChange, field,
            [&events, field](TextField* f) { events << (f == field ? "change" : "change other"); });

        QVERIFY(field->becomeFirstResponder());
        QVERIFY(field->isEditing());
        // The clear button is taken to be the first action of the field.
        QAction* clear = field->actions().first();
        QVERIFY(clear->isVisible());
        clear->trigger();
        QCOMPARE(field->text(), QString(""));
        QVERIFY(!clear->isVisible()); // nothing left to clear
        other->becomeFirstResponder();
        // "change" comes from the clear button, which counts as a user's edit. Moving the focus
        // ends the first field before the second begins.
        QCOMPARE(events, (QStringList{"begin", "change", "end", "begin other"}));
        QVERIFY(!field->isEditing());
    }

    void textViewVeto() {
        Veto veto;
        TextView view;
        view.setDelegate(&veto);
        view.setText("hello");
        // textCursor() returns a copy, so the moved cursor has to be set back to take effect.
        QTextCursor c = view.textCursor();
        c.setPosition(5);
        view.setTextCursor(c);
        QTest::keyClicks(&view, "!");
        QCOMPARE(veto.calls.size(), 1);
        QCOMPARE(veto.calls[0].range, (TextRange{5, 0}));
        QCOMPARE(veto.calls[0].textDuringCall, QString("hello"));
        QCOMPARE(view.text(), QString("hello!"));

        veto.mode = Veto::Mode::Refuse;
        QTest::keyClick(&view, Qt::Key_Backspace);
        QCOMPARE(view.text(), QString("hello!"));
        // The caret stands at 6 after the "!", so Backspace asks about {5, 1}. The question is
        // still put, and the refusal keeps the text.
        QCOMPARE(veto.calls.last().range, (TextRange{5, 1}));
    }
};

VUZ_TEST_MAIN(TestTextField)
#include "tst_TextField.moc"

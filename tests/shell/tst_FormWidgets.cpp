/*
 * Checks two form widgets by sending them synthetic mouse and key events and reading back what a
 * user would see: a check box that toggles on a tap, and a button that empties a text field. Most
 * tests put the widgets on a Screen, make it the active window and only then tap or type, because
 * focus changes take effect only in an active window. Small recorders stand in for the table cell,
 * the state target and the delegate, so a test can compare how many reports came and what they
 * carried. The geometry tests need no window and compare frames with hand-worked rectangles.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "shell/widgets/CheckBoxView.h"
#include "shell/widgets/JovDeleteButton.h"

#include "platform/ui/TextField.h"
#include <QMouseEvent>
#include <cmath>

using namespace widgettest;

namespace {

// Counts the touches that reach it, as a table cell would see them.
class TouchCountingCell : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int releases = 0;

protected:
    // The base handler would ignore the event; this one leaves it accepted, so a touch that gets
    // this far stops at the cell and is counted once.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

class StateTarget : public QObject {
public:
    QList<bool> seen;
    // Reads the state from the box during the call, so the list shows both how often the box
    // reported and that its state had already changed by then.
    void stateChanged(CheckBoxView* box) { seen << box->checked(); }
};

class ClearListener : public jovDeleteButtonDelegate {
public:
    QList<platform::TextField*> cleared;
    void OnDeleteBtnClick(platform::TextField* field) override { cleared << field; }
};

} // namespace

class TestFormWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { instantAnimations(); }

    void checkBoxImageSitsInItsSquare_data() {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QRectF>("imageFrame");
        // The margin is (44 - 20) / 2 = 12 and serves for x as well as y, so the picture sits near
        // the left end of the 80-point box, not in its middle.
        QTest::newRow("tall box centres a 20-point picture") << 44.0 << QRectF(12, 12, 20, 20);
        // Below 20 points the side shrinks to the height, here 16, and no margin is left.
        QTest::newRow("low box fills its height") << 16.0 << QRectF(0, 0, 16, 16);
        QTest::newRow("exactly 20") << 20.0 << QRectF(0, 0, 20, 20);
        // (21 - 20) / 2 = 0.5 is kept as it is; rounding it to a whole point would fail this row.
        QTest::newRow("odd margin in halves") << 21.0 << QRectF(0.5, 0.5, 20, 20);
    }
    void checkBoxImageSitsInItsSquare() {
        QFETCH(qreal, height);
        QFETCH(QRectF, imageFrame);
        CheckBoxView box(QRectF(0, 0, 80, height), false);
        // A null image is enough, since the expected frame follows from the box's height and not
        // from a picture's size.
        QCOMPARE(box.imageViewFrameForCheckBoxImage(QImage()), imageFrame);
        QCOMPARE(platform::frame(box.checkBoxImageView()), imageFrame);
    }

    // A 20 x 20 box at (100, 100): the finger may lift up to 10 points around it.
    void tapTogglesOnlyWhenLiftedNearTheBox_data() {
        // Lift points are in the screen's coordinates. The box spans 100 to 120 both ways, so with
        // the margin a lift counts from 90 to 130, and 131 is just outside.
        QTest::addColumn<QPoint>("lift");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("on the box") << QPoint(110, 110) << true;
        QTest::newRow("below right, inside the margin") << QPoint(115, 125) << true;
        QTest::newRow("top left corner of the margin") << QPoint(90, 90) << true;
        QTest::newRow("just right of the margin") << QPoint(131, 110) << false;
        QTest::newRow("far above") << QPoint(110, 60) << false;
    }
    void tapTogglesOnlyWhenLiftedNearTheBox() {
        QFETCH(QPoint, lift);
        QFETCH(bool, toggles);
        Screen screen;
        auto* box = new CheckBoxView(QRectF(100, 100, 20, 20), false, &screen);
        StateTarget target;
        box->setStateChangedTarget(&target, &StateTarget::stateChanged);
        QVERIFY(screen.showActive());

        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
        // The expected value is widened from float: 0.8f as a double differs from 0.8 by about
        // 1e-8, more than QCOMPARE tolerates for doubles.
        QCOMPARE(platform::alpha(box), double(0.8f));
        // The release goes straight to the box, in its own coordinates, even when the finger is
        // elsewhere: (131, 110) on the screen becomes (31, 10).
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFromParent(lift));
        QCOMPARE(platform::alpha(box), 1.0);
        QCOMPARE(box->checked(), toggles);
        QCOMPARE(target.seen, toggles ? QList<bool>{true} : QList<bool>{});
        // Equal cache keys mean shared image data, not just equal pixels, so the box must show the
        // very picture that the static method hands out.
        QCOMPARE(box->checkBoxImageView()->image().cacheKey(),
                 CheckBoxView::checkBoxImageForChecked(toggles).cacheKey());
    }

    void pictureAndTargetFollowTheState() {
        Screen screen;
        auto* box = new CheckBoxView(QRectF(20, 20, 44, 44), true, &screen);
        // Has no parent, because the test deletes it halfway while the box lives on.
        auto* target = new StateTarget;
        box->setStateChangedTarget(target, &StateTarget::stateChanged);
        QVERIFY(screen.showActive());
        QVERIFY(!CheckBoxView::checkBoxImageForChecked(true).isNull());
        QVERIFY(CheckBoxView::checkBoxImageForChecked(true).cacheKey() !=
                CheckBoxView::checkBoxImageForChecked(false).cacheKey());

        // Mirroring a selection made elsewhere tells nobody.
        box->setChecked(false);
        // Repeats the state already set, which must be as silent as a real change.
        box->setChecked(false);
        QCOMPARE(box->checkBoxImageView()->image().cacheKey(),
                 CheckBoxView::checkBoxImageForChecked(false).cacheKey());
        QVERIFY(target->seen.isEmpty());

        tapAt(&screen, QPoint(30, 30));
        tapAt(&screen, QPoint(30, 30));
        // The box was last set to unchecked, so the first tap reports true and the second false.
        QCOMPARE(target->seen, (QList<bool>{true, false}));

        // A target that has gone is not called; the box still toggles.
        delete target;
        // The third tap starts from unchecked again and would call the deleted target if the box
        // still held on to it.
        tapAt(&screen, QPoint(30, 30));
        QVERIFY(box->checked());
    }

    void cellHoldingTheBoxSeesTheTouchToo() {
        Screen screen;
        auto* cell = new TouchCountingCell(&screen);
        cell->setGeometry(0, 100, 320, 44);
        auto* box = new CheckBoxView(QRectF(10, 0, 44, 44), false, cell);
        QVERIFY(screen.showActive());
        // The box covers x 10 to 54 and y 100 to 144 on the screen, so this tap lands on it and
        // reaches the cell only if the box passes the touch on.
        tapAt(&screen, QPoint(30, 120));
        QVERIFY(box->checked());
        QCOMPARE(cell->presses, 1);
        QCOMPARE(cell->releases, 1);
    }

    void cancelledTouchOnlyEndsThePressedLook() {
        Screen screen;
        auto* box = new CheckBoxView(QRectF(100, 100, 20, 20), false, &screen);
        QVERIFY(screen.showActive());
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
        // Hiding the box in mid-press is what cancels the touch; the full alpha must be back at
        // once, without waiting for a release.
        box->hide();
        QCOMPARE(platform::alpha(box), 1.0);
        box->show();
        // This release is inside the box and would toggle it after an ordinary press; it must
        // count for nothing once the touch was cancelled.
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!box->checked());
    }

    void clearButtonFrame_data() {
        QTest::addColumn<QRectF>("field");
        // The button is 40 x 50 and centred on the field's height, so y = 100 + 20 - 25 = 95 in
        // the first row. Its x is the field's right end less the offset, but at least 40 points
        // before that end: 300 - 15 = 285 would stick out, so it becomes 260.
        QTest::addColumn<float>("offset");
        QTest::addColumn<QRectF>("button");
        // The button never reaches past the field's right end.
        QTest::newRow("login field, usual offset")
            << QRectF(20, 100, 280, 40) << 15.0f << QRectF(260, 95, 40, 50);
        QTest::newRow("tall field, own offset")
            << QRectF(0, 0, 200, 60) << 40.0f << QRectF(160, 5, 40, 50);
        // Here the offset is larger than the button's width and decides alone: x = 200 - 55 = 145,
        // which leaves 15 points free at the right.
        QTest::newRow("offset further in")
            << QRectF(0, 0, 200, 60) << 55.0f << QRectF(145, 5, 40, 50);
        QTest::newRow("odd height in halves")
            << QRectF(10, 10, 100, 31) << 15.0f << QRectF(70, 0.5, 40, 50);
    }
    void clearButtonFrame() {
        QFETCH(QRectF, field);
        QFETCH(float, offset);
        QFETCH(QRectF, button);
        QWidget parent;
        auto* edit = new platform::TextField(&parent);
        platform::setFrame(edit, field);
        auto* clear = new JovDeleteButton(edit, &parent, offset);
        QCOMPARE(platform::frame(clear), button);
        // While the button shows, the field's text ends where it begins;
        // without it the text has the whole field.
        QCOMPARE(edit->textMargins().right(), 0);
        // The argument means "hide": false shows the button and true hides it.
        clear->showOrHide(false);
        // Text margins are whole numbers, hence the rounding up. In the first row the margin is
        // 40, so the text ends at 300 - 40 = 260, where the button starts.
        QCOMPARE(field.right() - edit->textMargins().right(), std::ceil(button.x()));
        clear->showOrHide(true);
        QCOMPARE(edit->textMargins().right(), 0);
        QCOMPARE(clear->parentWidget(), &parent);
        QCOMPARE(clear->textField(), edit);
    }

    void clearButtonShowsExactlyWhileItsFieldIsEdited() {
        Screen screen;
        auto* account = new platform::TextField(&screen);
        platform::setFrame(account, QRectF(20, 100, 280, 40));
        auto* other = new platform::TextField(&screen);
        platform::setFrame(other, QRectF(20, 160, 280, 40));
        auto* clear = new JovDeleteButton(account, &screen);
        QVERIFY(screen.showActive());
        QVERIFY(clear->isHidden());

        account->setFocus();
        QVERIFY(!clear->isHidden()); // empty but focused
        QTest::keyClicks(account, "alice");
        QVERIFY(!clear->isHidden());

        other->setFocus();
        QVERIFY(clear->isHidden()); // still holds text, but no longer edited
        QTest::keyClicks(other, "x");
        QVERIFY(clear->isHidden());

        // Coming back to a field that already holds text shows the button without a key being
        // typed.
        account->setFocus();
        QVERIFY(!clear->isHidden());
    }

    // A text a little too long to pass the shown button scrolls while it is
    // typed; once editing ends it fits and reads from its first letter, as
    // the same text put in a field nobody edited.
    void typedTextReadsFromItsStartAfterEditing() {
        Screen screen;
        auto makeField = [&](double y) {
            auto* field = new platform::TextField(&screen);
            field->setFont(platform::systemFont(16));
            platform::setFrame(field, QRectF(20, y, 195, 46));
            return field;
        };
        auto* account = makeField(100);
        auto* other = makeField(160);
        auto* untouched = makeField(220);
        new JovDeleteButton(account, &screen);
        QVERIFY(screen.showActive());
        const QString typed = QStringLiteral("user@example.com");
        // These two checks guard the test itself. The text must be narrower than the field's 195
        // points but wider than the 155 left beside the button; with a font outside that range
        // nothing would scroll and the comparison below would prove nothing.
        QVERIFY(account->fontMetrics().horizontalAdvance(typed) < 195);
        QVERIFY(account->fontMetrics().horizontalAdvance(typed) > 195 - 40);
        account->setFocus();
        QTest::keyClicks(account, typed);
        // Moves the focus to a third field, so neither of the two compared fields has a cursor
        // that would spoil the pixel comparison.
        other->setFocus();
        untouched->setText(typed);
        QCOMPARE(account->grab().toImage(), untouched->grab().toImage());
    }

    void tapOnClearButtonEmptiesTheFieldAndKeepsFocus() {
        Screen screen;
        auto* account = new platform::TextField(&screen);
        platform::setFrame(account, QRectF(20, 100, 280, 40));
        auto* clear = new JovDeleteButton(account, &screen);
        ClearListener listener;
        clear->setDelegate(&listener);
        QVERIFY(screen.showActive());
        account->setFocus();
        QTest::keyClicks(account, "alice");

        // The button covers the field's right end.
        tapAt(&screen, QPoint(285, 120));
        QCOMPARE(account->text(), QString());
        QVERIFY(account->hasFocus());
        // The button hides after clearing although the field keeps the focus, unlike a field that
        // is empty when it gains the focus. The next key brings it back.
        QVERIFY(clear->isHidden());
        QCOMPARE(listener.cleared, QList<platform::TextField*>{account});

        QTest::keyClick(account, Qt::Key_B);
        QVERIFY(!clear->isHidden());
    }

    void clearButtonWithoutDelegateStillClears() {
        Screen screen;
        auto* field = new platform::TextField(&screen);
        platform::setFrame(field, QRectF(20, 100, 280, 40));
        auto* clear = new JovDeleteButton(field, &screen);
        QVERIFY(screen.showActive());
        field->setFocus();
        // Set by the program rather than typed, so clearing must not depend on earlier key events.
        field->setText("secret");
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QVERIFY(clear->isHidden());
    }
};

VUZ_TEST_MAIN(TestFormWidgets)
#include "tst_FormWidgets.moc"

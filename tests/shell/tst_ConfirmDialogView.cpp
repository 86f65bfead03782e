/*
 * Checks the confirm dialog on a phone-sized screen: the layout of box and buttons, who hears a
 * tap, and when the dialog goes away. The geometry tests read frames right after show(), while the
 * touch tests wait until the dialog has stopped animating and then tap at screen points. A closed
 * dialog deletes itself a little later, so tests that follow its end hold it in a QPointer and
 * wait for null. The expected numbers come from a box 260 wide, centred on a screen 320 wide.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "shell/widgets/CheckBoxView.h"
#include "shell/widgets/ConfirmDialogView.h"

#include <QPushButton>
#include <QSignalSpy>

using namespace widgettest;

namespace {

// Thirty repeats give 1290 characters, enough to wrap to more than 40 % of a 568-point screen.
const QString kLongMessage = QString("The transfer list will forget these files. ").repeated(30);

// The dialog on a phone with another screen height.
class DialogOnScreen : public ConfirmDialogView {
public:
    explicit DialogOnScreen(double screenHeight)
        : m_height(screenHeight) {}
    // The base version still runs, so whatever it does besides returning a size is kept. Just the
    // returned size is replaced.
    QSizeF countScreenSize() override {
        ConfirmDialogView::countScreenSize();
        return QSizeF(320, m_height);
    }

private:
    double m_height;
};

// A screen that confirms with the dialog, as the transfer list does.
class ConfirmingScreen : public Screen, public ConfirmDialogViewDelegate {
public:
    QList<int> pressed;
    // Set to false to keep the dialog up after a tap, so a test can look at it afterwards.
    bool closes = true;
    void confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog, int index) override {
        pressed << index;
        if (closes)
            dialog->close();
    }

    // Parent, delegate and titles are set before show(), which lays out the box and its buttons.
    // The returned pointer dangles some time after the dialog closes, so tests that close it wrap
    // it in a QPointer.
    ConfirmDialogView* ask(const QString& message, double screenHeight = 568) {
        auto* dialog = new DialogOnScreen(screenHeight);
        dialog->setParentView(this);
        dialog->setDelegate(this);
        dialog->setButtonTitles({"prompt_cancel_text", "prompt_confirm_text"});
        dialog->show("prompt_warm_text", message);
        return dialog;
    }
};

} // namespace

class TestConfirmDialogView : public QObject {
    Q_OBJECT
private slots:
    // The last animation step comes at once, but the end is reported a turn of the event loop
    // later. That is why the tests still wait for isAnimating() to become false.
    void initTestCase() { instantAnimations(); }

    void noticeClosesWithItsOneButton() {
        Screen screen;
        QVERIFY(screen.showActive());
        QPointer<ConfirmDialogView> dialog = new ConfirmDialogView;
        dialog->setParentView(&screen);
        dialog->show("file_attribute", "Size: 3 KB");
        // No titles were set, so the dialog supplies a single "Close" button across the full
        // width.
        QCOMPARE(dialog->buttons().size(), 1);
        QCOMPARE(dialog->buttons().first()->title(), QString("Close"));
        QCOMPARE(platform::frame(dialog->buttons().first()), QRectF(0, 106, 260, 50));
        QTRY_VERIFY(!dialog->isAnimating());
        QCOMPARE(dialog->backdropAlpha(), 0.4);
        QVERIFY(dialog->dialogView()->isVisible());

        // Must be announced before the tap. Qt Test also fails the test if the message does not
        // appear, so this line checks the log output too.
        QTest::ignoreMessage(QtInfoMsg, "Button Clicked! 0, 0");
        tapAt(&screen, QPoint(160, 206 + 130));
        QTRY_VERIFY(dialog.isNull());
    }

    void buttonRowSplitsTheBoxWidth_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QRectF>>("frames");
        QTest::newRow("notice") << QStringList{"prompt_confirm_text"}
                                << QList<QRectF>{QRectF(0, 106, 260, 50)};
        QTest::newRow("confirmation")
            << QStringList{"prompt_cancel_text", "prompt_confirm_text"}
            << QList<QRectF>{QRectF(0, 106, 130, 50), QRectF(130, 106, 130, 50)};
        // 260 divided by three is not whole. The frames keep the fraction, so the row ends exactly
        // at 260.
        QTest::newRow("three") << QStringList{"a", "b", "c"}
                               << QList<QRectF>{QRectF(0, 106, 260.0 / 3, 50),
                                                QRectF(260.0 / 3, 106, 260.0 / 3, 50),
                                                QRectF(520.0 / 3, 106, 260.0 / 3, 50)};
    }
    void buttonRowSplitsTheBoxWidth() {
        QFETCH(QStringList, titles);
        QFETCH(QList<QRectF>, frames);
        ConfirmingScreen screen;
        auto* dialog = new ConfirmDialogView;
        dialog->setParentView(&screen);
        dialog->setButtonTitles(titles);
        dialog->show("t", "m");
        QList<QRectF> actual;
        for (platform::Button* button : dialog->buttons())
            actual << platform::frame(button);
        QCOMPARE(actual, frames);
        QCOMPARE(dialog->buttonHeight(), 50.0);
        QCOMPARE(dialog->buttonSpacerHeight(), 1.0);
    }

    void delegateHearsTheIndexOfTheTappedButton_data() {
        QTest::addColumn<QPoint>("tap");
        QTest::addColumn<QList<int>>("heard");
        // The box is 260 x 156 at (30, 206); its buttons lie 50 points high at its bottom.
        QTest::newRow("cancel, left half") << QPoint(30 + 60, 206 + 130) << QList<int>{0};
        // x = 230 is 200 into the box, past the middle at 130, so the second button is hit.
        QTest::newRow("confirm, right half") << QPoint(30 + 200, 206 + 130) << QList<int>{1};
        // y = 270 is 64 into the box and above the buttons, which start at 106.
        QTest::newRow("message area") << QPoint(160, 270) << QList<int>{};
        QTest::newRow("backdrop") << QPoint(160, 40) << QList<int>{};
    }
    void delegateHearsTheIndexOfTheTappedButton() {
        QFETCH(QPoint, tap);
        QFETCH(QList<int>, heard);
        ConfirmingScreen screen;
        screen.closes = false;
        // Fills the screen under the dialog and counts what gets through. It is created first, so
        // the dialog lies above it.
        auto* beneath = new QPushButton("beneath", &screen);
        beneath->setGeometry(0, 0, 320, 568);
        QSignalSpy beneathClicks(beneath, &QPushButton::clicked);
        QVERIFY(screen.showActive());
        QPointer<ConfirmDialogView> dialog = screen.ask("Delete the chosen files?");
        QTRY_VERIFY(!dialog->isAnimating());

        tapAt(&screen, tap);
        QCOMPARE(screen.pressed, heard);
        QCOMPARE(beneathClicks.size(), 0);
        // A delegate that does not close leaves the dialog up.
        QCoreApplication::processEvents();
        QVERIFY(dialog && dialog->isVisible());
    }

    void delegateThatClosesRemovesTheDialog() {
        ConfirmingScreen screen;
        QVERIFY(screen.showActive());
        QPointer<ConfirmDialogView> dialog = screen.ask("Delete the chosen files?");
        QList<int> secondReceiver;
        // Both receivers must hear the same tap, although the delegate closes the dialog during
        // its call.
        dialog->setOnButtonTouchUpInside(
            [&](ConfirmDialogView*, int index) { secondReceiver << index; });
        QTRY_VERIFY(!dialog->isAnimating());
        tapAt(&screen, QPoint(230, 336));
        QCOMPARE(screen.pressed, QList<int>{1});
        QCOMPARE(secondReceiver, QList<int>{1});
        QTRY_VERIFY(dialog.isNull());
    }

    void boxGrowsWithTheMessage_data() {
        QTest::addColumn<qreal>("screenHeight");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("limited");
        QTest::newRow("one line keeps 65") << 568.0 << QString("Delete?") << false;
        QTest::newRow("long message cut to 40 %") << 568.0 << kLongMessage << true;
        // 40 % of 240 is 96. A limit under 100 is not applied, so the text keeps its full height
        // and the box grows taller than the screen.
        QTest::newRow("low screen, limit under 100 ignored") << 240.0 << kLongMessage << false;
    }
    void boxGrowsWithTheMessage() {
        QFETCH(qreal, screenHeight);
        QFETCH(QString, message);
        QFETCH(bool, limited);
        ConfirmingScreen screen;
        auto* dialog = screen.ask(message, screenHeight);
        const QRectF text = platform::frame(dialog->contentView());
        const QRectF content = platform::frame(dialog->containerView());
        const QRectF box = platform::frame(dialog->dialogView());
        // Calculated in float on purpose: a double 0.4 * 568 differs from the float result by more
        // than QCOMPARE tolerates.
        const float limit = 0.4f * float(screenHeight);

        if (message.size() < 20) {
            // The text starts at 40 and is at least 65 high, which gives the content height of
            // 105.
            QCOMPARE(text, QRectF(10, 40, 240, 65));
            QCOMPARE(content, QRectF(0, 0, 260, 105));
        } else if (limited) {
            QCOMPARE(text.height(), double(limit)); // 227.2 on a 568-point screen
            QCOMPARE(content.height(), double(limit) + 45);
        } else {
            QVERIFY(text.height() > 0.4 * 568); // far beyond both limits: not cut
            QCOMPARE(content.height(), text.height() + 45);
        }
        // The 51 are the 1-point line and the 50-point button row. For a short message 105 + 51
        // makes 156, and centring on 568 puts the top at 206.
        QCOMPARE(box.size(), QSizeF(260, content.height() + 51));
        QCOMPARE(box.topLeft(), QPointF(30, (screenHeight - box.height()) / 2));
        QCOMPARE(platform::frame(dialog), QRectF(0, 0, 320, screenHeight));
    }

    void withoutTitlesThereIsNoButtonRow() {
        Screen screen;
        QPointer<ConfirmDialogView> dialog = new ConfirmDialogView;
        dialog->setParentView(&screen);
        // An empty list is not the same as setting no titles: it removes the row and its line, so
        // the box is just the 105 of the content.
        dialog->setButtonTitles({});
        dialog->show("t", "m");
        QVERIFY(dialog->buttons().isEmpty());
        QCOMPARE(platform::frame(dialog->dialogView()).size(), QSizeF(260, 105));
        dialog->close();
        QTRY_VERIFY(dialog.isNull());
    }

    void callerContentInTheBoxTakesTouches() {
        ConfirmingScreen screen;
        QVERIFY(screen.showActive());
        auto* dialog = screen.ask("prompt_delete_confirm");
        auto* removeSource =
            new CheckBoxView(QRectF(10, 80, 20, 20), false, dialog->containerView());
        // A child added to a parent that is already visible stays hidden until it is shown, and a
        // hidden one would not get the tap.
        removeSource->show();
        QTRY_VERIFY(!dialog->isAnimating());
        // The check box covers 10 to 30 across and 80 to 100 down in the box, so its centre is at
        // (20, 90) there.
        tapAt(&screen, QPoint(30 + 20, 206 + 90));
        QVERIFY(removeSource->checked());
    }

    void keyboardLiftsTheBoxAndLetsItBack() {
        ConfirmingScreen screen;
        auto* dialog = screen.ask("Name?");
        dialog->keyboardWillShow(QRectF(0, 568, 320, 216));
        QCoreApplication::processEvents();
        // The box is centred in what the keyboard leaves free: 568 - 216 - 156 = 196, half of
        // which is 98.
        QCOMPARE(platform::frame(dialog->dialogView()).topLeft(),
                 QPointF(30, (568 - 216 - 156) / 2));
        dialog->keyboardWillHide();
        QCOMPARE(platform::frame(dialog->dialogView()).topLeft(), QPointF(30, 206));
        // Turning the device leaves a dialog with a parent view as it is.
        dialog->deviceOrientationDidChange();
        QCOMPARE(platform::frame(dialog->dialogView()).topLeft(), QPointF(30, 206));
    }

    void withoutParentItJoinsTheFirstWindow() {
        Screen screen;
        QVERIFY(screen.showActive());
        // Expected from show() when no parent view was set. The test fails if the message does not
        // come.
        QTest::ignoreMessage(QtInfoMsg, "alert view add");
        auto* dialog = new ConfirmDialogView;
        dialog->show("t", "m");
        QCOMPARE(dialog->parentWidget(), &screen);
        QCOMPARE(dialog->geometry(), QRect(0, 0, 320, 568));
        QTest::ignoreMessage(QtInfoMsg, "Button Clicked! 0, 0");
        QTRY_VERIFY(!dialog->isAnimating());
        // The point lies on the default button, which logs the message announced above.
        tapAt(&screen, QPoint(160, 336));
    }
};

VUZ_TEST_MAIN(TestConfirmDialogView)
#include "tst_ConfirmDialogView.moc"

/*
 * Builds a dialog on a 320 x 568 screen, compares the frames of its parts, then taps its buttons.
 * The dialog closes itself on either button: it leaves its parent, tells the delegate only for
 * confirm, and is deleted, perhaps a little later. The listener records what it sees during the
 * call, and guarded pointers notice the deletion.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "shell/widgets/KivDialogView.h"

using namespace widgettest;

namespace {

class ConfirmListener : public KivDialogViewDelegate {
public:
    QList<int> confirmedTypes;
    bool gone = false;
    void confirmButtonClickOnKivDialogView(KivDialogView* dialog) override {
        confirmedTypes << dialog->operType();
        // True when the dialog has already left its parent at the time of the call; it must still
        // be alive here, since its type is read.
        gone = dialog->parentWidget() == nullptr;
    }
};

// Overrides nothing, so the delegate's confirm method must have a default body.
class SilentListener : public KivDialogViewDelegate {};

} // namespace

class TestKivDialogView : public QObject {
    Q_OBJECT
private slots:
    void layout_data() {
        QTest::addColumn<bool>("noCancel");
        QTest::addColumn<QRectF>("confirm");
        // Two buttons of 141 and a rule of 1 fill the box width of 283, and 110 + 52 makes its
        // height of 162.
        QTest::newRow("confirm and cancel") << false << QRectF(0, 110, 141, 52);
        QTest::newRow("confirm alone") << true << QRectF(92, 110, 141, 52);
    }
    void layout() {
        QFETCH(bool, noCancel);
        QFETCH(QRectF, confirm);
        Screen screen;
        auto* dialog = new KivDialogView(QRectF(0, 0, 320, 568), &screen);
        dialog->setTitle("Restart", "The router restarts now.", 7, noCancel);
        QVERIFY(screen.showActive());
        QCOMPARE(platform::frame(dialog->boxView()), QRectF(18, 148, 283, 162));
        QCOMPARE(platform::frame(dialog->titleLabel()), QRectF(40, 17, 203, 17.5));
        QCOMPARE(platform::frame(dialog->textLabel()), QRectF(20, 52.5, 200, 16));
        QCOMPARE(platform::frame(dialog->confirmBnt()), confirm);
        // isVisible() is true only when the parents show too, so this check needs the screen to be
        // up.
        QCOMPARE(dialog->cancelBnt()->isVisible(), !noCancel);
        QCOMPARE(platform::frame(dialog->cancelBnt()), QRectF(142, 110, 141, 52));
        QCOMPARE(platform::frame(dialog->verticalRule()), QRectF(141, 110, 1, 52));
        QCOMPARE(dialog->confirmBnt()->title(), QString("OK"));
        QCOMPARE(dialog->cancelBnt()->title(), QString("Cancel"));
        QCOMPARE(dialog->titleLabel()->text(), QString("Restart"));
        QCOMPARE(dialog->operType(), 7);
    }

    // Taps in screen coordinates: the box starts at (18, 148), its buttons 110 lower.
    void buttonsRemoveTheDialog_data() {
        QTest::addColumn<bool>("noCancel");
        QTest::addColumn<QPoint>("tap");
        QTest::addColumn<QList<int>>("confirmed");
        // 136 is 110 plus half the button height of 52. Across, 70 falls in confirm (0 to 141),
        // 210 in cancel (142 to 283) and 160 in the lone confirm (92 to 233).
        QTest::newRow("confirm") << false << QPoint(18 + 70, 148 + 136) << QList<int>{3};
        QTest::newRow("cancel") << false << QPoint(18 + 210, 148 + 136) << QList<int>{};
        QTest::newRow("confirm alone") << true << QPoint(18 + 160, 148 + 136) << QList<int>{3};
    }
    void buttonsRemoveTheDialog() {
        QFETCH(bool, noCancel);
        QFETCH(QPoint, tap);
        QFETCH(QList<int>, confirmed);
        Screen screen;
        // A guarded pointer, because the dialog deletes itself and a plain one would dangle.
        QPointer<KivDialogView> dialog = new KivDialogView(QRectF(0, 0, 320, 568), &screen);
        dialog->setTitle("Delete", "Delete the file?", 3, noCancel);
        ConfirmListener listener;
        dialog->setCallBack(&listener);
        QVERIFY(screen.showActive());

        tapAt(&screen, QPoint(160, 60)); // the dimmed layer only takes the touch
        QVERIFY(dialog && dialog->isVisible());

        tapAt(&screen, tap);
        QCOMPARE(listener.confirmedTypes, confirmed);
        QCOMPARE(listener.gone, !confirmed.isEmpty());
        // Deletion may wait for the event loop, so right after the tap a detached dialog counts as
        // closed; the next check waits until it is gone.
        QVERIFY(!dialog || !dialog->parentWidget());
        QTRY_VERIFY(dialog.isNull());
    }

    void confirmWithADelegateThatDoesNotListenOnlyCloses() {
        Screen screen;
        QPointer<KivDialogView> dialog = new KivDialogView(QRectF(0, 0, 320, 568), &screen);
        SilentListener listener;
        dialog->setCallBack(&listener);
        dialog->setTitle("t", "m", 0, true);
        QVERIFY(screen.showActive());
        QTest::mouseClick(dialog->confirmBnt(), Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
    }
};

VUZ_TEST_MAIN(TestKivDialogView)
#include "tst_KivDialogView.moc"

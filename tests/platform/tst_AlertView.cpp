/*
 * Checks how alerts and action sheets number their buttons, what they report to a delegate and
 * when they go away. A Listener writes its callbacks as lines of text, so comparing one list tests
 * indexes and order together. The cases press a button by index or by mouse and read the result
 * without waiting. A dismissed alert leaves the visible list at once but is deleted later, which
 * is why cleanup flushes deferred deletes between cases.
 */
#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {
// Serves both kinds of dialog; the type of the first parameter picks the overload. Sheet entries
// start with "sheet" so that the two cannot be confused in calls.
class Listener : public QObject, public AlertViewDelegate, public ActionSheetDelegate {
public:
    QStringList calls;
    QString typed;
    void clickedButtonAtIndex(AlertView* alert, int index) override {
        calls << QString("clicked %1 tag %2").arg(index).arg(alert->tag());
        // An alert without text input has no field 0, hence the null check. The text is copied
        // during the click because the alert is deleted after its dismissal.
        if (alert->textFieldAtIndex(0))
            typed = alert->textFieldAtIndex(0)->text();
    }
    void willDismissWithButtonIndex(AlertView*, int index) override {
        calls << QString("willDismiss %1").arg(index);
    }
    void didDismissWithButtonIndex(AlertView*, int index) override {
        calls << QString("didDismiss %1").arg(index);
    }
    void clickedButtonAtIndex(ActionSheet*, int index) override {
        calls << QString("sheet clicked %1").arg(index);
    }
    void didDismissWithButtonIndex(ActionSheet*, int index) override {
        calls << QString("sheet didDismiss %1").arg(index);
    }
};
} // namespace

class TestAlertView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Results are checked straight after a press, so durations are scaled down to nothing.
        Timing::setScale(0);
        m_window.makeKeyAndVisible();
    }
    // Objects given to deleteLater() wait for an event loop to take them; this deletes them before
    // the next case starts.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A cancel button takes index 0 and moves the others up by one, so Retry is 1 and Details 2.
    // Without it the others start at 0 and the cancel index is -1.
    void buttonIndexes_data() {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("titlesByIndex");
        QTest::addColumn<int>("cancelIndex");
        QTest::newRow("cancel and two") << "Cancel" << QStringList{"Retry", "Details"}
                                        << QStringList{"Cancel", "Retry", "Details"} << 0;
        QTest::newRow("cancel and one")
            << "Cancel" << QStringList{"OK"} << QStringList{"Cancel", "OK"} << 0;
        QTest::newRow("no cancel")
            << "" << QStringList{"OK", "Later"} << QStringList{"OK", "Later"} << -1;
    }

    void buttonIndexes() {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(QStringList, titlesByIndex);
        QFETCH(int, cancelIndex);
        Listener listener;
        // The alert deletes itself, and the QPointer turns null when it does.
        QPointer<AlertView> alert = new AlertView("Title", "Message", &listener, cancel, others);
        // The tag comes back through the alert pointer in the first callback, as "tag 7".
        alert->setTag(7);
        QCOMPARE(alert->cancelButtonIndex(), cancelIndex);
        QCOMPARE(alert->numberOfButtons(), titlesByIndex.size());
        for (int i = 0; i < titlesByIndex.size(); ++i)
            QCOMPARE(alert->buttonTitleAtIndex(i), titlesByIndex[i]);

        alert->show(); // returns at once
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView*>{alert});
        // Tap the last button on screen, as the user would.
        const int last = int(titlesByIndex.size()) - 1;
        QCOMPARE(alert->buttonAtIndex(last)->currentTitle(), titlesByIndex[last]);
        QTest::mouseClick(alert->buttonAtIndex(last), Qt::LeftButton);
        // For "cancel and two" last is 2, giving "clicked 2 tag 7", "willDismiss 2", "didDismiss
        // 2". The three must have arrived by the time mouseClick returns.
        QCOMPARE(listener.calls, (QStringList{QString("clicked %1 tag 7").arg(last),
                                              QString("willDismiss %1").arg(last),
                                              QString("didDismiss %1").arg(last)}));
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alert.isNull());
    }

    void textInputIsReadableWhenPressed() {
        Listener listener;
        auto* alert = new AlertView("Name", QString(), &listener, "Cancel", {"Save"});
        alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
        alert->show();
        QTest::keyClicks(alert->textFieldAtIndex(0), "Living room");
        // Save is index 1, because Cancel takes 0.
        alert->pressButton(1);
        QCOMPARE(listener.typed, QString("Living room"));
    }

    void deadDelegateIsNotCalled() {
        auto* listener = new Listener;
        auto* alert = new AlertView("Title", QString(), listener, "OK");
        alert->show();
        delete listener; // the screen went away while its alert was up
        // The press must still close the alert although there is no one left to tell.
        alert->pressButton(0);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    // A sheet numbers its buttons differently from an alert: destructive first, then the others,
    // cancel last. Here Delete is 0, Camera 1, Album 2 and Cancel 3.
    void actionSheetIndexes() {
        Listener listener;
        auto* sheet = new ActionSheet("Photo", &listener, "Cancel", "Delete", {"Camera", "Album"});
        QCOMPARE(sheet->destructiveButtonIndex(), 0);
        QCOMPARE(sheet->buttonTitleAtIndex(1), QString("Camera"));
        QCOMPARE(sheet->buttonTitleAtIndex(2), QString("Album"));
        QCOMPARE(sheet->cancelButtonIndex(), 3);
        // Without a root controller the sheet gets a null view, as the later sheets in this case
        // do.
        sheet->showInView(m_window.rootViewController() ? m_window.rootViewController()->view()
                                                        : nullptr);
        QTest::mouseClick(sheet->buttonAtIndex(2), Qt::LeftButton);
        QCOMPARE(listener.calls, (QStringList{"sheet clicked 2", "sheet didDismiss 2"}));

        // A tap on the sheet's title is no choice; a tap beside the sheet is the cancel button.
        listener.calls.clear();
        auto* titled = new ActionSheet("Photo", &listener, "Cancel", QString(), {"Camera"});
        titled->showInView(nullptr);
        // The buttons' parent also carries the title, and a point 10 pixels below its top edge
        // hits the title and no button.
        QWidget* title = titled->buttonAtIndex(0)->parentWidget();
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(title->width() / 2, 10));
        QVERIFY(listener.calls.isEmpty());
        // With no destructive button Camera is 0 and Cancel 1. This closes the sheet before the
        // next one opens, and its callbacks are cleared below.
        titled->pressButton(1);

        listener.calls.clear();
        auto* second = new ActionSheet(QString(), &listener, "Cancel", QString(), {"Camera"});
        second->showInView(nullptr);
        // The click goes to the sheet's own widget, outside the panel with the buttons, and is
        // reported as index 1.
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(160, 40));
        QCOMPARE(listener.calls, (QStringList{"sheet clicked 1", "sheet didDismiss 1"}));
    }

private:
    // A member, so that one window stays up for the whole run.
    Window m_window;
};

VUZ_TEST_MAIN(TestAlertView)
#include "tst_AlertView.moc"

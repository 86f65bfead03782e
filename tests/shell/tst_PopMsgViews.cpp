/*
 * Checks three kinds of feedback: message boxes placed over a parent widget, a busy indicator, and
 * alerts with one button. Boxes and indicators belong to a PopMsgViews object, which replaces,
 * reuses or removes them, so most tests follow one through a guarded pointer while the object
 * moves on. Alerts are made by static calls and found through the list of visible alerts, which is
 * why cleanup() must close them after each test.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "shell/widgets/PopMsgViews.h"

using namespace widgettest;

namespace {

// Long enough to wrap over several lines; the second text is eight times that and overflows a low
// view.
const QString kLong = QString("The router is copying your files to the disk. ").repeated(6);
const QString kVeryLong = kLong.repeated(8);

QList<platform::AlertView*> takeAlerts() {
    const QList<platform::AlertView*> alerts = platform::AlertView::visibleAlerts();
    return alerts;
}

void dismissAlerts() {
    for (platform::AlertView* alert : platform::AlertView::visibleAlerts())
        alert->pressButton(0);
    // Runs deletions that are still queued, so no closed alert lives on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestPopMsgViews : public QObject {
    Q_OBJECT
private slots:
    void init() { instantAnimations(); }
    void cleanup() { dismissAlerts(); }

    void boxSizeAndPlace_data() {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QRectF>("expected"); // an empty rectangle: checked by rule below
        // 10 from the top and the sides leaves 320 - 20 = 300 in width; 50 is the least height.
        QTest::newRow("short, top") << QSize(320, 568) << "Saved" << 1 << QRectF(10, 10, 300, 50);
        // In the centre the least size is 200 x 100, placed at (320 - 200) / 2 = 60 and (568 -
        // 100) / 2 = 234.
        QTest::newRow("short, centre")
            << QSize(320, 568) << "Saved" << 2 << QRectF(60, 234, 200, 100);
        // 468 + 50 = 518, which leaves 50 below the box.
        QTest::newRow("short, bottom")
            << QSize(320, 568) << "Saved" << 3 << QRectF(10, 468, 300, 50);
        QTest::newRow("other position is the centre")
            << QSize(320, 568) << "Saved" << 7 << QRectF(60, 234, 200, 100);
        // The view is smaller than the least size of 200 x 100, so the box takes the whole view
        // and no more.
        QTest::newRow("small view caps the least size")
            << QSize(150, 80) << "Saved" << 2 << QRectF(0, 0, 150, 80);
        QTest::newRow("long, bottom ends 50 above") << QSize(320, 568) << kLong << 3 << QRectF();
        // The width of 0 says that the width is checked by rule; only y and height are compared,
        // and 160 is 200 less 20 at both ends.
        QTest::newRow("very long, cut to the inset area")
            << QSize(320, 200) << kVeryLong << 2 << QRectF(0, 20, 0, 160);
    }
    void boxSizeAndPlace() {
        QFETCH(QSize, view);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QRectF, expected);
        QWidget parent;
        parent.resize(view);
        PopMsgViews pop(&parent);
        // A box without an end cannot fade away while it is measured.
        pop.showPopMsg(text, PopMsgViews::kForever, position);
        QVERIFY(pop.popMsgView());
        QCOMPARE(pop.popMsgView()->parentWidget(), &parent);
        const QRectF box = platform::frame(pop.popMsgView());
        // A width selects the full comparison, a height alone the rule for cut text, and an empty
        // rectangle the rule for long text at the bottom.
        if (expected.width() > 0) {
            QCOMPARE(box, expected);
        } else if (expected.height() > 0) {
            // As wide as its widest wrapped line, no wider than the inset area.
            QVERIFY(box.width() > 260 && box.width() <= 300);
            QCOMPARE(box.x(), (view.width() - box.width()) / 2);
            QCOMPARE(box.y(), expected.y());
            QCOMPARE(box.height(), expected.height());
        } else {
            QCOMPARE(box.width(), 300.0);
            QVERIFY(box.height() > 50);
            QCOMPARE(box.bottom(), 568.0 - 50);
            // The top must be a whole number; as the bottom is exactly 518, the height is then
            // whole too.
            QCOMPARE(box.y(), std::trunc(box.y()));
        }
    }

    void messageFadesAndGoes() {
        QWidget parent;
        parent.resize(320, 568);
        PopMsgViews pop(&parent);
        pop.showPopMsg("Saved");
        // Taken while the box is there, so that its deletion can be seen; the object must also
        // forget its own pointer, as the last check shows.
        QPointer<QWidget> box = pop.popMsgView();
        QVERIFY(box);
        QTRY_VERIFY(box.isNull());
        QVERIFY(!pop.popMsgView());
    }

    void newMessageReplacesTheOldOneAtOnce() {
        QWidget parent;
        parent.resize(320, 568);
        PopMsgViews pop(&parent);
        pop.showPopMsg("First", 1.0f, 2);
        QPointer<QWidget> first = pop.popMsgView();
        pop.showPopMsg("Second", PopMsgViews::kForever, 2);
        QPointer<QWidget> second = pop.popMsgView();
        QVERIFY(first != second);
        // The old box may still wait for its deletion, but it must be off the parent at once.
        QVERIFY(first.isNull() || first->parentWidget() == nullptr);
        // The first box's fade and removal come and find another box: they do nothing.
        QTest::qWait(20);
        QCoreApplication::processEvents();
        QCOMPARE(pop.popMsgView(), second.data());
        // Full opacity proves that the fade of the first box did not reach the second.
        QCOMPARE(platform::alpha(second), 1.0);

        pop.showPopMsg(""); // an empty text leaves the box alone
        QCOMPARE(pop.popMsgView(), second.data());
    }

    void foreverBoxStaysUntilTheObjectGoes() {
        QWidget parent;
        parent.resize(320, 568);
        // Made with new so that it can be deleted while the parent lives on; the box must go with
        // the object, not with the parent.
        auto* pop = new PopMsgViews(&parent);
        pop->showPopMsg("Waiting", PopMsgViews::kForever, 3);
        QPointer<QWidget> box = pop->popMsgView();
        QTest::qWait(20);
        QVERIFY(box && box->parentWidget() == &parent);
        pop->updatePopMsgText("Still waiting");
        // The label is looked up in the box from before the update, so the new text must not have
        // cost the box its label.
        auto* label = platform::viewWithTag(box, PopMsgViews::kMessageLabelTag);
        QVERIFY(label);
        delete pop;
        QVERIFY(box.isNull() || box->parentWidget() == nullptr);
    }

    void indicatorIsHeldOnceAndCentred() {
        QWidget parent;
        parent.resize(320, 568);
        PopMsgViews pop(&parent);
        QVERIFY(!pop.isShowingProgress());
        pop.showProgress();
        QPointer<platform::ActivityIndicator> indicator = pop.activityView();
        QVERIFY(indicator);
        QCOMPARE(indicator->style(), platform::ActivityIndicator::Style::Gray);
        QVERIFY(indicator->isAnimating());
        QCOMPARE(indicator->parentWidget(), &parent);
        QCOMPARE(platform::center(indicator), QPointF(160, 284));
        // A second call while the indicator shows keeps the first one, even when it asks for
        // another style.
        pop.showProgress(platform::ActivityIndicator::Style::WhiteLarge);
        QCOMPARE(pop.activityView(), indicator.data());

        parent.resize(200, 100);
        QCoreApplication::sendPostedEvents();
        // A hidden widget gets its resize event only when it is shown, so the new centre of (100,
        // 50) is read after this.
        parent.show();
        QCOMPARE(platform::center(indicator), QPointF(100, 50));

        pop.hideProgress();
        QVERIFY(!pop.isShowingProgress());
        QVERIFY(indicator.isNull() || indicator->parentWidget() == nullptr);
    }

    void errorAlerts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        // Null is told apart from empty here, so a row without an alert needs a null QString.
        QTest::addColumn<QString>("message"); // null: no alert
        QTest::newRow("cancelled request") << 0 << QString() << QString();
        // The msg entry wins over the error's own description, which is left out of the text.
        QTest::newRow("error with a msg") << 1 << "Error"
                                          << "Copy failed:disk full";
        // Without a msg entry the description follows the colon.
        QTest::newRow("error without msg") << 2 << "Error"
                                           << "Copy failed:Timed out";
        // No error at all gives the bare text without a colon, unlike the row below where both
        // parts are empty and the colon stays.
        QTest::newRow("no error") << 3 << "Error"
                                  << "Copy failed";
        // The status goes in brackets after the message; with both empty, the brackets go as well.
        QTest::newRow("answer message and status") << 4 << "Error"
                                                   << "Copy failed:busy(503)";
        QTest::newRow("neither") << 5 << "Error"
                                 << "Copy failed:";
        QTest::newRow("info") << 6 << ""
                              << "Done";
        QTest::newRow("info with a title") << 7 << "Backup"
                                           << "Done";
    }
    void errorAlerts() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, message);
        platform::Window window;
        window.makeKeyAndVisible();
        switch (kind) {
        case 0:
            PopMsgViews::showErrorAlert(
                PopMsgViews::Error{PopMsgViews::kCancelledErrorCode, {}, "x"}, "Copy failed",
                nullptr);
            break;
        case 1:
            PopMsgViews::showErrorAlert(
                PopMsgViews::Error{500, {{"msg", "disk full"}}, "The operation failed"},
                "Copy failed", nullptr);
            break;
        case 2:
            PopMsgViews::showErrorAlert(PopMsgViews::Error{-1001, {}, "Timed out"}, "Copy failed",
                                        nullptr);
            break;
        case 3:
            PopMsgViews::showErrorAlert(std::nullopt, "Copy failed", nullptr);
            break;
        case 4:
            PopMsgViews::showErrorAlertMsg("Copy failed", "busy", "503");
            break;
        case 5:
            PopMsgViews::showErrorAlertMsg("Copy failed", QString(), QString());
            break;
        case 6:
            PopMsgViews::showInfoAlert("Done");
            break;
        case 7:
            PopMsgViews::showInfoAlert("Done", QString("Backup"));
            break;
        }
        const QList<platform::AlertView*> alerts = takeAlerts();
        if (message.isNull()) {
            QVERIFY(alerts.isEmpty());
            // Leaves before first() is called on an empty list.
            return;
        }
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first()->title(), title);
        QCOMPARE(alerts.first()->message(), message);
        QCOMPARE(alerts.first()->numberOfButtons(), 1);
        QCOMPARE(alerts.first()->buttonTitleAtIndex(0), QString("OK"));
    }

    void alertTellsItsDelegate() {
        class Listener : public platform::AlertViewDelegate {
        public:
            QList<int> pressed;
            void clickedButtonAtIndex(platform::AlertView*, int index) override {
                pressed << index;
            }
        } listener;
        platform::Window window;
        window.makeKeyAndVisible();
        // With an empty error text the message is the second argument alone.
        PopMsgViews::showErrorAlertErrStr("", "Login failed", &listener);
        QCOMPARE(takeAlerts().size(), 1);
        QCOMPARE(takeAlerts().first()->message(), QString("Login failed"));
        takeAlerts().first()->pressButton(0);
        // Read straight after the press, with no event loop in between, so the delegate must be
        // told during the call.
        QCOMPARE(listener.pressed, QList<int>{0});
    }
};

VUZ_TEST_MAIN(TestPopMsgViews)
#include "tst_PopMsgViews.moc"

// The name dialog and the file action pop-up over a screen-sized view: what
// each reports to its delegate, when, and that it is gone afterwards.

#include "platform/system/Timing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/WidgetTestKit.h"
#include "storage/KivFileHandleView.h"
#include "storage/KivNewRenameFileView.h"
#include "support/TestMain.h"

#include <QPointer>

namespace {

// Serves as delegate to both views and turns each call into a line of text, so that one comparison
// of the list checks what was told, how often and in which order.
class Recorder : public QObject,
                 public KivNewRenameFileViewDelegate,
                 public KivFileHandleViewDelegate {
public:
    void DidCreateFolderPathName(const QString& name) override { calls << "create:" + name; }
    // The flag goes last, as in "rename:song.mp3:0" for a file and "rename:Music :1" for a folder.
    void DidRenameFilePathName(const QString& name, qint64 isDir) override {
        calls << QStringLiteral("rename:%1:%2").arg(name).arg(isDir);
    }
    void DidCancelRenameFile() override { calls << "cancelRename"; }
    void DidCancelCreateFile() override { calls << "cancelCreate"; }

    void KivFileHandleViewCopyFileDidSelect() override { chose("copy"); }
    void KivFileHandleViewRenameFileDidSelect() override { chose("rename"); }
    void KivFileHandleViewMoveFileDidSelect() override { chose("move"); }
    void KivFileHandleViewDeleteFileDidSelect() override { chose("delete"); }
    void KivFileHandleViewAttFileDidSelect() override { chose("attributes"); }
    // The pop-up must still stand over the view when its choice is told.
    void chose(const QString& what) {
        // ":gone" covers both a pop-up already deleted, where the pointer is null, and one merely
        // taken out of its parent.
        calls << what + (popup && popup->parentWidget() ? ":shown" : ":gone");
    }

    QStringList calls;
    // Becomes null by itself when the pop-up is deleted, so the recorder can look at it at any
    // time and a test can wait for the deletion.
    QPointer<KivFileHandleView> popup;
};

} // namespace

// All tests share one window whose root controller supplies the view. Each puts its own dialog or
// pop-up on that view, acts on it as a user would, and waits until it has deleted itself, so the
// next test finds the view clear.
class TestNameDialog : public QObject {
    Q_OBJECT

private:
    // A screen's view in the key window: the alerts stand over the window.
    platform::Window* window = nullptr;
    QWidget* screen = nullptr;

    // The dialog's frame is given in the coordinates of its parent, hence the origin at 0, 0 and
    // not the view's own position.
    QRectF area() const { return QRectF(0, 0, screen->width(), screen->height()); }

    // Turns the middle of the row into a window position and taps there, so the tap has to find
    // its way through whatever lies over the list.
    void tapRow(KivFileHandleView* popup, int row) {
        platform::TableView* table = popup->dataTableView();
        const QPoint centre = table->rectForRow({0, row}).center().toPoint();
        widgettest::tapAt(window, table->contentView()->mapTo(window, centre));
    }

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        widgettest::instantAnimations();
        window = new platform::Window;
        auto* host = new platform::ViewController;
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        // The tests tap at window positions and read geometry, so the window must really be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        screen = host->view();
    }
    void cleanupTestCase() { delete window; }

    // Type 1 is a new folder and 0 a rename; button 0 is Cancel and 1 is OK. The field opens with
    // "name" and holds "typed" when the button is pressed; "calls" is all the delegate may hear.
    void nameDialog_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("isDir");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("new folder, empty field")
            << 1 << QString() << qint64(1) << "" << 1 << QStringList{"create:"};
        QTest::newRow("new folder, blanks kept")
            << 1 << QString() << qint64(1) << " a b " << 1 << QStringList{"create: a b "};
        // Name and text are equal here as well, but only a rename keeps silent about unchanged
        // text.
        QTest::newRow("new folder reopened with its refused text reports it again")
            << 1 << ".hidden" << qint64(1) << ".hidden" << 1 << QStringList{"create:.hidden"};
        QTest::newRow("new folder, cancel")
            << 1 << QString() << qint64(1) << "x" << 0 << QStringList{"cancelCreate"};
        QTest::newRow("rename to the same name is silent")
            << 0 << "song.mp3" << qint64(0) << "song.mp3" << 1 << QStringList();
        // The comparison with the old name respects letter case, so "Song.mp3" counts as a change
        // from "song.mp3".
        QTest::newRow("rename in another letter case")
            << 0 << "song.mp3" << qint64(0) << "Song.mp3" << 1 << QStringList{"rename:Song.mp3:0"};
        QTest::newRow("rename with a blank added")
            << 0 << "Music" << qint64(1) << "Music " << 1 << QStringList{"rename:Music :1"};
        // Old and new text are both empty, yet this is reported: the silence for an unchanged name
        // needs a name to begin with.
        QTest::newRow("rename opened without a name reports the empty text")
            << 0 << "" << qint64(0) << "" << 1 << QStringList{"rename::0"};
        QTest::newRow("rename, cancel")
            << 0 << "Music" << qint64(1) << "Musik" << 0 << QStringList{"cancelRename"};
    }

    void nameDialog() {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(qint64, isDir);
        QFETCH(QString, typed);
        QFETCH(int, button);
        QFETCH(QStringList, calls);

        Recorder recorder;
        // The dialog deletes itself, so the test watches it through a pointer that turns null and
        // never deletes it.
        QPointer<KivNewRenameFileView> dialog = new KivNewRenameFileView(area(), type, name, isDir);
        dialog->setDelegate(&recorder);
        platform::addSubview(screen, dialog);

        // Also makes sure that there is a first alert to take on the next line.
        QCOMPARE(platform::AlertView::visibleAlerts().size(), 1);
        platform::AlertView* alert = platform::AlertView::visibleAlerts().first();
        QCOMPARE(alert->title(), QString(type == 1 ? "New folder" : "Rename"));
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("Cancel"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("OK"));
        platform::TextField* field = alert->textFieldAtIndex(0);
        QCOMPARE(field->placeholderText(), QString(type == 1 ? "Folder name" : "New name"));
        QCOMPARE(field->text(), name);
        // The browser under the dialog takes no touches meanwhile.
        QCOMPARE(widgettest::viewAt(screen, QPoint(160, 300)), dialog.data());

        field->setText(typed);
        alert->pressButton(button);
        // Right after the press the dialog may be deleted already or only taken off the view; both
        // count as gone for the user.
        QVERIFY(!dialog || !dialog->parentWidget());
        QVERIFY(platform::AlertView::visibleAlerts().isEmpty());
        // A cancel is told at once, a confirm a moment later.
        QCOMPARE(recorder.calls, button == 0 ? calls : QStringList());
        QTRY_VERIFY(!dialog);
        // The full list is compared once more after the deletion, which shows that a cancel was
        // not told a second time and a confirm was told exactly once.
        QCOMPARE(recorder.calls, calls);
    }

    void dialogWithoutDelegateReportsNothing() {
        QPointer<KivNewRenameFileView> dialog = new KivNewRenameFileView(area(), 1, QString(), 1);
        platform::addSubview(screen, dialog);
        // Presses OK, which would report a folder name if a delegate were set. The dialog must
        // still go away by itself.
        platform::AlertView::visibleAlerts().first()->pressButton(1);
        QTRY_VERIFY(!dialog);
    }

    // Row 1 means rename in the list of five and move in the list of four, so a choice has to
    // follow the titles shown and not a fixed row number.
    void actionPopup_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("told");
        QTest::newRow("one entry")
            << 0 << QStringList{"Copy", "Rename", "Move", "Delete", "Attributes"} << 2 << "move";
        QTest::newRow("one entry, rename")
            << 0 << QStringList{"Copy", "Rename", "Move", "Delete", "Attributes"} << 1 << "rename";
        QTest::newRow("several entries: no rename")
            << 1 << QStringList{"Copy", "Move", "Delete", "Attributes"} << 1 << "move";
        QTest::newRow("several entries, attributes")
            << 1 << QStringList{"Copy", "Move", "Delete", "Attributes"} << 3 << "attributes";
    }
    void actionPopup() {
        QFETCH(int, type);
        QFETCH(QStringList, titles);
        QFETCH(int, row);
        QFETCH(QString, told);

        Recorder recorder;
        auto* popup = new KivFileHandleView(platform::bounds(screen), type);
        recorder.popup = popup;
        popup->setDelegate(&recorder);
        platform::addSubview(screen, popup);
        QCoreApplication::processEvents();

        QCOMPARE(popup->titleArray(), titles);
        const QRectF list = platform::frame(popup->dataTableView());
        // Each row is 60 high, so five entries make 300 and four make 240. The list's lower edge
        // stays 45 above the bottom of the screen in both cases.
        QCOMPARE(list.height(), 60.0 * titles.size());
        QCOMPARE(list.bottom(), screen->height() - 45.0);
        QStringList shown;
        for (int r = 0; r < titles.size(); ++r) {
            auto* cell = popup->dataTableView()->cellForRow({0, r});
            const auto labels = cell->findChildren<platform::Label*>();
            // A cell without a label gives an empty text, so the comparison below fails with a
            // readable message instead of reading a list that has no first element.
            shown << (labels.isEmpty() ? QString() : labels.first()->text());
        }
        QCOMPARE(shown, titles);

        tapRow(popup, row);
        QCOMPARE(recorder.calls, QStringList{told + ":shown"});
        QTRY_VERIFY(!recorder.popup);
    }

    // The tap points are fixed. For y 550 to fall in the 45 points under the list, the screen must
    // be between 550 and 595 high; a different test window needs other points.
    void popupClosesSilently_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("tap");
        QTest::addColumn<bool>("delegate");
        QTest::newRow("a tap above the list") << 0 << QPoint(160, 100) << true;
        QTest::newRow("a tap below the list") << 1 << QPoint(160, 550) << true;
        QTest::newRow("any other type: only dimmed") << 2 << QPoint(160, 450) << true;
        QTest::newRow("a row without a delegate") << 0 << QPoint(160, 300) << false;
    }
    void popupClosesSilently() {
        QFETCH(int, type);
        QFETCH(QPoint, tap);
        QFETCH(bool, delegate);
        Recorder recorder;
        QPointer<KivFileHandleView> popup = new KivFileHandleView(platform::bounds(screen), type);
        if (delegate)
            popup->setDelegate(&recorder);
        platform::addSubview(screen, popup);
        QCoreApplication::processEvents();
        // Type 2 builds no list at all, so the tap in that row lands on the dimmed area.
        QCOMPARE(popup->dataTableView() == nullptr, type == 2);
        widgettest::tapAt(window, tap);
        QTRY_VERIFY(!popup);
        QVERIFY(recorder.calls.isEmpty());
    }
};

VUZ_TEST_MAIN(TestNameDialog)
#include "tst_NameDialog.moc"

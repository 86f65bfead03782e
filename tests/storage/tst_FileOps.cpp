// The folder browser's work on router entries against the simulated router:
// selection and its bars, new folder and rename, copy, move and paste, delete,
// attributes, the router's task progress with its pace, ends, failures and
// cancel, the transfer indicators and the upload hand-off; and screenshots of
// the bars and dialogs for people to look at.

#include "StorageTestKit.h"
#include "core/SettingsKeys.h"

#include "platform/ui/TextField.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "storage/FileTaskProgress.h"
#include "storage/FileUploadPickers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QScopeGuard>

using namespace storagetest;

namespace {

// Two partitions of the simulated router. The tests make their folders on the public area, and
// pasteOnDisk() carries entries from there to the USB disk.
const QString kShare = QString::fromLatin1(sim::SimDisk::kPublicArea);
const QString kUsb = QString::fromLatin1(sim::SimDisk::kUsbDisk);

// Asks whether the widget would show if its window did, so the answer does not depend on the
// window being on screen. A hidden parent counts as hidden, and so does a null pointer.
bool visible(QWidget* w) {
    return w && w->isVisibleTo(w->window());
}

// Stand-ins for the upload sheet and pickers, recording what was asked.
class PickerDouble : public FileUploadPickers {
public:
    // Keeps the delegate so that a test can play the user's choice on the sheet, and names the
    // sheet so that findChild() can tell whether the browser put it up.
    QWidget* makeUploadSelectView(const QRectF& frame,
                                  KivFileUploadSelectViewDelegate* delegate) override {
        sheetDelegate = delegate;
        auto* sheet = new platform::View(frame);
        sheet->setObjectName("uploadSheet");
        return sheet;
    }
    platform::ViewController* makePicker(Kind kind, const QString& targetPath,
                                         FileMngVCDelegate* delegate,
                                         const QString& startFolder) override {
        // One line per picker: kind, target folder and start folder. The two paths are filled in
        // by a single arg() call, so a percent sign in the first is not taken for a place marker.
        // Without a start folder the line ends in a bar.
        made << QStringLiteral("%1|%2|%3").arg(int(kind)).arg(targetPath, startFolder);
        pickerDelegate = delegate;
        return new platform::ViewController;
    }
    // Both pointers stay null until the browser has asked for a sheet or a picker. They are
    // borrowed, not owned.
    KivFileUploadSelectViewDelegate* sheetDelegate = nullptr;
    FileMngVCDelegate* pickerDelegate = nullptr;
    QStringList made;
};

} // namespace

// init() puts each test on the manual clock, so timed steps happen only when the test calls
// advance(). Tests that let the simulated router carry out a task on its disk go back to the real
// clock and wait with QTRY macros.
class TestFileOps : public QObject {
    Q_OBJECT

private:
    Harness h;
    // Counts on over the whole run and is not set back by init(), so each call of makeFolder()
    // gets a name of its own: Ops1, Ops2 and so on.
    int m_folders = 0;

    // A fresh folder of the public area holding the named files, and its path.
    QString makeFolder(const QStringList& files) {
        const QString folder = kShare + QStringLiteral("/Ops%1").arg(++m_folders);
        // The simulated disk is changed and read under the simulator's state lock, here as in
        // exists() and setScript().
        std::lock_guard guard(h.sim.stateLock());
        for (const QString& name : files) {
            // A name with a slash at the end becomes a folder. Any other becomes a file whose
            // content is its own name, so a.txt is 5 bytes long; attributesDialog() counts on
            // that.
            if (name.endsWith('/'))
                QDir().mkpath(h.disk()->hostPath(folder + "/" + name));
            else
                h.disk()->putFile(folder + "/" + name, name.toUtf8());
        }
        // Needed for an empty list of names, where the loop creates nothing. mkpath() is content
        // with a folder that is already there.
        QDir().mkpath(h.disk()->hostPath(folder));
        return folder;
    }

    // Looks at the disk behind the simulated router and not at the browser's list, so it shows
    // whether the router really did the work.
    bool exists(const QString& routerPath) {
        std::lock_guard guard(h.sim.stateLock());
        return QFileInfo::exists(h.disk()->hostPath(routerPath));
    }

    void setScript(const sim::SimDisk::TaskScript& script) {
        std::lock_guard guard(h.sim.stateLock());
        h.disk()->setTaskScript(script);
    }

    // Null when the first listing does not settle; callers check it before they use the browser.
    FileMngVC* open(const QString& path) {
        auto* browser = h.openBrowser(path);
        return Harness::settled(browser->api()) ? browser : nullptr;
    }

    // Marks the named entries as a user ticks their rows.
    static void mark(FileMngVC* browser, const QStringList& wanted) {
        // Goes from the name to its row and from there to the cell, which is what the browser's
        // handler takes. The handler toggles, so marking an entry a second time takes its mark off
        // again. Names are given as the list shows them, folders without a slash.
        const QStringList all = entryNames(browser);
        for (const QString& name : wanted) {
            const int row = int(all.indexOf(name));
            QVERIFY2(row >= 0, qPrintable(name));
            auto* cell = qobject_cast<FileListCell*>(
                browser->fileListTable()->cellForRow(platform::IndexPath{0, row}));
            QVERIFY(cell);
            browser->selectedWithCell(cell);
        }
    }

    static platform::AlertView* alert() {
        // The newest dialog on screen, or null when there is none.
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    // Types into the name dialog and confirms it; its report comes 0.3 s later.
    static void answerNameDialog(const QString& name) {
        // Needs the manual clock that init() sets: the dialog reports its answer only after
        // kReportDelayMs, and advance() jumps over that wait. Field 0 holds the name and button 1
        // confirms.
        platform::AlertView* a = alert();
        QVERIFY(a);
        a->textFieldAtIndex(0)->setText(name);
        a->pressButton(1);
        platform::Timing::advance(KivNewRenameFileView::kReportDelayMs);
        QCoreApplication::processEvents();
    }

    // Deletes the named entries through the confirmation; returns after the
    // start answer came.
    void deleteEntries(FileMngVC* browser, const QStringList& entries) {
        mark(browser, entries);
        browser->KivFileHandleViewDeleteFileDidSelect();
        QVERIFY(alert());
        alert()->pressButton(1);
        // This also waits for requests that follow the start answer, so the first progress query
        // may already have been answered on return. Tests that hold that query back press the
        // buttons themselves.
        QVERIFY(Harness::settled(browser->api()));
    }

    // Counts the queries the router received, so a test can prove that none was sent as well as
    // that one was.
    int queries() const { return int(h.sent("query_task_progress").size()); }
    int listings() const { return int(h.sent("filelist").size()); }

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        QVERIFY(h.start());
    }
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
        // From here on, pauses between progress queries and delayed reloads do not run by
        // themselves, which lets a test stop one millisecond before they are due.
        platform::Timing::setManualClock(true);
    }
    // Runs after a failed test too. The picker double lives on the stack of
    // indicatorsAndUploads(), so its registration must not outlast that function.
    void cleanup() {
        platform::Timing::setManualClock(false);
        FileUploadPickers::registerImplementation(nullptr);
        h.finish();
    }

    void selectAllBar() {
        const QString folder = makeFolder({"a.txt", "b.txt", "c.txt"});
        auto* browser = open(folder);
        QVERIFY(browser);
        // One mark out of three brings up the select-all bar in place of the reload button and
        // turns the add button into "More".
        mark(browser, {"b.txt"});
        QVERIFY(visible(browser->allSelectedView()));
        QVERIFY(!visible(browser->refreshButton()));
        QCOMPARE(browser->allSelectedLbl()->text(), QString("Select all"));
        QCOMPARE(browser->addButton()->title(), QString("More"));
        // With the last entries marked by hand the label changes by itself, just as it does when
        // the bar's button is pressed.
        mark(browser, {"a.txt", "c.txt"});
        QCOMPARE(browser->allSelectedLbl()->text(), QString("Deselect all"));
        QCOMPARE(browser->selectedFileArray().size(), 3);
        // The selection follows the list's order, not the order of marking.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(browser->selectedFileArray().at(i).path, browser->fileListArray().at(i).path);

        // Takes one mark off again, so the selection is incomplete. The button must then fill it
        // up to three, and only a press on a full selection clears it.
        mark(browser, {"a.txt"});
        browser->allSelectedButtonPress();
        QCOMPARE(browser->selectedFileArray().size(), 3);
        QCOMPARE(browser->allSelectedLbl()->text(), QString("Deselect all"));
        browser->allSelectedButtonPress();
        QVERIFY(browser->selectedFileArray().isEmpty());
        // An empty selection ends the selection mode: the reload button and the "New folder" title
        // come back.
        QVERIFY(!visible(browser->allSelectedView()));
        QVERIFY(visible(browser->refreshButton()));
        QCOMPARE(browser->addButton()->title(), QString("New folder"));

        // One entry listed: the bar turns, the reload button stays.
        auto* single = open(makeFolder({"only.txt"}));
        QVERIFY(single);
        mark(single, {"only.txt"});
        QCOMPARE(single->addButton()->title(), QString("More"));
        QVERIFY(visible(single->refreshButton()));
        QVERIFY(!visible(single->allSelectedView()));
    }

    void createAndRename_data() {
        QTest::addColumn<bool>("remote");
        QTest::newRow("local") << false;
        QTest::newRow("relay") << true;
    }
    void createAndRename() {
        QFETCH(bool, remote);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        ToastRecorder toasts;
        const QString folder = makeFolder({"photo.jpg"});
        auto* browser = open(folder);
        QVERIFY(browser);

        // A colon is not allowed in a name. The browser refuses it before anything is sent and
        // asks again with the typed text still in the field, so the second answer goes into a new
        // dialog.
        browser->onAddDirButtonClick();
        answerNameDialog("bad:name");
        QCOMPARE(toasts.texts.last(), platform::localized("folder_name_limit"));
        QVERIFY(alert());
        QCOMPARE(alert()->textFieldAtIndex(0)->text(), QString("bad:name"));
        QVERIFY(h.sent("mkdir").isEmpty());
        answerNameDialog("2014");
        QVERIFY(Harness::settled(browser->api()));
        // The command carries the full path, made of the folder shown and the typed name.
        QCOMPARE(commandFields(h.sent("mkdir").last()).value("path").toString(), folder + "/2014");
        QVERIFY(exists(folder + "/2014"));
        QCOMPARE(toasts.texts.last(), QString("Folder created"));
        QVERIFY(entryNames(browser).contains("2014"));

        mark(browser, {"photo.jpg"});
        browser->KivFileHandleViewRenameFileDidSelect();
        QVERIFY(alert());
        // The dialog starts with the present name, and the selection mode is already over while it
        // is open.
        QCOMPARE(alert()->textFieldAtIndex(0)->text(), QString("photo.jpg"));
        QCOMPARE(browser->addButton()->title(), QString("New folder"));
        answerNameDialog("beach.jpg");
        QVERIFY(Harness::settled(browser->api()));
        const QVariantMap sent = commandFields(h.sent("rename").last());
        QCOMPARE(sent.value("new_path").toString(), folder + "/beach.jpg");
        QCOMPARE(sent.value("old_path").toString(), folder + "/photo.jpg");
        // Both names are checked on the disk, since a copy under the new name would pass the first
        // check alone.
        QVERIFY(exists(folder + "/beach.jpg"));
        QVERIFY(!exists(folder + "/photo.jpg"));
        QCOMPARE(toasts.texts.last(), QString("Renamed"));
        QVERIFY(entryNames(browser).contains("beach.jpg"));
        QVERIFY(browser->selectedFileArray().isEmpty());

        // An error code: its text, no success and no new listing.
        h.sim.faults().set("mkdir", sim::Fault::code("10404").once());
        const int before = listings();
        browser->onAddDirButtonClick();
        answerNameDialog("again");
        QVERIFY(Harness::settled(browser->api()));
        // The error text itself is left open here. What counts is that the last toast does not
        // report success and that no new listing follows.
        QVERIFY(toasts.texts.last() != QString("Folder created"));
        QCOMPARE(listings(), before);
    }

    // Move and copy share one test body; the rows choose the handler, the settings key, the
    // command and whether the source files must be gone afterwards.
    void pasteOnDisk_data() {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("remote");
        QTest::newRow("copy local") << false << false;
        QTest::newRow("copy relay") << false << true;
        QTest::newRow("move local") << true << false;
        QTest::newRow("move relay") << true << true;
    }
    void pasteOnDisk() {
        QFETCH(bool, move);
        QFETCH(bool, remote);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        // The router carries out this task on its disk and the browser polls it at its usual pace,
        // so the test needs time that really passes.
        platform::Timing::setManualClock(false);
        ToastRecorder toasts;
        const QString source = makeFolder({"x.txt", "y.txt", "z.txt"});
        // The same folder name on the USB disk. It must exist before the second browser opens it.
        const QString target = kUsb + "/" + source.section('/', -1);
        {
            std::lock_guard guard(h.sim.stateLock());
            QDir().mkpath(h.disk()->hostPath(target));
        }
        auto* browser = open(source);
        QVERIFY(browser);
        mark(browser, {"x.txt", "y.txt"});
        // The paths are noted in the list's order before the handler runs. They are compared first
        // with the stored paths and later with the command that is sent.
        QStringList chosen;
        for (const KivFileListResp& e : browser->selectedFileArray())
            chosen << e.path;
        if (move)
            browser->KivFileHandleViewMoveFileDidSelect();
        else
            browser->KivFileHandleViewCopyFileDidSelect();
        // 1 stands for a waiting copy, 2 for a waiting move and 0 for none. While one waits, the
        // paste bar takes the place of the download and add buttons.
        QCOMPARE(browser->opsType(), move ? 2 : 1);
        QVERIFY(visible(browser->fileCopyView()));
        QVERIFY(!visible(browser->downloadAddView()));
        const QString key =
            move ? SettingsKeys::kBeingMoveFilePath : SettingsKeys::kBeingCopyFilePath;
        QCOMPARE(Env::sharedEnv().getValueForKey(key).toStringList(), chosen);

        // The waiting paste goes along into the browser of another partition.
        auto* other = new FileMngVC;
        other->setFpathString(target);
        h.push(other);
        QVERIFY(Harness::settled(other->api()));
        QCOMPARE(other->opsType(), move ? 2 : 1);
        QVERIFY(visible(other->fileCopyView()));
        other->onFileListViewCopyButtonPress();
        // Pasting uses the stored paths up. A key that is gone and one with an empty list are both
        // accepted.
        QVERIFY(!Env::sharedEnv().getValueForKey(key).isValid() ||
                Env::sharedEnv().getValueForKey(key).toStringList().isEmpty());
        // The bar goes as soon as the paste is started and does not wait for the task to end.
        QCOMPARE(other->opsType(), 0);
        QVERIFY(!visible(other->fileCopyView()));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains(move ? "Moved" : "Copied"), 20000);
        QVERIFY(!other->taskProgressView());
        // The new listing comes some time after the toast, so it gets a wait of its own.
        QTRY_VERIFY_WITH_TIMEOUT(entryNames(other).contains("x.txt"), 20000);
        const QVariantList items =
            commandFields(h.sent(move ? "move" : "copy").last()).value("list").toList();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toMap().value("from").toString(), chosen.at(0));
        QCOMPARE(items.at(1).toMap().value("from").toString(), chosen.at(1));
        // "to" names the target folder and not the new path of the file.
        QCOMPARE(items.at(0).toMap().value("to").toString(), target);
        QVERIFY(exists(target + "/x.txt") && exists(target + "/y.txt"));
        // A move takes x.txt away from the source and a copy leaves it there. The unmarked z.txt
        // must stay in both cases.
        QCOMPARE(exists(source + "/x.txt"), !move);
        QVERIFY(exists(source + "/z.txt"));
    }

    // The slash tells a folder from a file, as in makeFolder().
    void samePath_data() {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<bool>("sent");
        QTest::newRow("the folder alone") << QStringList{"F/"} << false;
        QTest::newRow("the folder and another") << QStringList{"F/", "G/"} << true;
    }
    // A folder cannot go into itself. With F alone nothing is sent, and the paste bar and the
    // stored path stay, so the paste can still be made elsewhere. With F and G the same toast
    // appears, but G is copied into F and the waiting paste is used up.
    void samePath() {
        QFETCH(QStringList, marked);
        QFETCH(bool, sent);
        platform::Timing::setManualClock(false);
        ToastRecorder toasts;
        const QString parent = makeFolder({"F/", "G/"});
        auto* browser = open(parent);
        QVERIFY(browser);
        // The list shows folder names without the slash, and mark() looks for them as shown.
        for (QString& m : marked)
            m.chop(1);
        mark(browser, marked);
        browser->KivFileHandleViewCopyFileDidSelect();
        auto* inside = new FileMngVC;
        inside->setFpathString(parent + "/F");
        h.push(inside);
        QVERIFY(Harness::settled(inside->api()));
        inside->onFileListViewCopyButtonPress();
        QCOMPARE(toasts.texts.first(), QString("A folder cannot be copied into itself"));
        QVERIFY(Harness::settled(inside->api()));
        QCOMPARE(h.sent("copy").isEmpty(), !sent);
        QCOMPARE(visible(inside->fileCopyView()), !sent);
        QCOMPARE(Env::sharedEnv()
                     .getValueForKey(SettingsKeys::kBeingCopyFilePath)
                     .toStringList()
                     .isEmpty(),
                 sent);
        if (sent) {
            const QVariantList items = commandFields(h.sent("copy").last()).value("list").toList();
            // Only G is left in the command; F was taken out before it was sent.
            QCOMPARE(items.size(), 1);
            QCOMPARE(items.at(0).toMap().value("from").toString(), parent + "/G");
        }
    }

    void cancelPaste() {
        const QString folder = makeFolder({"a.txt"});
        auto* browser = open(folder);
        QVERIFY(browser);
        // A copy list left over from before. Cancelling a move must empty this key as well as its
        // own, or the old copy could come up in the next browser.
        Env::sharedEnv().updateObject(QStringList{"/mnt/x"}, SettingsKeys::kBeingCopyFilePath);
        mark(browser, {"a.txt"});
        browser->KivFileHandleViewMoveFileDidSelect();
        browser->onFileListViewCancelCopyBtnPress();
        QCOMPARE(browser->opsType(), 0);
        QVERIFY(!visible(browser->fileCopyView()));
        QVERIFY(visible(browser->downloadAddView()));
        QVERIFY(Env::sharedEnv()
                    .getValueForKey(SettingsKeys::kBeingCopyFilePath)
                    .toStringList()
                    .isEmpty());
        QVERIFY(Env::sharedEnv()
                    .getValueForKey(SettingsKeys::kBeingMoveFilePath)
                    .toStringList()
                    .isEmpty());
    }

    // Button 1 confirms and button 0 cancels.
    void deleteOnDisk_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("remote");
        QTest::newRow("confirm local") << 1 << false;
        QTest::newRow("confirm relay") << 1 << true;
        QTest::newRow("cancel") << 0 << false;
    }
    void deleteOnDisk() {
        QFETCH(int, button);
        QFETCH(bool, remote);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        // The delete task runs on the simulated disk and is polled in real time.
        platform::Timing::setManualClock(false);
        ToastRecorder toasts;
        const QString folder = makeFolder({"a.txt", "b.txt", "c.txt"});
        auto* browser = open(folder);
        QVERIFY(browser);
        mark(browser, {"a.txt", "c.txt"});
        // Noted before the dialog opens, because opening it takes the marks off the rows. The
        // command must still name these two entries, in this order.
        QStringList chosen;
        for (const KivFileListResp& e : browser->selectedFileArray())
            chosen << e.path;
        browser->KivFileHandleViewDeleteFileDidSelect();
        QVERIFY(alert());
        QCOMPARE(alert()->message(), QString("Delete the selected files and folders?"));
        QVERIFY(!browser->fileListArray().at(0).isSelect);
        alert()->pressButton(button);
        // The selection is empty after either button, so a cancelled delete does not bring the
        // marks back.
        QVERIFY(browser->selectedFileArray().isEmpty());
        if (button == 0) {
            QVERIFY(Harness::settled(browser->api()));
            QVERIFY(h.sent("delete").isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!h.sent("delete").isEmpty(), 20000);
        const QVariantList items = commandFields(h.sent("delete").last()).value("list").toList();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toMap().value("path").toString(), chosen.at(0));
        QCOMPARE(items.at(1).toMap().value("path").toString(), chosen.at(1));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains("Deleted"), 20000);
        // The toast comes first and the new listing a little later, which is why the list is
        // waited for as well.
        QTRY_COMPARE_WITH_TIMEOUT(entryNames(browser), QStringList{"b.txt"}, 20000);
        QVERIFY(!exists(folder + "/a.txt"));
    }

    void attributesDialog() {
        const QString folder = makeFolder({"a.txt", "bb.txt"});
        auto* browser = open(folder);
        QVERIFY(browser);
        mark(browser, {"a.txt", "bb.txt"});
        browser->KivFileHandleViewAttFileDidSelect();
        auto* dialog = browser->view()->findChild<ConfirmDialogView*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleView()->text(), QString("Attributes"));
        // The sizes are added up: a.txt holds its own name and has 5 bytes, bb.txt has 6, which
        // makes 11 B.
        QVERIFY(dialog->contentView()->text().startsWith("Location:" + folder + "\n\nSize: 11 B"));
        QVERIFY(browser->selectedFileArray().isEmpty());
        QCOMPARE(browser->addButton()->title(), QString("New folder"));
    }

    // The pause between two progress queries depends on the work and, for a copy, on the
    // connection: 1.5 seconds for a delete either way, 3 seconds for a local copy and 10 seconds
    // over the relay.
    void taskPace_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("delete local") << false << false << 1500;
        QTest::newRow("delete relay") << false << true << 1500;
        QTest::newRow("copy local") << true << false << 3000;
        QTest::newRow("copy relay") << true << true << 10000;
    }
    void taskPace() {
        QFETCH(bool, copy);
        QFETCH(bool, remote);
        QFETCH(int, pauseMs);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        setScript({0, sim::SimDisk::TaskScript::IdForm::Text, false});
        const QString folder = makeFolder({"a.txt", "sub/"});
        auto* browser = open(folder);
        QVERIFY(browser);
        // The waiting copy is written straight into the settings, without marking anything. The
        // new browser picks it up when it opens and pastes a.txt into the folder sub.
        if (copy) {
            Env::sharedEnv().updateObject(QStringList{folder + "/a.txt"},
                                          SettingsKeys::kBeingCopyFilePath);
            auto* into = new FileMngVC;
            into->setFpathString(folder + "/sub");
            h.push(into);
            QVERIFY(Harness::settled(into->api()));
            into->onFileListViewCopyButtonPress();
            browser = into;
            QVERIFY(Harness::settled(browser->api()));
        } else {
            deleteEntries(browser, {"a.txt"});
        }
        // The first query leaves with the overlay.
        QVERIFY(browser->taskProgressView());
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(queries(), 1);
        // One millisecond before the pause is over there is still a single query; the next
        // millisecond brings the second. The overlay stays because the task has not ended.
        platform::Timing::advance(pauseMs - 1);
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(queries(), 1);
        platform::Timing::advance(1);
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(queries(), 2);
        QVERIFY(browser->taskProgressView());
    }

    // The router may give the task id as text, as a number or not at all. The column is an int so
    // that the enum needs no registration as a metatype.
    void startAnswerForms_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("remote");
        QTest::newRow("text id") << int(sim::SimDisk::TaskScript::IdForm::Text) << false;
        QTest::newRow("number id") << int(sim::SimDisk::TaskScript::IdForm::Number) << false;
        QTest::newRow("number id, relay") << int(sim::SimDisk::TaskScript::IdForm::Number) << true;
        QTest::newRow("no id") << int(sim::SimDisk::TaskScript::IdForm::Missing) << false;
        QTest::newRow("no id, relay") << int(sim::SimDisk::TaskScript::IdForm::Missing) << true;
    }
    // The id must go back to the router in the form in which it came. A text stays a text, a
    // number is not turned into one, and where none was given the query has no task_id key at all.
    void startAnswerForms() {
        QFETCH(int, form);
        QFETCH(bool, remote);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        const auto idForm = sim::SimDisk::TaskScript::IdForm(form);
        setScript({0, idForm, false});
        auto* browser = open(makeFolder({"a.txt"}));
        QVERIFY(browser);
        // The first query is kept back, so that the overlay it left with is seen.
        h.sim.faults().set("query_task_progress", sim::Fault::held().once());
        // The same steps as deleteEntries(), without its closing wait for settled(), since the
        // first query is still being held.
        mark(browser, {"a.txt"});
        browser->KivFileHandleViewDeleteFileDidSelect();
        alert()->pressButton(1);
        QTRY_VERIFY_WITH_TIMEOUT(!h.sent("query_task_progress").isEmpty(), 20000);
        QVERIFY(browser->taskProgressView());
        const sim::ReceivedRequest query = h.sent("query_task_progress").last();
        const QVariantMap sent = commandFields(query);
        switch (idForm) {
        case sim::SimDisk::TaskScript::IdForm::Text:
            QCOMPARE(sent.value("task_id").typeId(), QMetaType::QString);
            QCOMPARE(sent.value("task_id"), browser->currentTaskId());
            break;
        case sim::SimDisk::TaskScript::IdForm::Number:
            // Converting the id to text somewhere on the way would keep its digits and lose its
            // type, so the type is checked on the query and in the browser before the values are
            // compared.
            QVERIFY(sent.value("task_id").typeId() != QMetaType::QString);
            QVERIFY(browser->currentTaskId().typeId() != QMetaType::QString);
            QCOMPARE(sent.value("task_id").toLongLong(), browser->currentTaskId().toLongLong());
            break;
        case sim::SimDisk::TaskScript::IdForm::Missing:
            QVERIFY(!sent.contains("task_id"));
            // Only a local request carries the bare command as its body, so the exact text is
            // compared there and not over the relay.
            if (!remote)
                QCOMPARE(query.body, QByteArray("{}"));
            break;
        }
        // The held answer is let go so that the browser can settle before the test ends.
        h.sim.releaseHeld();
        QVERIFY(Harness::settled(browser->api()));
    }

    // A task ends at 100, whether it comes as a number or as the text "100.0", and not at 99.9.
    // The sizes count in KB: 1536 is shown as 1.5 MB and 512 as 512 KB. Without sizes and with a
    // fraction the status is only "Deleting ". The ring and status columns are compared only while
    // the task goes on.
    void taskAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<double>("ring");
        QTest::addColumn<QString>("status");
        QTest::newRow("100") << QByteArray(R"({"progress":100})") << true << 1.0 << QString();
        QTest::newRow("100.0") << QByteArray(R"({"progress":"100.0"})") << true << 1.0 << QString();
        QTest::newRow("99.9") << QByteArray(R"({"progress":"99.9"})") << false << 0.999
                              << "Deleting ";
        QTest::newRow("sizes") << QByteArray(
                                      R"({"progress":"33","size":"1536","complete_size":"512"})")
                               << false << 0.33 << "Deleting (512 KB/1.5 MB)33%";
    }
    void taskAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ends);
        QFETCH(double, ring);
        QFETCH(QString, status);
        ToastRecorder toasts;
        auto* browser = open(makeFolder({"a.txt"}));
        QVERIFY(browser);
        // Set without once(), so that every query gets this answer, however many are sent.
        h.sim.faults().set("query_task_progress", sim::Fault::rawBody(answer));
        deleteEntries(browser, {"a.txt"});
        QVERIFY(Harness::settled(browser->api()));
        const int before = listings();
        KivTaskProgressView* overlay = browser->taskProgressView();
        if (!ends) {
            QVERIFY(overlay);
            // The ring runs from 0 to 1, so 33 percent is 0.33. The small tolerance allows for
            // rounding.
            QVERIFY(qAbs(overlay->cirProgView()->currentProgress() - ring) < 1e-4);
            QCOMPARE(overlay->statusLbl()->text(), status);
            return;
        }
        QVERIFY(!browser->taskProgressView());
        QCOMPARE(toasts.texts.last(), QString("Deleted"));
        // The toast belongs to the browser's own view, because the overlay has already gone.
        QCOMPARE(toasts.hosts.last().data(), browser->view());
        // The folder is listed again kTaskEndReloadMs after the end and not together with the
        // toast. The count is checked on both sides of that moment.
        platform::Timing::advance(FileMngVC::kTaskEndReloadMs - 1);
        QCOMPARE(listings(), before);
        platform::Timing::advance(1);
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(listings(), before + 1);
        QVERIFY(!entryNames(browser).contains("a.txt"));
    }

    // A single lost answer does not end the watch over a task. The overlay survives two failures
    // and closes at the third, and each of them shows the network error, which makes three toasts.
    void thirdFailure() {
        ToastRecorder toasts;
        setScript({0, sim::SimDisk::TaskScript::IdForm::Text, false});
        auto* browser = open(makeFolder({"a.txt"}));
        QVERIFY(browser);
        // Every query is dropped, since the fault is not limited with once().
        h.sim.faults().set("query_task_progress", sim::Fault::dropped());
        deleteEntries(browser, {"a.txt"});
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(browser->taskProgressView());
        platform::Timing::advance(FileTaskProgress::kDeletePauseMs);
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(browser->taskProgressView());
        platform::Timing::advance(FileTaskProgress::kDeletePauseMs);
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(!browser->taskProgressView());
        QCOMPARE(toasts.texts.count(platform::localized("error_network_error")), 3);
        // The loop has ended: no further query.
        platform::Timing::advance(FileTaskProgress::kDeletePauseMs);
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(queries(), 3);
    }

    // The cancel command may succeed or fail, and an answer of 100 percent may still be on its way
    // when the user cancels.
    void taskCancel_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("late100");
        QTest::newRow("200") << 200 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("late 100 after cancel") << 200 << true;
    }
    void taskCancel() {
        QFETCH(int, status);
        QFETCH(bool, late100);
        ToastRecorder toasts;
        setScript({0, sim::SimDisk::TaskScript::IdForm::Text, false});
        auto* browser = open(makeFolder({"a.txt"}));
        QVERIFY(browser);
        if (status != 200)
            h.sim.faults().set("cancel_task", sim::Fault::status(status));
        if (late100) {
            // The answer is prepared as usual and then marked as held, so it reaches the browser
            // only when releaseHeld() is called further down.
            sim::Fault held = sim::Fault::rawBody(R"({"progress":"100"})");
            held.hold = true;
            h.sim.faults().set("query_task_progress", held.once());
        }
        mark(browser, {"a.txt"});
        browser->KivFileHandleViewDeleteFileDidSelect();
        alert()->pressButton(1);
        QTRY_VERIFY_WITH_TIMEOUT(browser->taskProgressView(), 20000);
        const int before = listings();
        // The overlay goes with the click and does not wait for the router's answer to the cancel
        // command.
        browser->taskProgressView()->onCancelButtonClick();
        QVERIFY(!browser->taskProgressView());
        QTRY_COMPARE_WITH_TIMEOUT(int(h.sent("cancel_task").size()), 1, 20000);
        if (late100) {
            // The finished answer is let go only after the cancel has been confirmed, so it
            // arrives at a browser that has given up the task. It must not be reported as
            // "Deleted".
            QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains("Task cancelled"), 20000);
            h.sim.releaseHeld();
        }
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(toasts.texts.contains("Task cancelled"), status == 200);
        QVERIFY(!toasts.texts.contains("Deleted"));
        // Jumps past the time at which an ended task would list the folder again, with another
        // query pause on top. The unchanged count shows that a cancelled task does not bring a new
        // listing.
        platform::Timing::advance(FileMngVC::kTaskEndReloadMs + FileTaskProgress::kDeletePauseMs);
        QVERIFY(Harness::settled(browser->api()));
        QCOMPARE(listings(), before);
    }

    void indicatorsAndUploads() {
        // Declared first, so it outlives everything the browser does in this test; the
        // registration keeps only a pointer to it.
        PickerDouble pickers;
        FileUploadPickers::registerImplementation(&pickers);
        const QString folder = makeFolder({"a.txt", "b.txt", "d/"});
        auto* browser = open(folder);
        QVERIFY(browser);

        // Downloads: the marks go and the download indicator bobs; a tap on it
        // opens the transfer list on its download page.
        mark(browser, {"a.txt", "b.txt", "d"});
        // One button with two jobs: with entries marked it downloads them, and with none marked,
        // as further down, it opens the upload sheet.
        browser->fileUploadAndDownloadBtnClick();
        QVERIFY(browser->selectedFileArray().isEmpty());
        QCOMPARE(browser->addButton()->title(), QString("New folder"));
        QVERIFY(visible(browser->downloadStatusBtn()));
        browser->downloadStatusBtn()->touchUpInside();
        QCOMPARE(h.top()->property("currentPage").toInt(), FileMngVC::kDownloadPage);
        h.app->nav()->popViewController(false);

        // Upload: the sheet, then the local-file picker in the download folder.
        browser->fileUploadAndDownloadBtnClick();
        QVERIFY(browser->view()->findChild<platform::View*>("uploadSheet"));
        QCOMPARE(pickers.sheetDelegate, static_cast<KivFileUploadSelectViewDelegate*>(browser));
        // The test plays the sheet's part and reports the choice to the browser, which answers by
        // asking for a picker and putting it on top.
        pickers.sheetDelegate->KivFileUploadSelectViewOtherDidSelect();
        QCOMPARE(pickers.made.last(), QStringLiteral("%1|%2|%3")
                                          .arg(int(FileUploadPickers::Kind::LocalFiles))
                                          .arg(folder, Env::sharedEnv().getUserDownloadFolder()));
        QVERIFY(h.top() != browser);
        pickers.sheetDelegate->KivFileUploadSelectViewPhotoDidSelect();
        // The album picker gets the same target folder but no start folder, so the recorded line
        // ends in a bar.
        QCOMPARE(pickers.made.last(),
                 QStringLiteral("%1|%2|").arg(int(FileUploadPickers::Kind::Album)).arg(folder));
        // Goes straight back to the browser, whatever pickers have been put on top of it.
        h.app->nav()->popToViewController(browser, false);

        // The upload indicator starts half a second after a picker reports.
        platform::Timing::setScale(1);
        auto restore = qScopeGuard([] { platform::Timing::setScale(0); });
        // Called as a picker would call it, through the delegate it was made with.
        pickers.pickerDelegate->onFileUploadAnimation();
        platform::Timing::advance(FileMngVC::kUploadBobDelayMs - 1);
        QVERIFY(!visible(browser->uploadStatusBtn()));
        platform::Timing::advance(1);
        QVERIFY(visible(browser->uploadStatusBtn()));
        // It moves while the main loop goes on, and can be tapped meanwhile.
        const QRectF home = platform::frame(browser->uploadStatusBtn());
        platform::Timing::advance(FileMngVC::kBobWaitMs);
        // The position is asked for again and again while the event loop runs, since the indicator
        // moves only when the loop gets its turn.
        QTRY_VERIFY(platform::frame(browser->uploadStatusBtn()).top() > home.top());
        // The button must take the tap while it is moving and lead to the upload page, as the
        // download indicator leads to the download page.
        browser->uploadStatusBtn()->touchUpInside();
        QCOMPARE(h.top()->property("currentPage").toInt(), FileMngVC::kUploadPage);
    }

    void transferListButton() {
        auto* browser = open(makeFolder({"a.txt"}));
        QVERIFY(browser);
        // Without a transfer indicator to point to one side, the list opens on its upload page.
        browser->transportListButton()->touchUpInside();
        QCOMPARE(h.top()->property("currentPage").toInt(), FileMngVC::kUploadPage);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, lang);
        platform::setLanguageEnglish(lang == "en");
        // The other tests compare English texts, so the language is put back even when a check
        // fails on the Chinese row.
        auto english = qScopeGuard([] { platform::setLanguageEnglish(true); });
        // The bars and dialogs are brought up one after another in a single browser, and each is
        // closed before the next is photographed.
        setScript({0, sim::SimDisk::TaskScript::IdForm::Text, false});
        const QString folder =
            makeFolder({"holiday-photo.jpg", "notes.txt", "report.pdf", "Music/", "Trip/"});
        auto* browser = open(folder);
        QVERIFY(browser);
        mark(browser, {"notes.txt", "report.pdf"});
        h.screenshot("select_all_" + lang);

        browser->KivFileHandleViewAttFileDidSelect();
        h.screenshot("attributes_several_" + lang);
        browser->view()->findChild<ConfirmDialogView*>()->close();
        // Marked anew because opening the attributes took the earlier marks off. One entry and
        // several give different dialogs, hence two pictures.
        mark(browser, {"notes.txt"});
        browser->KivFileHandleViewAttFileDidSelect();
        h.screenshot("attributes_one_" + lang);
        browser->view()->findChild<ConfirmDialogView*>()->close();

        mark(browser, {"report.pdf"});
        browser->KivFileHandleViewCopyFileDidSelect();
        h.screenshot("paste_bar_" + lang);
        // Ends the waiting copy, so the paste bar is gone from the pictures that follow.
        browser->onFileListViewCancelCopyBtnPress();

        platform::Timing::setScale(1);
        browser->downloadStatusAnimation();
        browser->onFileUploadAnimation();
        // The download indicator shows at once, but the upload one starts only after this delay,
        // so both are in the picture only from here on.
        platform::Timing::advance(FileMngVC::kUploadBobDelayMs);
        h.screenshot("indicators_" + lang);
        platform::Timing::setScale(0);

        mark(browser, {"holiday-photo.jpg"});
        browser->KivFileHandleViewDeleteFileDidSelect();
        QVERIFY(alert());
        h.screenshot("delete_confirm_" + lang);
        // Every query is answered with 45 percent, so the task does not end and the overlay is
        // still there for the picture.
        h.sim.faults().set(
            "query_task_progress",
            sim::Fault::rawBody(R"({"progress":"45","size":"2048","complete_size":"1024"})"));
        alert()->pressButton(1);
        QVERIFY(Harness::settled(browser->api()));
        QVERIFY(browser->taskProgressView());
        h.screenshot("task_progress_" + lang);
    }
};

VUZ_TEST_MAIN(TestFileOps)
#include "tst_FileOps.moc"

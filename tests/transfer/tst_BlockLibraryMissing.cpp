#include "support/TestMain.h"

#include "DownloadTestKit.h"
#include "platform/network/CurlLibrary.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Window.h"
#include "support/ToastRecorder.h"
#include "transfer/TransferState.h"

// Without the HTTP library under the block transfers, every transfer fails;
// the user is told once what is missing, not only the log. A process of its
// own: the library is loaded (or not) once per process.
class TestBlockLibraryMissing : public QObject {
    Q_OBJECT

    dltest::Phone phone;
    platform::Window window;

private slots:
    void initTestCase() {
        platform::CurlLibrary::setLibraryName(QStringLiteral("vuz-no-such-http-library"));
        QVERIFY(phone.start());
        window.makeKeyAndVisible();
    }
    void init() {
        phone.reset();
        vuztest::signInLocal(phone.sim, dltest::kWithFolders);
    }

    void everyTransferFailsAndTheUserIsToldOnce() {
        vuztest::ToastRecorder toasts;
        const QString path = dltest::kShare + "/nolib.bin";
        phone.putFile(path, 1000);
        for (int transfer = 0; transfer < 2; ++transfer) {
            const auto record = phone.fileRecord(path);
            QVERIFY(record);
            dltest::Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
            QCOMPARE(record->fileStatus(), TransferState::Failed);
        }
        const QString told = platform::localized(QStringLiteral("transfer_http_library_missing"));
        QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{told}, 5000);
        QCOMPARE(phone.sim.log().withCommand(QStringLiteral("download")).size(), 0);
    }
};

VUZ_TEST_MAIN(TestBlockLibraryMissing)
#include "tst_BlockLibraryMissing.moc"

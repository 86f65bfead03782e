// The heavy components as plugins loaded on first use: each view says so when
// its plugin is missing and fails what it is asked instead of showing nothing,
// none of their libraries comes with the platform, and a plugin is taken only
// for the component it was built for. The real plugins run in the screens'
// tests (routerapps/tst_AppPartnerWeb, storage/tst_OpenEntries).

#include "support/TestMain.h"

#include "platform/media/DocumentPreview.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/ModuleLoader.h"
#include "platform/ui/WebView.h"

#include <QTemporaryDir>

using vuztest::writeFile;

namespace {

class LoadRecorder : public platform::WebViewDelegate {
public:
    void webViewDidFailLoad(platform::WebView*, const QString& error) override {
        failures << error;
    }
    QStringList failures;
};

} // namespace

class TestModules : public QObject {
    Q_OBJECT
    QTemporaryDir m_nowhere;

private slots:
    void missingPluginsSaySo() {
        platform::ModuleLoader::setSearchPaths({m_nowhere.path()});

        platform::WebView web;
        LoadRecorder loads;
        web.setDelegate(&loads);
        web.loadRequest(QUrl(QStringLiteral("https://videos.example/index.html")));
        QVERIFY(web.missingModuleView());
        QVERIFY(web.missingModuleView()->reason().contains(QLatin1String("libvuz_webview.so")));
        QTRY_COMPARE(loads.failures.size(), 1);
        QVERIFY(!web.isLoading());
        QVERIFY(web.url().isEmpty());

        platform::MediaPlayer player(QUrl(QStringLiteral("http://127.0.0.1/clip.mp4")), {});
        QVERIFY(player.view());
        QVERIFY(player.missingModuleView());
        player.play();
        QVERIFY(!player.isPlaying());
        QVERIFY(player.errorString().contains(QLatin1String("libvuz_mediaplayer.so")));

        // A PDF needs the plugin; a text file does not.
        const QString pdfPath = m_nowhere.filePath(QStringLiteral("guide.pdf"));
        const QString textPath = m_nowhere.filePath(QStringLiteral("readme.txt"));
        QVERIFY(writeFile(pdfPath, "%PDF-1.4\n%%EOF\n"));
        QVERIFY(writeFile(textPath, "plain words"));
        platform::DocumentPreview pdf(pdfPath);
        QCOMPARE(pdf.kind(), platform::DocumentPreview::Kind::Pdf);
        QCOMPARE(pdf.pageCount(), 0);
        QVERIFY(pdf.missingModuleView());
        platform::DocumentPreview text(textPath);
        QCOMPARE(text.text(), QStringLiteral("plain words"));
        QVERIFY(!text.missingModuleView());

        QCOMPARE(vuztest::mappedHeavyLibraries(), QStringList());
    }

    // Found in the build tree; asked for as another component, refused.
    void aPluginServesOnlyItsComponent() {
        platform::ModuleLoader::setSearchPaths({});
        QString error;
        QVERIFY(!platform::ModuleLoader::load<platform::WebViewModule>(QStringLiteral("vuz_pdf"),
                                                                       &error));
        QVERIFY(error.contains(QLatin1String("vuz_pdf")));
        QVERIFY2(
            platform::ModuleLoader::load<platform::PdfModule>(QStringLiteral("vuz_pdf"), &error),
            qPrintable(error));
    }
};

VUZ_TEST_MAIN(TestModules)
#include "tst_Modules.moc"

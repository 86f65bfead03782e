// The video partner's web page against the simulated cloud's HTTPS pages: one
// overlay over a page that loads frames, a page that fails, an address that
// is not HTTPS, which addresses the view keeps to, and leaving while loading;
// screenshots of the page. The only test program that starts the web engine.

#include "AppStoreTestKit.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/WebView.h"
#include "routerapps/AppDetailInfoVC.h"
#include "routerapps/AppPartnerWebViewController.h"

using namespace appstoretest;

namespace {

// Counts the progress overlays that come on screen.
class OverlayCounter : public QObject {
public:
    OverlayCounter() { qApp->installEventFilter(this); }
    ~OverlayCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* hud =
            event->type() == QEvent::Show ? qobject_cast<platform::ProgressHud*>(watched) : nullptr;
        if (hud && hud->mode() == platform::ProgressHud::Mode::Indeterminate)
            ++shown;
        return false;
    }
};

constexpr int kLoadMs = 60000;

} // namespace

class TestAppPartnerWeb : public QObject {
    Q_OBJECT

private:
    Harness h;

    QString pageAt(const char* path) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(h.sim.cloudHttpsPort()).arg(path);
    }

    AppPartnerWebViewController* open(const QString& address) {
        qputenv("VUZ_PARTNER_PAGE", address.toUtf8());
        h.showMainFrame();
        return h.push(new AppPartnerWebViewController);
    }

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        h.shotPrefix.clear(); // the shots name their own screens
        QVERIFY(h.start());
    }
    void init() { h.reset(); }
    void cleanup() { h.finish(); }

    void staysOnItsOrigin_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("same page") << "https://videos.example:8443/list" << true;
        QTest::newRow("same host, other case") << "https://VIDEOS.example:8443/a" << true;
        QTest::newRow("other port") << "https://videos.example/list" << false;
        QTest::newRow("other host") << "https://ads.example:8443/" << false;
        QTest::newRow("plain http") << "http://videos.example:8443/list" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,hi" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }
    void staysOnItsOrigin() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        const QUrl origin("https://videos.example:8443/index.html");
        QCOMPARE(platform::WebView::isAllowed(QUrl(url), origin), allowed);
    }

    // A page with two frames starts three loads under one overlay, which the
    // page's end takes away; a page whose connection breaks takes it away as
    // well, without a message.
    void oneOverlayForManyLoads_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("frames");
        QTest::newRow("page with frames") << QByteArray(sim::SimCloudData::kPartnerPage) << 2;
        QTest::newRow("failing page") << QByteArray(sim::SimCloudData::kBrokenPartnerPage) << 0;
    }
    void oneOverlayForManyLoads() {
        QFETCH(QByteArray, path);
        QFETCH(int, frames);
        OverlayCounter overlays;
        ToastRecorder toasts;
        AppPartnerWebViewController* page = open(pageAt(path.constData()));
        // A quick load shows and ends its overlay between two looks: the
        // overlay's coming is counted, not looked for.
        QTRY_VERIFY_WITH_TIMEOUT(overlays.shown > 0, kLoadMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->popViewIsShow(), kLoadMs);
        QTRY_VERIFY(!showsOverlay(page->view()));
        QCOMPARE(h.sim.log().withPath(QString::fromLatin1(path)).isEmpty(), false);
        QTRY_COMPARE_WITH_TIMEOUT(h.sim.log().withPath("/partner/frame-news.html").size() +
                                      h.sim.log().withPath("/partner/frame-list.html").size(),
                                  frames, kLoadMs);
        QCOMPARE(overlays.shown, 1);
        QVERIFY(toasts.texts.isEmpty());
        QVERIFY(page->partnerWebview()->refusedUrls().isEmpty());
    }

    // An address that is not HTTPS is not loaded at all: the page takes the
    // road of a failed load.
    void plainAddressFails() {
        const QString plain = QStringLiteral("http://127.0.0.1:%1%2")
                                  .arg(h.sim.cloudHttpPort())
                                  .arg(QLatin1String(sim::SimCloudData::kPartnerPage));
        AppPartnerWebViewController* page = open(plain);
        QTRY_COMPARE(page->partnerWebview()->refusedUrls(), QList<QUrl>{QUrl(plain)});
        QVERIFY(!page->popViewIsShow());
        QVERIFY(!showsOverlay(page->view()));
        QVERIFY(
            h.sim.log().withPath(QString::fromLatin1(sim::SimCloudData::kPartnerPage)).isEmpty());
    }

    void backWhileLoading() {
        h.sim.faults().set(QString::fromLatin1(sim::SimCloudData::kPartnerPage),
                           sim::Fault::delay(3000));
        h.showMainFrame();
        platform::ViewController* below = h.top();
        qputenv("VUZ_PARTNER_PAGE", pageAt(sim::SimCloudData::kPartnerPage).toUtf8());
        auto* page = h.push(new AppPartnerWebViewController);
        QTRY_VERIFY_WITH_TIMEOUT(page->popViewIsShow(), kLoadMs);
        ToastRecorder toasts;
        // The overlay covers the page, not the back arrow: a finger reaches it.
        auto* bar = page->view()->findChild<platform::TitleBar*>();
        QVERIFY(bar && bar->leftButton());
        QVERIFY(showsOverlay(page->view()));
        tapOn(h, bar->leftButton());
        QCOMPARE(h.top(), below);
        QVERIFY(toasts.texts.isEmpty());
    }

    // An installed video partner's detail page leads to the page.
    void detailPageOpensIt() {
        qputenv("VUZ_PARTNER_PAGE", pageAt(sim::SimCloudData::kPartnerPage).toUtf8());
        h.showMainFrame();
        auto app = std::make_shared<KivAppListResp>();
        app->app_id = QStringLiteral("partner-video");
        app->isAppInstall = true;
        auto* detail = new AppDetailInfoVC;
        detail->appInfo = app;
        h.push(detail);
        tapOn(h, detail->mobileAppInstallBtn());
        auto* page = qobject_cast<AppPartnerWebViewController*>(h.top());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(
            !h.sim.log().withPath(QString::fromLatin1(sim::SimCloudData::kPartnerPage)).isEmpty(),
            kLoadMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->popViewIsShow(), kLoadMs);
        page->onAppPartnerWebBackClick();
        QTRY_COMPARE(h.top(), detail);
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        OverlayCounter overlays;
        AppPartnerWebViewController* page = open(pageAt(sim::SimCloudData::kPartnerPage));
        QTRY_VERIFY_WITH_TIMEOUT(overlays.shown > 0, kLoadMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->popViewIsShow(), kLoadMs);
        QTest::qWait(500); // the engine paints a moment after the load ends
        h.screenshot(QStringLiteral("apppartner_web_") + (english ? "en" : "zh"));
        platform::setLanguageEnglish(true);
    }
};

VUZ_TEST_MAIN(TestAppPartnerWeb)

#include "tst_AppPartnerWeb.moc"

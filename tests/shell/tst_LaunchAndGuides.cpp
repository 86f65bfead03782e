/*
 * Loads the launch screen and the guide screens without showing them in a window, then drives them
 * through clock steps, scroll offsets and button presses. The language flag, the blink step, the
 * clock mode and the stored defaults are shared by the whole process, so tests set them first,
 * read them relative to their present value, or put them back in cleanup(). Screens are built by
 * asking for view() before their parts are read.
 */
#include "support/TestMain.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "platform/data/UserDefaults.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/PageControl.h"
#include "shell/KivFirstGuideForZT3ViewController.h"
#include "shell/KivFirstGuideViewController.h"
#include "shell/KivInitSettingGuideVC.h"
#include "shell/KivLaunchViewController.h"

using namespace platform;

namespace {
// Which of circle1..3 show, as "123" digits.
QString dots(const KivLaunchViewController& launch) {
    QString shown;
    // isHidden() is asked instead of isVisible(), which would be false for all dots because the
    // screen is never shown in a window.
    if (!launch.circle1Img->isHidden())
        shown += u'1';
    if (!launch.circle2Img->isHidden())
        shown += u'2';
    if (!launch.circle3Img->isHidden())
        shown += u'3';
    return shown;
}
} // namespace

class TestLaunchAndGuides : public QObject {
    Q_OBJECT
private slots:
    // Runs after failed tests too, so none of them leaves the next one in Chinese or with a
    // stopped clock.
    void cleanup() {
        Env::setIsEnglish(true);
        Timing::setManualClock(false);
    }

    void languageFlag_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese marker") << QStringLiteral("中文") << false;
        QTest::newRow("English") << QStringLiteral("English") << true;
        // The trailing space matters: only the exact marker switches to Chinese.
        QTest::newRow("other text") << QStringLiteral("中文 ") << true;
        QTest::newRow("empty label") << QStringLiteral("") << true;
        // A null text differs from an empty one: it makes no language label at all, while the
        // empty text still makes one.
        QTest::newRow("no label") << QString() << true;
    }
    void languageFlag() {
        QFETCH(QString, label);
        QFETCH(bool, english);
        // Starts from the opposite value, so a flag left over from an earlier row cannot make the
        // check pass.
        Env::setIsEnglish(!english);
        KivLaunchViewController launch(label);
        launch.view();
        QCOMPARE(Env::isEnglish(), english);
        QCOMPARE(isLanguageEnglish(), english);
        QCOMPARE(launch.languageLbl.isNull(), label.isNull());
        QVERIFY(!launch.titleImg->image().isNull());
        QVERIFY(!launch.tipsImg->image().isNull());
    }

    // The dots change every 0.3 s while the screen shows, and never after.
    void dotsBlinkInFourSteps() {
        // Set before the screen is built, so that its blink timer runs on the clock moved by hand.
        Timing::setManualClock(true);
        KivLaunchViewController launch(QStringLiteral("English"));
        launch.view();
        QVERIFY(KivLaunchViewController::isBlinkRunning());
        // Indexed by the step: step 0 shows no dot, and later steps add dots from the third back
        // to the first.
        const QStringList pattern = {QString(), QStringLiteral("3"), QStringLiteral("23"),
                                     QStringLiteral("123")};
        // The step counter belongs to the process: it goes on from where it is.
        int expected =
            KivLaunchViewController::blinkStep() > 3 ? 0 : KivLaunchViewController::blinkStep();
        // The step read above is the one the next tick will show; a value past 3 means that tick
        // starts again at 0.
        const QString before = dots(launch);
        Timing::advance(299);
        QCOMPARE(dots(launch), before);
        for (int tick = 0; tick < 9; ++tick) {
            // The first tick needs only 1 ms, because 299 of the 300 have passed already. Nine
            // ticks go round the four steps more than twice, whatever the starting step.
            Timing::advance(tick == 0 ? 1 : 300);
            QCOMPARE(dots(launch), pattern[expected]);
            expected = (expected + 1) % 4;
        }
        // Once the screen has left, no tick changes the dots.
        launch.viewDidDisappear(false);
        QVERIFY(!KivLaunchViewController::isBlinkRunning());
        QVERIFY(!launch.myTimer);
        const QString left = dots(launch);
        const int step = KivLaunchViewController::blinkStep();
        // Time for four more ticks, had the timer lived on. The direct call after it proves that
        // the handler itself does nothing once the screen has left.
        Timing::advance(1200);
        launch.timerFired();
        QCOMPARE(dots(launch), left);
        QCOMPARE(KivLaunchViewController::blinkStep(), step);
    }

    void pagedGuideStartsOnPageOne() {
        KivFirstGuideViewController guide;
        guide.view();
        QCOMPARE(guide.layoutConstraintForTop, 20.0);
        QCOMPARE(guide.pageCtl->numberOfPages(), 4);
        QCOMPARE(guide.pageCtl->currentPage(), 0);
        QCOMPARE(guide.promptLbl->text(), localized(QStringLiteral("first_guide_page1_txt")));
        QVERIFY(guide.beginLbl->isHidden());
        QVERIFY(guide.startBtn->isHidden());
    }

    void pagedGuideScroll_data() {
        QTest::addColumn<QList<double>>("offsets"); // in page widths, the last one counts
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("startShown");
        // The page turns when 60 percent of the next one is in view: 0.59 stays on page index 0,
        // while 0.6 gives 1.
        QTest::newRow("just short of page 2") << QList<double>{0.59} << 0 << false;
        QTest::newRow("60 percent of page 2") << QList<double>{0.6} << 1 << false;
        QTest::newRow("page 3") << QList<double>{1.6} << 2 << false;
        QTest::newRow("short of the last") << QList<double>{2.59} << 2 << false;
        QTest::newRow("last page") << QList<double>{2.6} << 3 << true;
        QTest::newRow("whole last page") << QList<double>{3.0} << 3 << true;
        QTest::newRow("back from the last") << QList<double>{3.0, 2.2} << 2 << false;
        // The limit is the same on the way back, so 0.59 returns to the first page.
        QTest::newRow("back to the first") << QList<double>{0.6, 0.59} << 0 << false;
    }
    void pagedGuideScroll() {
        QFETCH(QList<double>, offsets);
        QFETCH(int, page);
        QFETCH(bool, startShown);
        KivFirstGuideViewController guide;
        guide.view();
        // Taken from the loaded scroll view, so the offsets hold for any page width.
        const double w = frame(guide.guideScl).width();
        for (double pages : offsets)
            guide.guideScl->setContentOffset(QPointF(pages * w, 0));
        QCOMPARE(guide.pageCtl->currentPage(), page);
        // Page indexes start at 0 but the text keys at 1, so index 3 reads the text of page 4.
        const QString key = QStringLiteral("first_guide_page%1_txt").arg(page + 1);
        QCOMPARE(guide.promptLbl->text(), localized(key));
        // The page's text reads whole in its frame.
        const QRectF box = frame(guide.promptLbl);
        const double needed =
            Label::textSize(guide.promptLbl->text(), guide.promptLbl->font(), box.width()).height();
        // The height is measured without a line limit, so this fails if the frame is too low for
        // the full text.
        QVERIFY(needed <= box.height());
        // Measured again with the label's own line limit: a smaller result would mean that the
        // limit drops lines, even where the frame has room for them.
        QVERIFY(needed <= Label::textSize(guide.promptLbl->text(), guide.promptLbl->font(),
                                          box.width(), guide.promptLbl->numberOfLines())
                              .height());
        QCOMPARE(!guide.startBtn->isHidden(), startShown);
        QCOMPARE(!guide.beginLbl->isHidden(), startShown);
        QCOMPARE(!guide.lineImgView->isHidden(), startShown);
        if (startShown)
            QCOMPARE(guide.beginLbl->text(), localized(QStringLiteral("first_guide_label_txt")));
    }

    void pictureGuideScroll() {
        KivFirstGuideForZT3ViewController guide;
        guide.view();
        const double w = frame(guide.guideScrollView).width();
        QVERIFY(guide.startBtn->isHidden());
        guide.guideScrollView->setContentOffset(QPointF(2.59 * w, 0));
        QVERIFY(guide.startBtn->isHidden());
        guide.guideScrollView->setContentOffset(QPointF(2.6 * w, 0));
        QVERIFY(!guide.startBtn->isHidden());
        // Scrolling back must hide the button again, not just leave it as it was.
        guide.guideScrollView->setContentOffset(QPointF(1.0 * w, 0));
        QVERIFY(guide.startBtn->isHidden());
    }

    // The welcome text's frame holds all its lines (the Chinese ones are
    // taller) and ends above the start button.
    void welcomeTextFitsItsFrame_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void welcomeTextFitsItsFrame() {
        QFETCH(bool, english);
        // Must come before view(), since the texts are taken in the language that is set while the
        // screen is built.
        setLanguageEnglish(english);
        KivInitSettingGuideVC welcome;
        welcome.view();
        // The texts are in place by now, so the language goes back before a failing check can
        // leave the method.
        setLanguageEnglish(true);
        // The welcome text is recognised by its line count of 0, which stands for no limit. If
        // several labels had it, the last one found would be measured.
        Label* text = nullptr;
        for (Label* label : welcome.view()->findChildren<Label*>())
            if (label->numberOfLines() == 0)
                text = label;
        QVERIFY(text);
        const QRectF box = frame(text);
        QVERIFY(box.height() >= Label::textSize(text->text(), text->font(), box.width()).height());
        QVERIFY(box.bottom() < frame(welcome.startBtn).top());
    }

    // The start buttons record the dismissal (the main frame needs the delegate).
    void startRecordsDismissal() {
        // Stored defaults can outlast a test, so the key is removed first; a missing value reads
        // as false.
        UserDefaults::standard().remove(SettingsKeys::kIgnoreFirstGuide);
        KivFirstGuideViewController paged;
        paged.view();
        paged.startPress();
        QCOMPARE(UserDefaults::standard().value(SettingsKeys::kIgnoreFirstGuide).toBool(), true);

        // Removed again, or the record made by the first guide would satisfy the check for the
        // second.
        UserDefaults::standard().remove(SettingsKeys::kIgnoreFirstGuide);
        KivFirstGuideForZT3ViewController picture;
        picture.view();
        // A real click also covers the link from button to handler, which the direct startPress()
        // call above does not.
        QTest::mouseClick(picture.startBtn, Qt::LeftButton);
        QCOMPARE(UserDefaults::standard().value(SettingsKeys::kIgnoreFirstGuide).toBool(), true);
    }
};

VUZ_TEST_MAIN(TestLaunchAndGuides)
#include "tst_LaunchAndGuides.moc"

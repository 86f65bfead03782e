/*
 * Builds screens of widgets in code, with literal frames meant for an area of 320 by 568 points,
 * and writes them as PNG files to the screenshot directory. The automatic checks cover showing,
 * waiting and saving; how a widget looks is left to the eye. A test adds widgets to a screen,
 * shows it, brings focus, text and pending layout up to date, and saves last, since the picture
 * holds whatever state the widgets have at that moment. The interface language is shared by the
 * whole process, so tests that change it set English again before they save.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextField.h"
#include "shell/KivInitSettingGuideVC.h"
#include "shell/widgets/CheckBoxView.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "shell/widgets/HorizontalScroller.h"
#include "shell/widgets/JovDeleteButton.h"
#include "shell/widgets/KivCircleButton.h"
#include "shell/widgets/KivCircleProgressView.h"
#include "shell/widgets/KivDialogView.h"
#include "shell/widgets/KivSwitch.h"
#include "shell/widgets/KivTaskProgressView.h"
#include "shell/widgets/PopMsgViews.h"
#include "shell/widgets/quzView.h"

#include <QLinearGradient>
#include <QPainter>

using namespace widgettest;

namespace {

// The label becomes a child of the screen, which deletes it. Its 288 points plus a margin of 16 on
// both sides fill a width of 320.
void caption(QWidget* screen, double y, const QString& text) {
    auto* label = new platform::Label(text.toUpper(), screen);
    platform::setFrame(label, QRectF(16, y, 288, 16));
    label->setFont(platform::systemFont(11));
    label->setTextColor(platform::rgb(142, 142, 147));
}

// Returns the label so that a caller can still align it or show it; the parent keeps ownership. A
// label added to a parent that is already visible stays hidden until show() is called on it.
platform::Label* line(QWidget* screen, const QRectF& frame, const QString& text) {
    auto* label = new platform::Label(text, screen);
    platform::setFrame(label, frame);
    label->setFont(platform::systemFont(15));
    return label;
}

// A stand-in portrait: a soft gradient with initials.
QImage portrait(const QString& initials, QColor from, QColor to) {
    // The pixels start out undefined; the gradient fill below covers the whole image before the
    // initials are drawn on it.
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 160, 160);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    QFont font = platform::boldSystemFont(60);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, initials);
    // The painter has to let go of the image before it is changed and returned. The pixel ratio is
    // set only afterwards, so the coordinates above count plain pixels from 0 to 160.
    painter.end();
    // 160 pixels at a ratio of 2 make a picture of 80 by 80 points.
    image.setDevicePixelRatio(2.0);
    return image;
}

// Thumbnails of a holiday album, drawn.
class Album : public HorizontalScrollerDelegate {
public:
    long numberOfViewsForHorizontalScroller(HorizontalScroller*) override { return 12; }
    // The hue moves 29 degrees per picture, and the remainder keeps it within the 0 to 359 that
    // QColor accepts. Index 3 gives 287 and 307, the colours thumbnailStripAndMessages() repeats
    // for its large picture; index 11 gives 519, which wraps to 159. Pictures are numbered from 1,
    // so index 3 shows "4".
    QWidget* horizontalScrollerViewAtIndex(HorizontalScroller*, int index) override {
        const QColor from = QColor::fromHsv((200 + index * 29) % 360, 110, 235);
        const QColor to = QColor::fromHsv((220 + index * 29) % 360, 170, 150);
        auto* view = new platform::ImageView(portrait(QString::number(index + 1), from, to));
        return view;
    }
    void horizontalScrollerClickedViewAtIndex(HorizontalScroller*, int) override {}
    // Index 3 is the fourth picture, in step with the large "4" and the "Photo 4 of 12" message on
    // the same screen.
    std::optional<long> initialViewIndexForHorizontalScroller(HorizontalScroller*) override {
        return 3;
    }
};

} // namespace

// Lays the common widgets out on phone screens and saves pictures of them for
// people to look at.
class TestWidgetGallery : public QObject {
    Q_OBJECT

    static void save(QWidget& screen, const QString& name) {
        // A failed QVERIFY leaves only this helper, not the test that called it. The failure is
        // still recorded, and the callers do nothing after saving.
        QVERIFY(platform::Screenshot::save(&screen,
                                           vuztest::screenshotDir() + "/widgets_" + name + ".png"));
    }

    // Rows for a shot taken once per language.
    static void inBothLanguages() {
        // The column name and type must match the QFETCH(bool, english) in the tests that use
        // these rows.
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }

private slots:
    // Qt Test runs this once before the first test, so the setting holds for all the screens
    // below.
    void initTestCase() { instantAnimations(); }

    // The widgets are created with the screen as parent, so the local Screen deletes them when the
    // test ends. The blocks go down the page by fixed y values; a new block needs free space
    // between two captions.
    void controls() {
        Screen screen;
        screen.setBackground(QColor(239, 239, 244));

        caption(&screen, 24, "Check boxes");
        new CheckBoxView(QRectF(10, 44, 44, 44), true, &screen);
        line(&screen, QRectF(54, 44, 250, 44), "Remember password");
        new CheckBoxView(QRectF(10, 84, 44, 44), false, &screen);
        line(&screen, QRectF(54, 84, 250, 44), "Delete source files");

        caption(&screen, 140, "Text field with clear button");
        auto* field = new platform::TextField(&screen);
        platform::setFrame(field, QRectF(16, 160, 288, 40));
        field->setBorderStyle(platform::TextField::BorderStyle::RoundedRect);
        field->setPlaceholderText("Account");
        // Passes the offset explicitly, while clearButtonsAtTheUsualOffset() leaves it to the
        // default.
        new JovDeleteButton(field, &screen, 40);

        caption(&screen, 218, "Two-label switches");
        auto* on = new KivSwitch(QRectF(16, 240, 70, 31), &screen);
        on->setOnText("ON");
        on->setOffText("OFF");
        on->setOn(true);
        // setOn() is not called here, so the switch shows the state it has after construction. The
        // third switch gets no texts, to show the look without labels.
        auto* off = new KivSwitch(QRectF(100, 240, 70, 31), &screen);
        off->setOnText("ON");
        off->setOffText("OFF");
        auto* plain = new KivSwitch(QRectF(184, 240, 60, 28), &screen);
        plain->setOn(true);

        caption(&screen, 290, "Circle buttons");
        auto* portraitButton = new KivCircleButton(QRectF(16, 312, 72, 72), &screen);
        portraitButton->setBackgroundImage(portrait("AV", QColor(0, 160, 233), QColor(0, 98, 170)));
        auto* oval = new KivCircleButton(QRectF(104, 328, 96, 48), &screen);
        oval->setBorderColor(QColor(0, 160, 233));
        // Empty initials leave the bare gradient, so the title set below is the only text on the
        // button.
        oval->setBackgroundImage(portrait("", QColor(255, 196, 120), QColor(240, 110, 90)));
        oval->setTitle("Photo");
        // Uses the constructor without a frame and places the button afterwards, the other way of
        // creating one.
        auto* bare = new KivCircleButton(&screen);
        platform::setFrame(bare, QRectF(216, 318, 60, 60));
        bare->setBackgroundImage(portrait("R", QColor(120, 200, 120), QColor(40, 140, 80)));

        caption(&screen, 400, "Progress rings");
        // Covers both ends of the range and the quarters between them.
        const QList<double> shares{0.0, 0.25, 0.5, 0.75, 1.0};
        for (int i = 0; i < shares.size(); ++i) {
            // Rings are 40 wide and start every 56 points: 16, 72, 128, 184, 240. The label below
            // starts 8 points further left and is 56 wide, so both are centred on the same x; for
            // the first pair 16 + 20 = 8 + 28 = 36.
            auto* ring = new KivCircleProgressView(QRectF(16 + i * 56, 424, 40, 40), &screen);
            ring->setProgressArcWidth(3.0);
            ring->setWrapperColor(QColor(198, 226, 242));
            ring->setProgress(shares[i], false);
            line(&screen, QRectF(8 + i * 56, 468, 56, 18), QString("%1 %").arg(shares[i] * 100))
                ->setTextAlignment(Qt::AlignHCenter);
        }

        // The window must be active before the field can take keyboard focus, so this comes ahead
        // of setFocus() and the typing.
        QVERIFY(screen.showActive());
        field->setFocus();
        QTest::keyClicks(field, "alice@example.com");
        // With no receiver named, this delivers the waiting layout requests of all widgets at
        // once. Without it the picture could show positions from before the text was typed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        save(screen, "controls");
    }

    // The transfer list's delete confirmation, with the texts its callers look up.
    void confirmationDialog_data() { inBothLanguages(); }
    // Runs once per language row. The order matters: the language is chosen first, because the
    // texts are looked up while the dialog is being filled.
    void confirmationDialog() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        auto text = [](const char* key) { return platform::localized(QString::fromLatin1(key)); };
        Screen screen;
        auto* field = new platform::TextField(&screen);
        platform::setFrame(field, QRectF(20, 100, 280, 40));
        field->setText("holiday-photos");
        QVERIFY(screen.showActive());
        auto* dialog = new ConfirmDialogView;
        dialog->setParentView(&screen);
        dialog->setButtonTitles({text("prompt_cancel_text"), text("prompt_confirm_text")});
        dialog->show(text("prompt_warm_text"), text("prompt_delete_confirm"));
        // The check box and its label join a dialog that has already been shown, and Qt does not
        // show such late children by itself, hence the explicit show() calls. Their frames count
        // from the container's corner, not the screen's.
        auto* box = new CheckBoxView(QRectF(10, 72, 30, 30), true, dialog->containerView());
        box->show();
        line(dialog->containerView(), QRectF(40, 72, 200, 30), text("prompt_delete_source_files"))
            ->show();
        // The texts are already in the widgets, so English can return now. It comes ahead of the
        // wait because a failed QTRY_VERIFY leaves the function and would carry Chinese into the
        // next tests.
        platform::setLanguageEnglish(true);
        // Polls while events keep running, so the picture is not taken halfway through the opening
        // animation.
        QTRY_VERIFY(!dialog->isAnimating());
        save(screen, english ? "confirm_dialog" : "confirm_dialog_zh");
    }

    void confirmOrCancelDialog() {
        Screen screen;
        line(&screen, QRectF(20, 100, 280, 40), "Router settings");
        // The dialog is a child from the start, so showing the screen shows it too; its frame
        // spans the whole area, not just the visible box.
        auto* dialog = new KivDialogView(QRectF(0, 0, 320, 568), &screen);
        dialog->setTitle("Restart router", "Restart the router now?", 1, false);
        QVERIFY(screen.showActive());
        save(screen, "kiv_dialog");
    }

    void thumbnailStripAndMessages() {
        Screen screen;
        screen.setBackground(QColor(24, 24, 28));
        // The same picture that Album draws for index 3, enlarged to 280 points.
        auto* picture = new platform::ImageView(
            portrait("4", QColor::fromHsv(287, 110, 235), QColor::fromHsv(307, 170, 150)), &screen);
        platform::setFrame(picture, QRectF(20, 90, 280, 280));
        Album album;
        auto* strip = new HorizontalScroller(QRectF(0, 460, 320, 64));
        // The strip asks the delegate for its count, views and first index, so it gets one before
        // it is put on the screen.
        strip->setDelegate(&album);
        platform::addSubview(&screen, strip);
        // Created after the strip and therefore stacked above it. It is as tall as the strip and
        // centred: 128 + 32 = 160, half of 320.
        new quzView(QRectF(128, 460, 64, 64), &screen);
        PopMsgViews top(&screen);
        // A message without an end time cannot vanish between showing the screen and saving it.
        top.showPopMsg("Photo 4 of 12", PopMsgViews::kForever, PopMsgViews::kTop);
        PopMsgViews centre(&screen);
        centre.showPopMsg("Saved to the router's disk", PopMsgViews::kForever,
                          PopMsgViews::kCentre);
        QVERIFY(screen.showActive());
        save(screen, "thumbnail_strip");
    }

    void progressOverAView() {
        Screen screen;
        line(&screen, QRectF(20, 100, 280, 40), "Loading the folder");
        // One object carries both the progress indicator and the message, to see how the two share
        // a screen.
        PopMsgViews pop(&screen);
        pop.showProgress(platform::ActivityIndicator::Style::Gray);
        pop.showPopMsg("Still loading, please wait", PopMsgViews::kForever, PopMsgViews::kBottom);
        QVERIFY(screen.showActive());
        save(screen, "popmsg_progress");
    }

    // The fields of a sign-in form, each with a clear button at the usual
    // offset; the focused one shows it.
    void clearButtonsAtTheUsualOffset_data() {
        // The language code is also the end of the file name, so rows need different codes or one
        // picture overwrites another.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        // The typed texts are meant to be longer than the 280 point field, to see whether they run
        // under the clear button.
        QTest::newRow("en") << "en"
                            << "Account"
                            << "Password"
                            << "a.very.long.account.name@example.com";
        QTest::newRow("zh") << "zh"
                            << "账号"
                            << "密码"
                            << "一个很长很长的账号名称用来看看文字是否会跑到按钮下面";
    }
    void clearButtonsAtTheUsualOffset() {
        QFETCH(QString, lang);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, typed);
        Screen screen;
        screen.setBackground(QColor(239, 239, 244));
        platform::TextField* fields[2];
        const QString placeholders[2] = {account, password};
        for (int i = 0; i < 2; ++i) {
            fields[i] = new platform::TextField(&screen);
            // The fields lie 60 points apart, at y 100 and 160. The second stays empty and
            // unfocused for comparison.
            platform::setFrame(fields[i], QRectF(20, 100 + i * 60, 280, 40));
            fields[i]->setBorderStyle(platform::TextField::BorderStyle::RoundedRect);
            fields[i]->setPlaceholderText(placeholders[i]);
            new JovDeleteButton(fields[i], &screen);
        }
        QVERIFY(screen.showActive());
        fields[0]->setFocus();
        // The whole text goes in at once instead of key by key, which works alike for the Latin
        // and the Chinese row.
        fields[0]->insert(typed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        save(screen, "clear_button_" + lang);
    }

    void taskOverlayWithALongStatus_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("status");
        QTest::newRow("en") << "en"
                            << "Copying 3 files to the router's disk… 40%";
        QTest::newRow("zh") << "zh"
                            << "正在复制 3 个文件到路由器的磁盘，请稍候……40%";
    }
    // Sets the text through setStatusText(), while taskOverlay() writes straight into the label.
    // Ring and text are separate: 0.4 is chosen to agree with the "40%" in the rows.
    void taskOverlayWithALongStatus() {
        QFETCH(QString, lang);
        QFETCH(QString, status);
        Screen screen;
        line(&screen, QRectF(20, 100, 280, 40), "Files on the router's disk");
        auto* overlay = new KivTaskProgressView(QRectF(0, 0, 320, 568), &screen);
        overlay->setStatusText(status);
        overlay->cirProgView()->setProgress(0.4, false);
        QVERIFY(screen.showActive());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        save(screen, "task_overlay_long_" + lang);
    }

    void welcomeScreen_data() { inBothLanguages(); }
    // The controller supplies its own top-level view, so the test shows it and waits for exposure
    // itself instead of using Screen. The language has to be set before view() is asked for.
    void welcomeScreen() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        KivInitSettingGuideVC welcome;
        QWidget* view = welcome.view();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // Comes after the wait, when the view has its texts, and ahead of the save, so a failed
        // save does not leave Chinese behind.
        platform::setLanguageEnglish(true);
        QVERIFY(platform::Screenshot::save(view, vuztest::screenshotDir() + "/widgets_welcome_" +
                                                     QString(english ? "en" : "zh") + ".png"));
    }

    void taskOverlay() {
        Screen screen;
        line(&screen, QRectF(20, 100, 280, 40), "Files on the router's disk");
        auto* overlay = new KivTaskProgressView(QRectF(0, 0, 320, 568), &screen);
        overlay->statusLbl()->setText("Copying 3 files… 40%");
        overlay->cirProgView()->setProgress(0.4, true);
        QVERIFY(screen.showActive());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Runs the event loop for a moment, so that timers and events already due after
        // setProgress() are handled before the picture is taken.
        QTest::qWait(1);
        save(screen, "task_overlay");
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below it.
VUZ_TEST_MAIN(TestWidgetGallery)
#include "tst_WidgetGallery.moc"

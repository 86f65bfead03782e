/*
 * Draws round buttons into images with grab() and reads single pixels to prove that the picture is
 * cut to an ellipse and that the border lies over it. Geometry, colours and tap signals are read
 * straight from the widget. Pictures of one plain colour are used, so a wrong pixel points to the
 * cut or the border. Animations are made instant before each test, so end states can be read
 * without waiting.
 */
#include "support/TestMain.h"

#include "WidgetTestKit.h"
#include "platform/ui/ImageView.h"
#include "shell/widgets/KivCircleButton.h"

#include <QSignalSpy>

using namespace widgettest;

namespace {

QImage solid(QColor color) {
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The limits leave room for smoothed edges but still turn away white, whose green and blue are
// 255, and black, whose red is 0.
bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

} // namespace

class TestKivCircleButton : public QObject {
    Q_OBJECT
private slots:
    void init() { instantAnimations(); }

    void contentIsCutToTheEllipse_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("radius");
        QTest::newRow("square shows a circle") << QSizeF(60, 60) << 30.0;
        // The radius is half the shorter side, so a height of 40 gives 20.
        QTest::newRow("80 x 40 shows an ellipse") << QSizeF(80, 40) << 20.0;
    }
    void contentIsCutToTheEllipse() {
        QFETCH(QSizeF, size);
        QFETCH(double, radius);
        KivCircleButton button(QRectF(QPointF(10, 10), size));
        button.setBorderSize(0);
        button.setBorderColor(Qt::white);
        button.setBackgroundImage(solid(Qt::red));
        QCOMPARE(button.maskRect(), QRectF(QPointF(0, 0), size));
        QCOMPARE(button.cornerRadius(), radius);

        // Pixels are addressed by widget coordinates, which holds only while the grab has one
        // image pixel per widget unit.
        const QImage shot = button.grab().toImage();
        QVERIFY(isRed(shot.pixel(int(size.width() / 2), int(size.height() / 2))));
        QVERIFY(!isRed(shot.pixel(1, 1))); // a corner is cut away
        QVERIFY(!isRed(shot.pixel(int(size.width()) - 2, int(size.height()) - 2)));
        // At 60 x 60 this pixel is 27 from the centre with a radius of 30; at 80 x 40 it is 37 out
        // of 40.
        QVERIFY(isRed(shot.pixel(3, int(size.height() / 2)))); // the ellipse reaches the sides
    }

    void borderShowsAtSevenTenths() {
        KivCircleButton button(QRectF(0, 0, 60, 60));
        QCOMPARE(button.layerBorderWidth(), 3.0);
        QCOMPARE(button.layerBorderColor(), platform::rgb(255, 255, 255, double(0.7f)));
        button.setBackgroundImage(solid(Qt::black));
        QImage shot = button.grab().toImage();
        // The row at y 1 lies inside the border, which is 3 wide; white at alpha 0.7 over black
        // gives about 178.
        QVERIFY(qGray(shot.pixel(30, 1)) > 120); // white border over black content

        QColor opaqueRed(Qt::red);
        button.setBorderColor(opaqueRed); // shows at once, also at alpha 0.7
        QColor expected = opaqueRed;
        expected.setAlphaF(0.7f);
        QCOMPARE(button.layerBorderColor(), expected);
        shot = button.grab().toImage();
        QVERIFY(qRed(shot.pixel(30, 1)) > 120 && qGreen(shot.pixel(30, 1)) < 60);
    }

    void buttonFromInterfaceFileHasNoBorder() {
        KivCircleButton button;
        platform::setFrame(&button, QRectF(0, 0, 50, 50));
        QVERIFY(!button.borderColor().isValid());
        QCOMPARE(button.borderSize(), 0.0);
        QVERIFY(!button.highLightView());
        button.setBackgroundImage(solid(Qt::red));
        const QImage shot = button.grab().toImage();
        // With no border, the picture itself must reach the row at y 1.
        QVERIFY(isRed(shot.pixel(25, 1)));
        QVERIFY(!isRed(shot.pixel(1, 1)));
    }

    void layoutFollowsANewSize() {
        Screen screen;
        auto* button = new KivCircleButton(QRectF(0, 0, 60, 60), &screen);
        QVERIFY(screen.showActive());
        // The frame changes after the screen is up, so mask, radius and highlight view must all be
        // worked out again; the radius becomes 50 / 2 = 25.
        platform::setFrame(button, QRectF(0, 0, 90, 50));
        QCOMPARE(button->maskRect(), QRectF(0, 0, 90, 50));
        QCOMPARE(button->cornerRadius(), 25.0);
        QCOMPARE(platform::frame(button->highLightView()), QRectF(0, 0, 90, 50));
    }

    void pressAndReleaseDeliverTheAction() {
        Screen screen;
        auto* portrait = new KivCircleButton(QRectF(120, 80, 80, 80), &screen);
        QSignalSpy taps(portrait, &platform::Button::touchUpInside);
        QVERIFY(screen.showActive());
        tapAt(&screen, QPoint(160, 120));
        QCOMPARE(taps.size(), 1);
        // The same tap on a disabled button must leave the count at 1.
        portrait->setEnabled(false);
        tapAt(&screen, QPoint(160, 120));
        QCOMPARE(taps.size(), 1);
    }

    void imageFadesInThenBecomesTheNormalImage() {
        KivCircleButton button(QRectF(0, 0, 60, 60));
        const QImage picture = solid(Qt::green);
        button.setImage(picture, true);
        QCOMPARE(button.image(platform::Button::Selected), picture);
        QCOMPARE(button.image(platform::Button::Highlighted), picture);
        QCOMPARE(button.image(platform::Button::Normal), picture);
        // No event loop runs here, so deletions put off with deleteLater() are flushed by hand
        // before the search for a leftover fade view.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(button.findChildren<platform::ImageView*>().isEmpty());
    }
};

VUZ_TEST_MAIN(TestKivCircleButton)
#include "tst_KivCircleButton.moc"

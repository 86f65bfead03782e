// The picture page's maths without widgets: the fitted size and place of a
// picture, the double tap's zoom and which pictures are refused away from home.

#include "support/TestMain.h"

#include "storage/ImageZoomFit.h"

// Plain numbers go into ImageZoomFit and its answers are compared with the tables, so no harness
// or event loop work is involved. In fitSize() the fitted size feeds centredOrigin(), so each row
// checks both steps on a page of 320 x 480. The other cases check one function each.
class TestZoomFit : public QObject {
    Q_OBJECT

private slots:
    void fitSize_data() {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("fit");
        QTest::addColumn<QPointF>("origin");
        // The factor is 320 / 4000 = 0.08, so the height is 80 and the space above it (480 - 80) /
        // 2 = 200.
        QTest::newRow("wide, by the width")
            << QSizeF(4000, 1000) << QSizeF(320, 80) << QPointF(0, 200);
        // Here the height decides: 480 / 4000 = 0.12 gives a width of 120 and a left margin of
        // (320 - 120) / 2 = 100.
        QTest::newRow("tall, by the height")
            << QSizeF(1000, 4000) << QSizeF(120, 480) << QPointF(100, 0);
        QTest::newRow("small, never enlarged")
            << QSizeF(200, 100) << QSizeF(200, 100) << QPointF(60, 190);
        QTest::newRow("exactly the page") << QSizeF(320, 480) << QSizeF(320, 480) << QPointF(0, 0);
        // A side of zero or less gives an empty size, whose origin is the middle of the page.
        QTest::newRow("no width") << QSizeF(0, 100) << QSizeF(0, 0) << QPointF(160, 240);
        QTest::newRow("negative height") << QSizeF(100, -1) << QSizeF(0, 0) << QPointF(160, 240);
    }
    void fitSize() {
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, fit);
        QFETCH(QPointF, origin);
        const QSizeF page(320, 480);
        const QSizeF got = ImageZoomFit::fitSize(picture, page);
        // The factors are single precision: a fraction of a point either way.
        QVERIFY2(std::abs(got.width() - fit.width()) < 0.01 &&
                     std::abs(got.height() - fit.height()) < 0.01,
                 qPrintable(QStringLiteral("%1x%2").arg(got.width()).arg(got.height())));
        const QPointF at = ImageZoomFit::centredOrigin(page, got);
        QVERIFY(std::abs(at.x() - origin.x()) < 0.01 && std::abs(at.y() - origin.y()) < 0.01);
    }

    void contentLargerThanThePageStaysAtTheEdge() {
        // Centring 1600 in 320 would give -640, which is held at 0; the height still fits, so (480
        // - 400) / 2 = 40.
        QCOMPARE(ImageZoomFit::centredOrigin(QSizeF(320, 480), QSizeF(1600, 400)), QPointF(0, 40));
    }

    void doubleTap_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("next");
        QTest::newRow("at 1 zooms in") << 1.0 << 5.0;
        QTest::newRow("after a pinch to 3") << 3.0 << 5.0;
        QTest::newRow("at 5 zooms out") << 5.0 << 1.0;
    }
    void doubleTap() {
        QFETCH(double, zoom);
        QTEST(ImageZoomFit::doubleTapZoom(zoom), "next");
    }

    void remoteLimit_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("refused");
        // The limit itself is allowed: 2 * 1024 * 1024 = 2097152.
        QTest::newRow("remote, exactly 2 MiB") << true << "2097152" << false;
        QTest::newRow("remote, one byte more") << true << "2097153" << true;
        QTest::newRow("remote, beyond 32 bits") << true << "5000000000" << true;
        // A size that is no number does not refuse the picture.
        QTest::newRow("remote, no digits") << true << "big" << false;
        QTest::newRow("local, any size") << false << "5000000000" << false;
    }
    void remoteLimit() {
        QFETCH(bool, remote);
        QFETCH(QString, size);
        QTEST(ImageZoomFit::isRefused(remote, size), "refused");
    }
};

VUZ_TEST_MAIN(TestZoomFit)
#include "tst_ZoomFit.moc"

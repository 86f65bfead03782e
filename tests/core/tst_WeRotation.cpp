/*
 * Drives a rotation object through the shared orientation setting and checks what comes out: the
 * codes its delegate receives, and the transform and geometry left on a widget. Each test begins
 * in portrait with a fresh 320 by 568 view. The turn is read from the widget's dynamic "transform"
 * property, because a QWidget has no transform of its own.
 */
#include "support/TestMain.h"

#include "core/WeRotation.h"

#include "platform/system/Orientation.h"

#include <QWidget>
#include <numbers>

using platform::Orientation;

namespace {

class Reports : public WeRotationDelegate {
public:
    QList<int> codes;
    void orientationDidChanged(int orientation) override { codes << orientation; }
};

QTransform turnOf(const QWidget& view) {
    return view.property("transform").value<QTransform>();
}

QTransform rotation(double radians) {
    QTransform t;
    t.rotateRadians(radians);
    return t;
}

} // namespace

class TestWeRotation : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Reset before the rotation object exists, so an orientation left by an earlier test is
        // not reported in this one.
        Orientation::set(Orientation::Portrait);
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
        view = new QWidget(window.get());
        view->setGeometry(0, 0, 320, 568);
        rotation_ = std::make_unique<WeRotation>(view);
        rotation_->setDelegate(&reports);
        reports.codes.clear();
    }
    void cleanup() {
        // Released while the view it was given normally still stands; the window then deletes that
        // view as its child.
        rotation_.reset();
        window.reset();
    }

    void repeatedOrientationDoesNothing() {
        Orientation::set(Orientation::Portrait);
        QVERIFY(reports.codes.isEmpty());
        // An invalid property means no turn was ever applied, unlike the identity transform that a
        // return to portrait leaves.
        QVERIFY(!view->property("transform").isValid());
        Orientation::set(Orientation::LandscapeLeft);
        Orientation::set(Orientation::LandscapeLeft);
        QCOMPARE(reports.codes, QList<int>({Orientation::LandscapeLeft}));
    }

    void faceUpReportsWithoutTurning() {
        Orientation::set(Orientation::FaceUp);
        QCOMPARE(reports.codes, QList<int>({Orientation::FaceUp}));
        QVERIFY(!view->property("transform").isValid());
        QCOMPARE(view->size(), QSize(320, 568));

        Orientation::set(Orientation::Portrait);
        QCOMPARE(reports.codes, QList<int>({Orientation::FaceUp, Orientation::Portrait}));
        QCOMPARE(turnOf(*view), QTransform());
        QCOMPARE(view->size(), QSize(320, 568));
    }

    void landscapeTurnsReplaceEachOther() {
        Orientation::set(Orientation::LandscapeLeft);
        QCOMPARE(turnOf(*view), rotation(std::numbers::pi / 2));
        QCOMPARE(view->size(), QSize(568, 320));
        // The centre stays where it was.
        QCOMPARE(view->geometry().center(), QRect(0, 0, 320, 568).center());

        Orientation::set(Orientation::LandscapeRight);
        QCOMPARE(turnOf(*view), rotation(-std::numbers::pi / 2));
        // Going from one landscape side to the other must not swap width and height a second time.
        QCOMPARE(view->size(), QSize(568, 320));

        Orientation::set(Orientation::Portrait);
        QCOMPARE(turnOf(*view), QTransform());
        QCOMPARE(view->geometry(), QRect(0, 0, 320, 568));
        QCOMPARE(reports.codes, QList<int>({Orientation::LandscapeLeft, Orientation::LandscapeRight,
                                            Orientation::Portrait}));
    }

    void turnsWithoutDelegate() {
        rotation_->setDelegate(nullptr);
        Orientation::set(Orientation::LandscapeRight);
        QCOMPARE(turnOf(*view), rotation(-std::numbers::pi / 2));
        QVERIFY(reports.codes.isEmpty());
    }

    void viewGoneIsHarmless() {
        // Deleting the child also takes it out of the window, so cleanup does not delete it twice.
        delete view;
        view = nullptr;
        Orientation::set(Orientation::LandscapeLeft);
        QCOMPARE(reports.codes, QList<int>({Orientation::LandscapeLeft}));
    }

private:
    std::unique_ptr<QWidget> window;
    QWidget* view = nullptr;
    std::unique_ptr<WeRotation> rotation_;
    Reports reports;
};

VUZ_TEST_MAIN(TestWeRotation)
#include "tst_WeRotation.moc"

/*
 * Runs the image picker on a fixture photo folder and checks its square crop, its items by source
 * and media type, and what it tells its delegate. The loaded helper takes a picker through the
 * appearance steps and waits for its items, since loading can finish later. The photo root is
 * static state of PhotoLibrary, so it is set before the first picker and reset after the last
 * case.
 */
#include "support/TestMain.h"

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/ImagePicker.h"

#include <QPainter>
#include <QSignalSpy>

using namespace platform;

namespace {

// Keeps copies of the picked media, so a case can inspect them after the callback has ended.
class Recorder : public ImagePickerDelegate {
public:
    QList<PickedMedia> picked;
    int cancels = 0;
    void imagePickerDidFinishPicking(ImagePicker*, const PickedMedia& media) override {
        picked.append(media);
    }
    void imagePickerDidCancel(ImagePicker*) override { ++cancels; }
};

} // namespace

class TestImagePicker : public QObject {
    Q_OBJECT

    // Shows the picker as a screen would and waits for its grid.
    static bool loaded(ImagePicker& picker) {
        picker.view();
        picker.beginAppearanceTransition(true, false);
        picker.endAppearanceTransition();
        // Loading may have finished before the spy exists, so isLoaded() is asked first; the wait
        // of up to five seconds covers a load still under way.
        QSignalSpy spy(&picker, &ImagePicker::itemsLoaded);
        return picker.isLoaded() || spy.wait(5000);
    }

private slots:
    void initTestCase() { PhotoLibrary::setRootPath(vuztest::fixture("photos")); }
    void cleanupTestCase() { PhotoLibrary::setRootPath(QString()); }

    void centredSquare_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("square");
        QTest::newRow("wide") << QSize(120, 80) << QRect(20, 0, 80, 80);
        // The offset along the long side is rounded down: (91 - 30) / 2 = 30.5 gives 30. The wide
        // row has (120 - 80) / 2 = 20.
        QTest::newRow("tall") << QSize(30, 91) << QRect(0, 30, 30, 30);
        QTest::newRow("square") << QSize(40, 40) << QRect(0, 0, 40, 40);
    }
    void centredSquare() {
        QFETCH(QSize, size);
        QFETCH(QRect, square);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Green marks the expected square, so a crop shifted along the long side would bring in
        // red. The temporary painter ends with this statement, before the image is read.
        QPainter(&image).fillRect(square, Qt::green);
        const QImage crop = ImagePicker::centredSquare(image);
        QCOMPARE(crop.size(), square.size());
        QCOMPARE(crop, image.copy(square));
        QVERIFY(ImagePicker::centredSquare(QImage()).isNull());
    }

    void sourcesAndMediaTypes() {
        QVERIFY(!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera));
        QVERIFY(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));

        ImagePicker pictures;
        QVERIFY(loaded(pictures));
        for (const AssetPtr& item : pictures.items())
            QCOMPARE(item->type(), AssetType::Photo);
        ImagePicker everything;
        everything.setMediaTypes({PickedMedia::Type::Image, PickedMedia::Type::Movie});
        QVERIFY(loaded(everything));
        // The fixture folder holds one movie, which a picker with default media types leaves out.
        QCOMPARE(everything.items().size(), pictures.items().size() + 1);

        // There is no camera here: nothing to choose.
        ImagePicker camera;
        camera.setSourceType(ImagePicker::SourceType::Camera);
        // Loading must complete for the camera as well, just with an empty list.
        QVERIFY(loaded(camera));
        QVERIFY(camera.items().isEmpty());
    }

    void pickAndCancel() {
        Recorder recorder;
        ImagePicker picker;
        picker.setDelegate(&recorder);
        picker.setAllowsEditing(true);
        QVERIFY(loaded(picker));
        QVERIFY(!picker.items().isEmpty());
        QSignalSpy finished(&picker, &ImagePicker::pickFinished);
        picker.pickItem(0);
        // wait() needs a signal that arrives after it is called, so this relies on the pick
        // finishing through the event loop.
        QVERIFY(finished.wait(5000));
        QCOMPARE(recorder.picked.size(), 1);
        const PickedMedia media = recorder.picked.first();
        QCOMPARE(media.mediaType, PickedMedia::Type::Image);
        QVERIFY(!media.originalImage.isNull());
        // With editing allowed the edited image is the centred crop tested above.
        QCOMPARE(media.editedImage, ImagePicker::centredSquare(media.originalImage));
        QCOMPARE(media.referenceUrl, picker.items().first()->url());
        // Out of range: nothing.
        picker.pickItem(int(picker.items().size()));
        // The index just tried, items().size(), is one past the last item.
        QCOMPARE(recorder.picked.size(), 1);
        picker.cancel();
        QCOMPARE(recorder.cancels, 1);
    }
};

VUZ_TEST_MAIN(TestImagePicker)
#include "tst_ImagePicker.moc"

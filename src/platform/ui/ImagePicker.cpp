/*
 * Shows the saved pictures and movies in a grid and hands the chosen one to a delegate. Each
 * showing starts a library enumeration whose callbacks gather assets and thumbnails on the
 * library's thread and post them to showItems on the main thread, which fills the grid. A tap goes
 * through pickItem, which reads the file in a library callback and again reports on the main
 * thread. Member state is touched on the main thread only; the library callbacks work on captured
 * copies and a weak pointer to the picker.
 */
#include "platform/ui/ImagePicker.h"

#include "platform/system/MainThread.h"
#include "platform/system/Timing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TitleBar.h"

#include <QByteArray>

namespace platform {

namespace {

const QString kCellId = QStringLiteral("ImagePickerCell");
constexpr double kGap = 2.0;
constexpr int kColumns = 4;

// Whatever is not a video counts as an image.
bool offered(const AssetPtr& asset, const QList<PickedMedia::Type>& types) {
    const PickedMedia::Type type =
        asset->type() == AssetType::Video ? PickedMedia::Type::Movie : PickedMedia::Type::Image;
    return types.contains(type);
}

// The whole file of a picture, read on the calling (library) thread; null when
// it is too large or cannot be read.
QImage readPicture(const Asset& asset) {
    const AssetRepresentation& rep = asset.defaultRepresentation();
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (!rep.isValid() || rep.size() == 0 || rep.size() > ImagePicker::kMaxPictureBytes)
        return {};
    QByteArray bytes(qsizetype(rep.size()), Qt::Uninitialized);
    QString error;
    const qint64 read = rep.getBytes(bytes.data(), 0, rep.size(), &error);
    // The buffer starts uninitialised, so after a short read its tail would be garbage; such a
    // read is dropped whole.
    if (read != qint64(rep.size()))
        return {};
    return QImage::fromData(bytes);
}

class ThumbnailCell : public CollectionViewCell {
public:
    explicit ThumbnailCell(const QString& id)
        : CollectionViewCell(id)
        , image(new ImageView(contentView())) {
        image->setContentMode(ImageView::ContentMode::AspectFill);
    }
    ImageView* image;

protected:
    void layoutSubviews() override {
        // The base class lays out first, so that the bounds read next are those it has left the
        // content view with.
        CollectionViewCell::layoutSubviews();
        setFrame(image, bounds(contentView()));
    }
};

} // namespace

ImagePicker::ImagePicker(QObject* parent)
    : ViewController(parent) {
    platform::assertMainThread("ImagePicker::ImagePicker");
}

ImagePicker::~ImagePicker() = default;

bool ImagePicker::isSourceTypeAvailable(SourceType type) {
    return type != SourceType::Camera;
}

QImage ImagePicker::centredSquare(const QImage& image) {
    if (image.isNull())
        return {};
    const int side = qMin(image.width(), image.height());
    // Integer halves put the square in the middle: 640 x 480 gives side 480 at (80, 0). An odd
    // remainder leaves the extra pixel on the right or bottom.
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

void ImagePicker::loadView() {
    const QSizeF size = mainScreenSize();
    auto* root = new View;
    root->setBackgroundColor(Qt::white);
    setFrame(root, QRectF(QPointF(0, 0), size));
    auto* bar = new TitleBar(root, localized(QStringLiteral("image_picker_title")));
    bar->setRightButtonTitle(
        localized(QStringLiteral("button.cancel"), QStringLiteral("commonlib")));
    connect(bar, &TitleBar::rightClicked, this, [this] { cancel(); });

    m_grid = new CollectionView(root);
    setFrame(m_grid, QRectF(0, TitleBar::kHeight, size.width(), size.height() - TitleBar::kHeight));
    // Four columns have three gaps between them and an inset on either side, five gaps in all: a
    // width of 320 gives (320 - 10) / 4 = 77.5, and 4 * 77.5 + 10 fills the row exactly.
    const double side = (size.width() - (kColumns + 1) * kGap) / kColumns;
    m_grid->setItemSize(QSizeF(side, side));
    m_grid->setMinimumInteritemSpacing(kGap);
    m_grid->setMinimumLineSpacing(kGap);
    m_grid->setSectionInset(QMarginsF(kGap, kGap, kGap, kGap));
    m_grid->registerCellClass(kCellId, [] { return new ThumbnailCell(kCellId); });
    m_grid->setDataSource(this);
    m_grid->setDelegate(this);

    m_emptyLabel = new Label(localized(QStringLiteral("image_picker_empty")), root);
    m_emptyLabel->setTextAlignment(Qt::AlignCenter);
    m_emptyLabel->setTextColor(rgb(142, 142, 147));
    m_emptyLabel->setFont(systemFont(15));
    setFrame(m_emptyLabel, QRectF(20, size.height() / 2 - 15, size.width() - 40, 30));
    // Hidden until showItems knows the result, so the message does not flash up while the library
    // is still being read.
    setHidden(m_emptyLabel, true);
    setView(root);
}

void ImagePicker::viewWillAppear(bool) {
    // Read afresh each time: pictures may have come since the last showing.
    m_loaded = false;
    // Answers carry the number they were started with, so raising it makes those of an earlier
    // showing stale.
    ++m_generation;
    load();
}

void ImagePicker::load() {
    const int generation = m_generation;
    if (m_source == SourceType::Camera) {
        // There is no camera roll to read, so the empty result is shown at once and the grid gives
        // way to the label.
        showItems(generation, {}, {});
        return;
    }
    QPointer<ImagePicker> self(this);
    const QList<PickedMedia::Type> types = m_mediaTypes;
    PhotoLibrary().enumerateGroups(
        GroupType::SavedPhotos,
        [self, types, generation](const AssetsGroupPtr& group, bool* stop) {
            // The library's own thread: thumbnails are read here, not on the main one.
            QList<AssetPtr> items;
            QList<QImage> thumbnails;
            // A null group marks the end of the enumeration. It posts empty lists, which showItems
            // ignores if a group came before, and which bring up the empty label if none did.
            if (group) {
                group->setAssetsFilter(AssetsFilter::AllAssets);
                // The lists are captured by reference and copied right after this call, so it
                // relies on the assets being enumerated before it returns.
                group->enumerateAssets([&](const AssetPtr& asset, int, bool*) {
                    if (!offered(asset, types))
                        return;
                    items.append(asset);
                    // Appended in step with items, because cells look up their thumbnail by the
                    // same index as the asset.
                    thumbnails.append(asset->thumbnail());
                });
                *stop = true;
            }
            runOnMain([self, generation, items, thumbnails] {
                // The picker may have been destroyed while this waited for the main thread, so the
                // pointer is tested here and not earlier.
                if (self)
                    self->showItems(generation, items, thumbnails);
            });
        },
        [self, generation](const QString&) {
            runOnMain([self, generation] {
                if (self)
                    self->showItems(generation, {}, {});
            });
        });
}

void ImagePicker::showItems(int generation, const QList<AssetPtr>& items,
                            const QList<QImage>& thumbnails) {
    // The end of the groups comes after the one group, and an earlier showing's
    // answer may come late: keep what came first for this showing.
    if (m_loaded || generation != m_generation)
        return;
    // The lists must be in place before reloadData, since the grid asks this object for its counts
    // and cells.
    m_items = items;
    m_thumbnails = thumbnails;
    m_loaded = true;
    // Null until loadView has run; the items are kept all the same.
    if (m_grid)
        m_grid->reloadData();
    if (m_emptyLabel)
        setHidden(m_emptyLabel, !m_items.isEmpty());
    emit itemsLoaded();
}

int ImagePicker::numberOfItems(CollectionView*, int) {
    return int(m_items.size());
}

CollectionViewCell* ImagePicker::cellForItem(CollectionView* view, const IndexPath& indexPath) {
    // The cast holds because kCellId is registered with a factory that makes ThumbnailCell. The
    // cell may be a reused one, so its picture is set every time.
    auto* cell = static_cast<ThumbnailCell*>(view->dequeueReusableCell(kCellId, indexPath));
    cell->image->setImage(m_thumbnails.value(indexPath.row));
    return cell;
}

void ImagePicker::didSelectItem(CollectionView* view, const IndexPath& indexPath) {
    // Deselected at once so that the same item can be tapped again.
    view->deselectItem(indexPath);
    pickItem(indexPath.row);
}

void ImagePicker::pickItem(int index) {
    platform::assertMainThread("ImagePicker::pickItem");
    // One pick at a time: further taps are ignored until the answer has come back. Before the
    // items are loaded the list is empty, so every index is refused.
    if (m_picking || index < 0 || index >= m_items.size())
        return;
    m_picking = true;
    // The shared pointer keeps the asset alive even if a new showing replaces m_items meanwhile.
    const AssetPtr asset = m_items.at(index);
    // Copied here because the callback runs on another thread and must not read members.
    const bool editing = m_allowsEditing;
    QPointer<ImagePicker> self(this);
    // The file is read off the main thread; the answer comes back to it.
    PhotoLibrary().assetForURL(
        asset->url(),
        [self, asset, editing](const AssetPtr&) {
            PickedMedia media;
            media.referenceUrl = asset->url();
            if (asset->type() == AssetType::Video) {
                media.mediaType = PickedMedia::Type::Movie;
                // A movie's data is not read: the delegate gets its thumbnail as the picture and
                // finds the file through referenceUrl.
                media.originalImage = asset->thumbnail();
            } else {
                media.originalImage = readPicture(*asset);
            }
            // A picture that could not be read is null, and so is its square; the delegate is told
            // all the same.
            if (editing)
                media.editedImage = centredSquare(media.originalImage);
            runOnMain([self, media] {
                if (!self)
                    return;
                // Cleared before the delegate is called, so that it can start another pick from
                // within the call.
                self->m_picking = false;
                if (ImagePickerDelegate* d = self->m_delegate.get())
                    d->imagePickerDidFinishPicking(self, media);
                // The delegate may have destroyed the picker, so the weak pointer is tested again
                // before the signal.
                if (self)
                    emit self->pickFinished();
            });
        },
        [self](const QString&) {
            runOnMain([self] {
                if (!self)
                    return;
                // When the lookup fails the delegate hears nothing; pickFinished is the only sign,
                // and picking is possible again.
                self->m_picking = false;
                emit self->pickFinished();
            });
        });
}

void ImagePicker::cancel() {
    platform::assertMainThread("ImagePicker::cancel");
    // Closing the picker is left to the delegate; nothing is dismissed here.
    if (ImagePickerDelegate* d = m_delegate.get())
        d->imagePickerDidCancel(this);
}

} // namespace platform

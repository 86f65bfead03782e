#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>

// The phone's picker of pictures and videos, over the photo library stand-in:
// a grid of the saved-photos group's items of the chosen media types, a
// cancel button, and a delegate that hears the choice. With editing allowed
// the chosen picture also comes as a centred square crop (what the phone's
// crop box starts with). There is no camera here: isSourceTypeAvailable says
// so, and a picker set to the camera shows nothing to choose.
// The owner presents the picker and dismisses it. Main thread only.

namespace platform {

class Button;
class ImagePicker;
class Label;

struct PickedMedia {
    enum class Type { Image, Movie };
    Type mediaType = Type::Image;
    // The item as stored; for a movie, its stand-in picture.
    QImage originalImage;
    // The square crop; null unless editing is allowed.
    QImage editedImage;
    QUrl referenceUrl;
};

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void imagePickerDidFinishPicking(ImagePicker* picker, const PickedMedia& media) = 0;
    virtual void imagePickerDidCancel(ImagePicker* picker) = 0;
};

class ImagePicker : public ViewController,
                    public CollectionViewDataSource,
                    public CollectionViewDelegate {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    // Largest file read for a choice; larger ones are not offered.
    static constexpr quint64 kMaxPictureBytes = 32 * 1024 * 1024;

    explicit ImagePicker(QObject* parent = nullptr);
    ~ImagePicker() override;

    static bool isSourceTypeAvailable(SourceType type);
    // The centred square of the picture, as large as its shorter side.
    static QImage centredSquare(const QImage& image);

    void setDelegate(ImagePickerDelegate* delegate) { m_delegate = delegate; }
    void setSourceType(SourceType type) { m_source = type; }
    SourceType sourceType() const { return m_source; }
    // Pictures only unless told otherwise.
    void setMediaTypes(const QList<PickedMedia::Type>& types) { m_mediaTypes = types; }
    QList<PickedMedia::Type> mediaTypes() const { return m_mediaTypes; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    bool allowsEditing() const { return m_allowsEditing; }

    // What the grid offers; filled some time after the picker comes on screen
    // (itemsLoaded tells when).
    QList<AssetPtr> items() const { return m_items; }
    bool isLoaded() const { return m_loaded; }
    // As the user: choose the item at index, or press cancel.
    void pickItem(int index);
    void cancel();

    int numberOfItems(CollectionView*, int section) override;
    CollectionViewCell* cellForItem(CollectionView*, const IndexPath& indexPath) override;
    void didSelectItem(CollectionView*, const IndexPath& indexPath) override;

    void viewWillAppear(bool animated) override;

signals:
    void itemsLoaded();
    // A choice has been read and handed to the delegate (or could not be read).
    void pickFinished();

protected:
    void loadView() override;

private:
    void load();
    void showItems(int generation, const QList<AssetPtr>& items, const QList<QImage>& thumbnails);

    DelegateRef<ImagePickerDelegate> m_delegate;
    SourceType m_source = SourceType::PhotoLibrary;
    QList<PickedMedia::Type> m_mediaTypes{PickedMedia::Type::Image};
    bool m_allowsEditing = false;
    QList<AssetPtr> m_items;
    QList<QImage> m_thumbnails;
    bool m_loaded = false;
    int m_generation = 0;
    bool m_picking = false;
    QPointer<CollectionView> m_grid;
    QPointer<Label> m_emptyLabel;
};

} // namespace platform

#pragma once

#include "api/records/KivFileListResp.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "transfer/KivDownloadFileItem.h"

#include <QImage>
#include <QPointer>
#include <memory>

class Dialog;
class KivDownloadMainHop;
namespace platform {
class TapGestureRecognizer;
}

// One page of the picture viewer: the whole picture of a router entry,
// fetched anew as a view-only transfer each time the page is given it, fitted
// into the page without enlarging, centred, and zoomable from 1x to 5x by
// pinching or double tap. Black, with a progress overlay, until it arrives.
class ImageZoomView : public platform::View, private platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit ImageZoomView(const QRectF& frame, QWidget* parent = nullptr);
    ~ImageZoomView() override;

    // The page takes the frame; the picture and the zoom stay as they are.
    void resetViewFrame(const QRectF& frame);
    // Shows that entry's picture: the earlier fetch is dropped and a new one
    // is prepared off the main thread.
    void uddateImageWithUrl(const KivFileListResp& entry);

    platform::ScrollView* scrollView() const { return m_scrollView; }
    platform::View* containerView() const { return m_containerView; }
    platform::ImageView* imageView() const { return m_imageView; }
    QImage image() const;
    Dialog* popView() const { return m_popView; }
    // The fetch started last (null before the first, or while one is prepared).
    KivDownloadFileItemPtr dloadItem() const;

    // The main-thread halves of the fetch's two results.
    void imageDidFinish(const QString& localPath);
    void imageDidFail(const QString& routerPath);
    void TapsAction(platform::GestureRecognizer* recognizer);

private:
    struct Slot;

    QWidget* viewForZooming(platform::ScrollView*) override;
    void scrollViewDidZoom(platform::ScrollView*) override;
    void scrollViewDidEndDecelerating(platform::ScrollView*) override;
    static void loadImeWithUrl(const std::shared_ptr<Slot>& slot, quint64 generation,
                               const KivFileListResp& entry, bool remote,
                               QPointer<ImageZoomView> page,
                               const std::shared_ptr<KivDownloadMainHop>& hop);
    void setImageViewWithImg(const QImage& image);
    void centreContainer();

    QPointer<platform::ScrollView> m_scrollView;
    QPointer<platform::View> m_containerView;
    QPointer<platform::ImageView> m_imageView;
    platform::TapGestureRecognizer* m_doubleTap = nullptr;
    platform::TapGestureRecognizer* m_singleTap = nullptr;
    Dialog* m_popView = nullptr;
    // The fetch slot is shared with the preparation jobs and locked: a job
    // may still be filling it when the page gives another picture or goes.
    std::shared_ptr<Slot> m_slot;
};

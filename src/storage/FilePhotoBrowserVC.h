#pragma once

#include "api/ConnectionDelegate.h"
#include "api/records/KivFileListResp.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "shell/widgets/HorizontalScroller.h"
#include "shell/widgets/quzView.h"
#include "storage/PhotoBrowserView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class VuzAvuruzApi;

// The pictures of one router folder full screen, one a page, with a strip of
// square thumbnails along the bottom kept on the same picture. Thumbnails
// come from the image cache, and those missing are asked of the router in one
// list request per strip build.
class FilePhotoBrowserVC : public platform::ViewController,
                           public PhotoBrowserViewDelegate,
                           public HorizontalScrollerDelegate,
                           public ConnectionDelegate {
    Q_OBJECT
public:
    // The strip's own cache key; the folder list keeps smaller ones under ".thumb".
    static inline const QString kThumbSuffix = QStringLiteral(".thumb@64");

    explicit FilePhotoBrowserVC(QObject* parent = nullptr);

    // The folder's pictures and the one to start at (the first when it is
    // not among them); the screen keeps its own copy of the list.
    void setPhotoDataSource(const QList<KivFileListResp>& photos, const KivFileListResp& current);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void btnAction();

    // ---- strip ----
    long numberOfViewsForHorizontalScroller(HorizontalScroller* scroller) override;
    QWidget* horizontalScrollerViewAtIndex(HorizontalScroller* scroller, int index) override;
    void horizontalScrollerClickedViewAtIndex(HorizontalScroller* scroller, int index) override;
    std::optional<long> initialViewIndexForHorizontalScroller(HorizontalScroller*) override;
    // ---- pager ----
    void PhotoBrowserViewScrolledToIndex(PhotoBrowserView* view, int index) override;
    // ---- answers ----
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest&) override {}
    void networkNotAvailable() override {}

    const QList<KivFileListResp>& arr() const { return m_arr; }
    int currIndex() const { return m_currIndex; }
    int currentAlbumIndex() const { return m_currentAlbumIndex; }
    const QStringList& thumbArray() const { return m_thumbArray; }
    PhotoBrowserView* imgZoomView() const { return m_imgZoomView; }
    HorizontalScroller* scroller() const { return m_scroller; }
    VuzAvuruzApi* api() const { return m_api; }
    platform::Button* backButton() const { return m_backButton; }

protected:
    void loadView() override;

private:
    void intView();
    void reloadScroller();
    void placeThumbnails(const QByteArray& body);

    QList<KivFileListResp> m_arr;
    int m_currIndex = 0;
    int m_currentAlbumIndex = 0;
    double m_thumbWidth = 0;
    QStringList m_thumbArray;
    VuzAvuruzApi* m_api = nullptr;
    QPointer<HorizontalScroller> m_scroller;
    QPointer<PhotoBrowserView> m_imgZoomView;
    QPointer<quzView> m_frameMarker;
    QPointer<platform::Button> m_backButton;
};

#pragma once

#include "api/records/KivFileListResp.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "storage/ZoomImgItem.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <optional>

class PhotoBrowserView;

class PhotoBrowserViewDelegate {
public:
    virtual ~PhotoBrowserViewDelegate() = default;
    // The user moved to another page.
    virtual void PhotoBrowserViewScrolledToIndex(PhotoBrowserView* view, int index) = 0;
};

// The pictures of a folder side by side, one page each, swiped a page at a
// time, with the position ("3/12") near the bottom and two buttons at the top
// that turn the current picture a quarter turn. Only the pages on screen
// exist. All pages share one angle; a page being left is set upright when the
// drag ends.
class PhotoBrowserView : public platform::View, private platform::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double kTurnSeconds = 0.5;

    explicit PhotoBrowserView(const QRectF& frame, QWidget* parent = nullptr);

    const QList<KivFileListResp>& imgs() const { return m_imgs; }
    PhotoBrowserViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(PhotoBrowserViewDelegate* delegate) { m_delegate = delegate; }

    // Sets the pictures and selects a page (a page outside the list selects none).
    void updateImageDate(const QList<KivFileListResp>& imgs, int selectIndex);
    // Jumps to a page without animation; the delegate is not told.
    void scrollViewSetContentOffset(int index);
    void progressLabelText(int index);
    // Tag 0 turns the current picture left, tag 1 right.
    void BtnClicked(int tag);

    std::optional<int> currentPage() const { return m_currentPath; }
    double roation() const { return m_roation; }
    platform::ScrollView* tableView() const { return m_tableView; }
    platform::Label* progressLabel() const { return m_progressLabel; }
    platform::Button* leftButton() const { return m_leftButton; }
    platform::Button* rightButton() const { return m_rightButton; }
    // The page shown at that index, when it exists (it is on screen).
    ZoomImgItem* itemAt(int index) const;
    QList<int> livePages() const { return m_items.keys(); }

private:
    void scrollViewDidScroll(platform::ScrollView*) override;
    void scrollViewDidEndDragging(platform::ScrollView*, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView*) override;
    void settle(bool dragEnded);
    void layoutPages();
    void setCurrent(std::optional<int> page);
    static void dropPage(ZoomImgItem* item);
    double pageWidth() const;

    QList<KivFileListResp> m_imgs;
    platform::DelegateRef<PhotoBrowserViewDelegate> m_delegate;
    QPointer<platform::ScrollView> m_tableView;
    QPointer<platform::Label> m_progressLabel;
    QPointer<platform::Button> m_leftButton;
    QPointer<platform::Button> m_rightButton;
    QMap<int, QPointer<ZoomImgItem>> m_items;
    double m_roation = 0.0;
    std::optional<int> m_currentPath;
};

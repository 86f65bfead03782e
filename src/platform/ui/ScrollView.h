#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <QMarginsF>

// A scroll view in the phone's style. Subviews go into contentView(), in
// content coordinates; contentOffset is the content point shown at the top-left.
// Dragging (through its own pan recogniser, which takes the touch over from the
// subviews once it moves), flicks that decelerate, paging (snaps to whole
// bounds), rubber-banding past the edges, the mouse wheel, and zooming of the
// delegate's viewForZooming between the minimum and maximum zoom scale.
// Every offset change calls scrollViewDidScroll; animated moves go through
// Timing (instant with the time scale at 0).

namespace platform {

class ScrollView;
class PanGestureRecognizer;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewWillBeginDragging(ScrollView*) {}
    virtual void scrollViewDidEndDragging(ScrollView*, bool willDecelerate) {
        (void)willDecelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView*) {}
    virtual QWidget* viewForZooming(ScrollView*) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView*) {}
};

class ScrollView : public View, protected GestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr double kAnimationSeconds = 0.3;
    static constexpr double kPagingFlickVelocity = 300.0;
    static constexpr double kMinFlickVelocity = 100.0;
    static constexpr double kWheelStep = 48.0;
    static constexpr int kIndicatorHideMs = 600;

    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    QWidget* contentView() const { return m_content; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* delegate() const { return m_delegate.get(); }

    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentOffset(const QPointF& offset, bool animated = false);
    QPointF contentOffset() const { return m_offset; }
    void setContentInset(const QMarginsF& inset);
    QMarginsF contentInset() const { return m_inset; }
    // Scrolls the least needed to show rect (content coordinates).
    void scrollRectToVisible(const QRectF& rect, bool animated);

    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool isPagingEnabled() const { return m_paging; }
    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceV = bounce; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceH = bounce; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showV = shows; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showH = shows; }

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    void setMinimumZoomScale(double scale) { m_minZoom = scale; }
    void setMaximumZoomScale(double scale) { m_maxZoom = scale; }
    double minimumZoomScale() const { return m_minZoom; }
    double maximumZoomScale() const { return m_maxZoom; }
    double zoomScale() const { return m_zoom; }
    // Scales the zooming view about the middle of what shows now.
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that rect (in the zooming view's unscaled coordinates) fills the bounds.
    void zoomToRect(const QRectF& rect, bool animated);

    PanGestureRecognizer* panGestureRecognizer() const { return m_pan; }
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

signals:
    void didScroll();
    void didEndDragging(bool willDecelerate);
    void contentSizeChanged();

protected:
    // Runs before scrollViewDidScroll on every offset change (subclasses lay out).
    virtual void contentOffsetChanged() {}
    void layoutSubviews() override;
    void wheelEvent(QWheelEvent* event) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer* recognizer) override;

private:
    friend class ScrollPan;
    void applyOffset(const QPointF& offset);
    void touchDown();
    void panned(GestureRecognizer* recognizer);
    void settle(const QPointF& velocity);
    void animateOffsetTo(const QPointF& target, double seconds, bool deceleration);
    QPointF clamp(const QPointF& offset) const;
    bool canScrollH() const;
    // Whether the point lies over another scroll view inside this one.
    bool overInnerScroller(const QPoint& position) const;
    bool canScrollV() const;
    void flashIndicators();
    void applyZoom(double scale, const QPointF& anchorInView);
    void captureZoomBase();

    QWidget* m_content = nullptr;
    QWidget* m_indicators = nullptr;
    PanGestureRecognizer* m_pan = nullptr;
    DelegateRef<ScrollViewDelegate> m_delegate;
    QSizeF m_contentSize;
    QPointF m_offset;
    QPointF m_dragStart;
    QMarginsF m_inset;
    QSizeF m_zoomBase;
    double m_zoom = 1.0;
    double m_minZoom = 1.0;
    double m_maxZoom = 1.0;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceV = false;
    bool m_alwaysBounceH = false;
    bool m_showV = true;
    bool m_showH = true;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_animatingScroll = false;
    bool m_indicatorsShown = false;
};

} // namespace platform

#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ScrollView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class HorizontalScroller;

// Supplies the strip's views and hears which one was chosen.
class HorizontalScrollerDelegate {
public:
    virtual ~HorizontalScrollerDelegate() = default;
    virtual long numberOfViewsForHorizontalScroller(HorizontalScroller* scroller) = 0;
    // A new view for the index; the strip takes it over.
    virtual QWidget* horizontalScrollerViewAtIndex(HorizontalScroller* scroller, int index) = 0;
    virtual void horizontalScrollerClickedViewAtIndex(HorizontalScroller* scroller, int index) = 0;
    // The index to show first; none by default.
    virtual std::optional<long> initialViewIndexForHorizontalScroller(HorizontalScroller*) {
        return std::nullopt;
    }
};

// A horizontal strip of equal square views (a fifth of the screen width each)
// on a scrolling view. It always comes to rest with one view in its middle: a
// tap on a view, the end of a drag and the end of a glide centre a view and
// report its index. Made as wide as the screen.
class HorizontalScroller : public QWidget, private platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit HorizontalScroller(const QRectF& frame, QWidget* parent = nullptr);
    ~HorizontalScroller() override;

    void reload();
    void scrollToIndex(int index);

    HorizontalScrollerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(HorizontalScrollerDelegate* delegate) { m_delegate = delegate; }
    QList<QWidget*> viewArrays() const;
    void setViewArrays(const QList<QWidget*>& views);

    platform::ScrollView* scroller() const { return m_scroller; }
    float viewDimensions() const { return VIEW_DIMENSIONS; }
    float viewsOffset() const { return VIEWS_OFFSET; }

protected:
    bool event(QEvent* event) override;

private:
    void scrollViewDidEndDragging(platform::ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView* scrollView) override;
    void scrollerTapped(platform::GestureRecognizer* recognizer);
    void centerCurrentView();
    int clampedIndex(long index) const;

    platform::ScrollView* m_scroller = nullptr;
    float VIEW_DIMENSIONS = 0.0f;
    float VIEWS_OFFSET = 0.0f;
    platform::DelegateRef<HorizontalScrollerDelegate> m_delegate;
    QList<QPointer<QWidget>> m_viewArrays;
};

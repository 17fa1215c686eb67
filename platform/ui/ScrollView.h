#pragma once

// ScrollView: shows part of a larger content area; contentOffset is the bounds' origin. A finger
// dragging over it (or any of its subviews) pans the content through a PanGestureRecognizer,
// which takes the touch from the subview it started on (a button under the finger is cancelled).
// The offset stays within the content (less the insets): there is no rubber band and no
// deceleration. With paging on, a drag ends on a whole page: the nearest one, or the next one in
// the drag's direction after a flick; the delegate hears didEndDecelerating on the next turn.
// Animated offset changes jump at once and report didEndScrollingAnimation on the next turn.

#include "platform/ui/View.h"

#include <memory>

namespace platform {

class PanGestureRecognizer;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
        (void)scrollView, (void)willDecelerate;
    }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
};

class ScrollView : public View {
public:
    // Points per second above which a paging drag goes on to the next page.
    static constexpr double kFlickVelocity = 300;

    explicit ScrollView(const Rect& frame = {});
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Not clamped (as the platform's): code may place the content anywhere.
    void setContentOffset(Point offset, bool animated = false);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets) { contentInset_ = insets; }
    // Scrolls the least distance that shows the rectangle (in content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool isDragging() const { return dragging_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Made when the view first enters a window.
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }

    // The offsets the content can take: from -insets to content - bounds + insets.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

protected:
    void didMoveToWindow() override;
    // Subclasses hear of every offset change (after the delegate).
    virtual void contentOffsetChanged() {}

private:
    void panned();
    void endDrag(Point velocity);
    Point clamped(Point offset) const;

    Size contentSize_;
    EdgeInsets contentInset_;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool dragging_ = false;
    Point dragStartOffset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
};

} // namespace platform

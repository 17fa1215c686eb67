#pragma once

// ScrollView: shows part of a larger content area; contentOffset is the bounds' origin. A finger
// dragging over it (or any of its subviews) pans the content through a PanGestureRecognizer,
// which takes the touch from the subview it started on (a button under the finger is cancelled).
//
// Motion runs on a 60 Hz timer of the main run loop, so it follows the clock (a manual clock in
// tests):
//  - A drag that ends with speed keeps scrolling and slows down (the speed is multiplied by
//    kDecelerationRate every millisecond) until it stops.
//  - With bounces on, a drag past an edge moves the content at half the finger's pace (the rubber
//    band), and the content springs back to the edge after the finger lifts or when a flick
//    carries it past; with bounces off it stops at the edge.
//  - With paging on, a drag ends on a whole page: the nearest one, or the next one in the
//    drag's direction after a flick, reached in kPageSettleTime.
// The delegate hears willBeginDragging, didScroll for each move, didEndDragging (willDecelerate
// true when the content moves on), then didEndDecelerating once it rests. A new drag stops the
// motion; so does setting the offset in code. Animated offset changes jump at once and report
// didEndScrollingAnimation on the next turn. A mouse wheel scrolls through scrollByWheel().

#include "platform/ui/View.h"

#include <memory>

namespace platform {

class PanGestureRecognizer;
class ScrollView;
class Timer;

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
    // The speed kept each millisecond of deceleration.
    static constexpr double kDecelerationRate = 0.998;
    // Below this speed (points per second) a lifted finger leaves the content where it is.
    static constexpr double kRestingVelocity = 10;
    static constexpr double kPageSettleTime = 0.3;
    // Points scrolled per wheel notch.
    static constexpr double kWheelStep = 40;

    explicit ScrollView(const Rect& frame = {});
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});

    Size contentSize() const { return contentSize_; }
    // Shows the scroll indicators for a moment; counted for tests.
    void flashScrollIndicators() { ++flashCount_; }
    int flashScrollIndicatorsCount() const { return flashCount_; }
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
    // The content moves on after a drag (deceleration, spring-back or paging).
    bool isDecelerating() const { return motion_ != nullptr; }
    // A finger is down on the content (before and during a drag).
    bool isTracking() const;

    // Wheel notches scroll by kWheelStep points each, within the content, stopping any motion: x
    // positive to the right, y positive up (towards the start, as a wheel turned away from the
    // user). False when the content cannot move that way.
    bool scrollByWheel(Point notches);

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
    enum class Motion { none, decelerating, paging };

    void panned();
    void endDrag(Point velocity);
    Point clamped(Point offset) const;
    // The offset a drag to raw shows: past an edge, the rubber band's half pace (or the edge).
    Point rubberBanded(Point raw) const;
    // Whether the content may move along the axis (0: x, 1: y).
    bool scrollsAlong(int axis) const;
    void moveContent(Point offset);
    void startMotion(Motion kind);
    void stopMotion(bool notify);
    void step();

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
    Motion motionKind_ = Motion::none;
    std::shared_ptr<Timer> motion_;
    double motionTime_ = 0;  // the clock's monotonic time of the last step
    Point velocity_;         // of the offset, points per second
    Point pageFrom_;         // paging: from where to which page, since when
    Point pageTarget_;
    double pageStart_ = 0;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    int flashCount_ = 0;
};

} // namespace platform

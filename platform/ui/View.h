#pragma once

// View: a rectangle in the view tree. The model is the truth: setting a property changes it at
// once, and the compositor draws whatever the tree holds when a frame is asked for. Inside an
// animate() block the change is also drawn as it moves: the presentation values (centre, bounds,
// transform, alpha, background colour) go from where they were drawn to the model's over the
// duration, on the shared clock.
//
// Geometry is UIKit-shaped: bounds (the view's own coordinate space), centre (in the superview)
// and a transform about the centre; frame() is derived from them. The anchor point (unit
// coordinates of the bounds, (0.5, 0.5) by default) is the point of the bounds that sits at
// center() and that the transform turns about: with another anchor, center() is the layer's
// position rather than the middle of the frame, and the frame follows the anchor. A view holds its subviews
// strongly (drawn in order, the last on top) and its superview weakly.
//
//   auto panel = View::create(Rect::make(0, 0, 200, 100));
//   panel->setBackgroundColor(Color::white());
//   parent->addSubview(panel);
//   View::animate(0.3, [panel] { panel->setAlpha(0); }, [panel](bool) { panel->removeFromSuperview(); });
//
// Construct views with create() (or std::make_shared): adding subviews needs the view's own
// shared pointer, so composite views build their children after construction, never in a
// constructor. All views are used on the main thread.

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/input/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Context;
class Event;
class GestureRecognizer;
class Image;
class ViewController;
class Window;

namespace detail {
struct ViewAnimations;
}

// How content (an image, the layer contents) sits in the bounds; the platform's numbers.
enum class ContentMode {
    scaleToFill = 0,
    scaleAspectFit = 1,
    scaleAspectFill = 2,
    redraw = 3,
    center = 4,
    top = 5,
    bottom = 6,
    left = 7,
    right = 8,
    topLeft = 9,
    topRight = 10,
    bottomLeft = 11,
    bottomRight = 12,
};

// Where content of a size is drawn in bounds under a mode (redraw stretches like scaleToFill).
Rect contentModeRect(ContentMode mode, Size content, const Rect& bounds);

class View : public Responder {
public:
    explicit View(const Rect& frame = {});
    ~View() override;
    static std::shared_ptr<View> create(const Rect& frame = {});

    // ---- geometry
    // The bounding box of the transformed bounds, in the superview. Setting it keeps the
    // transform and sets the centre and the bounds size.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    const Rect& bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);
    // Changing it keeps center() and moves the frame (not animated).
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point anchor);

    // ---- appearance
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Clear (nothing drawn) by default.
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    // The layer's rounded corners and border line (drawn over the content, inside the bounds).
    double cornerRadius() const { return cornerRadius_; }
    // The layer's look: rounded corners (the background, and the content too when clipping) and a
    // border inside the bounds over the content and subviews.
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color color);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // A picture drawn into the bounds under the content mode, below draw().
    const std::shared_ptr<Image>& layerContents() const { return layerContents_; }
    void setLayerContents(std::shared_ptr<Image> image);
    // New contents that differ from the current ones only within `changed` (the picture's
    // points), so the window redraws only that part; a picture of another size or scale counts
    // as changed everywhere.
    void setLayerContents(std::shared_ptr<Image> image, const Rect& changed);

    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(std::int64_t tag);

    // ---- interaction
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // Off by default: a second finger on a view that already has one is not delivered to it.
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    // ---- hierarchy
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window at the root of this view's tree (this view when it is a window), or null.
    std::shared_ptr<Window> window() const;
    // Takes the view from its old superview first; adding a subview again moves it to the front.
    void addSubview(const std::shared_ptr<View>& view);
    // Index clamped to 0..count.
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    // True for the view itself too.
    bool isDescendantOf(const View& ancestor) const;

    // ---- coordinates (a null view means the root's space: the window's when in a window)
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    // From this view's coordinates to its superview's.
    AffineTransform transformToSuperview() const;

    // ---- hit testing
    // The deepest visible, interactive view holding the point (in this view's coordinates),
    // front subviews first; null when the point is outside or this view takes no touches
    // (hidden, interaction off, alpha below 0.01).
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    // Half-open: a point on the right or bottom edge is outside.
    virtual bool pointInside(Point point, const Event* event) const;

    // ---- layout and drawing
    void setNeedsLayout();
    // Runs layoutSubviews where it is due, top down.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // Asks for a new frame of the window.
    void setNeedsDisplay();
    // Asks for a new frame where rect (bounds coordinates) lies.
    void setNeedsDisplayInRect(const Rect& rect);
    // The view's own content, in its bounds' coordinates, drawn above the background colour and
    // the layer contents and below the subviews. rect is the bounds.
    virtual void draw(Context& context, const Rect& rect);
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // ---- gesture recognizers (retained)
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // ---- block animations
    // Options, with the platform's numbers: one curve (ease-in-out by default) and flags.
    using AnimationOptions = std::uint32_t;
    static constexpr AnimationOptions kAnimationBeginFromCurrentState = 1u << 2;
    static constexpr AnimationOptions kAnimationCurveEaseInOut = 0u << 16;
    static constexpr AnimationOptions kAnimationCurveEaseIn = 1u << 16;
    static constexpr AnimationOptions kAnimationCurveEaseOut = 2u << 16;
    static constexpr AnimationOptions kAnimationCurveLinear = 3u << 16;

    // Runs `animations` at once (the properties take their final values in the model) and calls
    // completion on the main run loop once delay + duration seconds have passed on the clock (on
    // the next turn when that is 0). The properties set in the block are drawn moving from their
    // drawn values to the new ones over the duration, after the delay, along the curve.
    // A property that is still moving starts from where it is drawn, so nothing jumps (with or
    // without kAnimationBeginFromCurrentState); the animation it takes over from then completes
    // with finished = false, at once when none of its properties is left moving. A view taken
    // out of its superview stops moving, and its animations complete with false. Setting a
    // property outside an animation block shows the new value at once, ending its movement.
    static void animate(double duration, double delay, AnimationOptions options,
                        const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});

    // What the compositor draws now: the model's values, or where a running animation has them.
    struct Presentation {
        Point center;
        Rect bounds;
        AffineTransform transform;
        double alpha = 1;
        Color backgroundColor;
    };
    Presentation presentation() const;
    // True while any property of this view is moving on the clock.
    bool hasRunningAnimations() const;
    // The clock time (monotonic) at which the last animation started so far ends: a presenter
    // keeps drawing frames until it has drawn one at or after it.
    static double animationsEndTime();

    // The controller whose view this is, if any.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }
    std::shared_ptr<Responder> nextResponder() const override;

protected:
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View& subview) { (void)subview; }
    virtual void willRemoveSubview(View& subview) { (void)subview; }

private:
    friend class ViewController;
    friend class Window;

    void detachSubview(View& view);
    void takeOutForMove(const std::shared_ptr<View>& view);
    void attachSubview(const std::shared_ptr<View>& view, std::size_t index);
    void notifyMovedToWindow();
    void boundsSizeChanged();
    // Where center() goes for a frame under the anchor point.
    Point anchoredCenter(const Rect& frame) const;
    // Animation bookkeeping (ViewAnimation.cpp): the drawn values of a property before a change,
    // and the change itself, turned into a movement inside an animation block.
    std::vector<double> animatedValues(int property, bool presented) const;
    void noteAnimatedChange(int property, const std::vector<double>& before);
    void stopAnimationsInTree();

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    Point anchorPoint_{0.5, 0.5};
    double alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = false;
    bool clipsToBounds_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    bool needsLayout_ = true;
    Color backgroundColor_ = Color::clear();
    ContentMode contentMode_ = ContentMode::scaleToFill;
    std::shared_ptr<Image> layerContents_;
    std::int64_t tag_ = 0;

    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<ViewController> viewController_;
    std::unique_ptr<detail::ViewAnimations> animations_;
};

} // namespace platform

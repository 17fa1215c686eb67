/*
 * Holds a view's geometry, appearance, layout flag and gesture recognizers, and finds the view
 * under a touch. The stored geometry is centre, bounds, transform and anchor point; frame() is
 * computed from them, and setFrame() works back to a centre and a size. Setters of animatable
 * properties read the drawn values, store the new one and report the change, but only when
 * tracksChange() says a movement may start or end. A visible change ends in a request to the
 * window for a new frame. A new bounds size also marks this view and its superview for layout,
 * which layoutIfNeeded() later carries out.
 */
#include "platform/ui/View.h"

#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/UiGlobals.h"
#include "platform/ui/detail/ViewAnimations.h"

#include "platform/graphics/Context.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Whether a change may start or end a movement: inside an animation block, or on a view that has
// moved before. Plain changes elsewhere skip the bookkeeping.
bool tracksChange(const std::unique_ptr<detail::ViewAnimations>& animations) {
    return animations || !detail::uiGlobals().animationBlocks.empty();
}

} // namespace

Rect contentModeRect(ContentMode mode, Size content, const Rect& bounds) {
    const double bw = bounds.size.width;
    const double bh = bounds.size.height;
    const double cw = content.width;
    const double ch = content.height;
    const double x0 = bounds.origin.x;
    const double y0 = bounds.origin.y;
    switch (mode) {
    case ContentMode::scaleToFill:
    case ContentMode::redraw:
        return bounds;
    case ContentMode::scaleAspectFit:
    case ContentMode::scaleAspectFill: {
        // Content without an area would mean dividing by zero below, so it takes the whole bounds.
        if (cw <= 0 || ch <= 0)
            return bounds;
        const double sx = bw / cw;
        const double sy = bh / ch;
        // The smaller factor shows all the content, the larger one covers the bounds. Content of
        // 100 by 50 in bounds of 200 by 200 has factors 2 and 4: fit gives 200 by 100 at y = 50,
        // fill gives 400 by 200 at x = -100.
        const double s = mode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return Rect::make(x0 + (bw - cw * s) / 2, y0 + (bh - ch * s) / 2, cw * s, ch * s);
    }
    case ContentMode::center:
        return Rect::make(x0 + (bw - cw) / 2, y0 + (bh - ch) / 2, cw, ch);
    case ContentMode::top:
        return Rect::make(x0 + (bw - cw) / 2, y0, cw, ch);
    case ContentMode::bottom:
        return Rect::make(x0 + (bw - cw) / 2, y0 + bh - ch, cw, ch);
    case ContentMode::left:
        return Rect::make(x0, y0 + (bh - ch) / 2, cw, ch);
    case ContentMode::right:
        return Rect::make(x0 + bw - cw, y0 + (bh - ch) / 2, cw, ch);
    case ContentMode::topLeft:
        return Rect::make(x0, y0, cw, ch);
    case ContentMode::topRight:
        return Rect::make(x0 + bw - cw, y0, cw, ch);
    case ContentMode::bottomLeft:
        return Rect::make(x0, y0 + bh - ch, cw, ch);
    case ContentMode::bottomRight:
        return Rect::make(x0 + bw - cw, y0 + bh - ch, cw, ch);
    }
    // Reached only with a value outside the enumeration, such as a cast integer.
    return bounds;
}

View::View(const Rect& frame) {
    const Rect f = frame.isNull() ? Rect{} : frame;
    bounds_ = Rect{{0, 0}, f.size};
    // The middle of the frame is the right position here because the anchor point starts at (0.5,
    // 0.5).
    center_ = f.center();
}

View::~View() = default;

std::shared_ptr<View> View::create(const Rect& frame) {
    return std::make_shared<View>(frame);
}

// ---- geometry

Rect View::frame() const {
    // The bounds are laid out with the anchor point at zero, so the transform turns about the
    // anchor, and adding center_ then moves the result into the superview. A view of 100 by 40
    // with the default anchor starts from (-50, -20). The bounds' origin plays no part, so
    // scrolling does not move the frame.
    const Rect local{{-bounds_.size.width * anchorPoint_.x, -bounds_.size.height * anchorPoint_.y}, bounds_.size};
    if (transform_.isIdentity())
        return local.offsetBy(center_.x, center_.y);
    return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& frame) {
    if (frame.isNull())
        return;
    const Size oldSize = bounds_.size;
    if (tracksChange(animations_)) {
        // Both properties are read before either changes, since noteAnimatedChange() needs the
        // values from before the change.
        const auto center = animatedValues(detail::kAnimatedCenter, true);
        const auto bounds = animatedValues(detail::kAnimatedBounds, true);
        center_ = anchoredCenter(frame);
        bounds_.size = frame.size;
        noteAnimatedChange(detail::kAnimatedCenter, center);
        noteAnimatedChange(detail::kAnimatedBounds, bounds);
    }
    // Untracked changes skip the branch above and are stored here; after a tracked one this writes
    // the same values again.
    center_ = anchoredCenter(frame);
    bounds_.size = frame.size;
    if (oldSize != bounds_.size)
        boundsSizeChanged();
    setNeedsDisplay();
}

void View::setBounds(const Rect& bounds) {
    if (bounds.isNull())
        return;
    const Size oldSize = bounds_.size;
    if (tracksChange(animations_)) {
        const auto before = animatedValues(detail::kAnimatedBounds, true);
        bounds_ = bounds;
        noteAnimatedChange(detail::kAnimatedBounds, before);
    }
    bounds_ = bounds;
    // A move of the origin alone, as in scrolling, does not count as a size change and leaves the
    // superview's layout alone.
    if (oldSize != bounds_.size)
        boundsSizeChanged();
    setNeedsDisplay();
}

void View::boundsSizeChanged() {
    setNeedsLayout();
    if (auto parent = superview())
        parent->setNeedsLayout();
}

void View::setCenter(Point center) {
    if (tracksChange(animations_)) {
        const auto before = animatedValues(detail::kAnimatedCenter, true);
        center_ = center;
        noteAnimatedChange(detail::kAnimatedCenter, before);
    }
    center_ = center;
    setNeedsDisplay();
}

Point View::anchoredCenter(const Rect& frame) const {
    // Undoes frame() for a view without a transform: a frame at x = 10, 100 wide, gives 60 with an
    // anchor of 0.5 and 10 with an anchor of 0.
    return {frame.origin.x + frame.size.width * anchorPoint_.x, frame.origin.y + frame.size.height * anchorPoint_.y};
}

void View::setAnchorPoint(Point anchor) {
    anchorPoint_ = anchor;
    setNeedsDisplay();
}

void View::setTransform(const AffineTransform& transform) {
    if (tracksChange(animations_)) {
        const auto before = animatedValues(detail::kAnimatedTransform, true);
        transform_ = transform;
        noteAnimatedChange(detail::kAnimatedTransform, before);
    }
    transform_ = transform;
    setNeedsDisplay();
}

// ---- appearance

void View::setAlpha(double alpha) {
    // NaN compares false with both limits and would slip through a clamp, so a non-finite alpha
    // becomes 1; that includes negative infinity.
    const double value = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    if (tracksChange(animations_)) {
        const auto before = animatedValues(detail::kAnimatedAlpha, true);
        alpha_ = value;
        noteAnimatedChange(detail::kAnimatedAlpha, before);
    }
    alpha_ = value;
    setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    setNeedsDisplay();
}

void View::setBackgroundColor(Color color) {
    if (tracksChange(animations_)) {
        const auto before = animatedValues(detail::kAnimatedBackground, true);
        backgroundColor_ = color;
        noteAnimatedChange(detail::kAnimatedBackground, before);
    }
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    clipsToBounds_ = clips;
    setNeedsDisplay();
}

void View::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    setNeedsDisplay();
}

void View::setBorderWidth(double width) {
    borderWidth_ = width;
    setNeedsDisplay();
}

void View::setBorderColor(Color color) {
    borderColor_ = color;
    setNeedsDisplay();
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

void View::setLayerContents(std::shared_ptr<Image> image) {
    layerContents_ = std::move(image);
    setNeedsDisplay();
}

void View::setLayerContents(std::shared_ptr<Image> image, const Rect& changed) {
    const auto& old = layerContents_;
    if (!old || !image || old->pixelWidth() != image->pixelWidth() ||
        old->pixelHeight() != image->pixelHeight() || old->scale() != image->scale() ||
        old->isStretchable() || image->isStretchable()) {
        // Without two plain pictures of the same pixel size and scale, `changed` cannot stand for
        // the whole difference, so everything is redrawn.
        setLayerContents(std::move(image));
        return;
    }
    // Read first, because the move below empties `image`.
    const Size size = image->size();
    layerContents_ = std::move(image);
    // The new picture is kept even when nothing in it differs; only the redraw is skipped.
    if (changed.isEmpty())
        return;
    // The picture's points as the content mode lays them into the bounds.
    const Rect shown = contentModeRect(contentMode_, size, bounds_);
    // Factors from picture points to bounds points. A picture 100 wide shown 200 wide from x = 10
    // has factor 2, so a change at x = 30, 5 wide, is redrawn at x = 70, 10 wide.
    const double sx = size.width > 0 ? shown.size.width / size.width : 0;
    const double sy = size.height > 0 ? shown.size.height / size.height : 0;
    setNeedsDisplayInRect(Rect::make(shown.origin.x + changed.origin.x * sx,
                                     shown.origin.y + changed.origin.y * sy, changed.size.width * sx,
                                     changed.size.height * sy));
}

std::shared_ptr<View> View::viewWithTag(std::int64_t tag) {
    // Tags start at 0, so a search for 0 stops at the first view that was given no other tag,
    // often this one.
    if (tag_ == tag)
        return std::static_pointer_cast<View>(shared_from_this());
    for (const auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

// ---- hit testing

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    // A refusal covers the whole subtree: a subview reaching outside its parent gets no touches
    // there unless the parent overrides pointInside().
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point, event))
        return nullptr;
    // A snapshot: a subview's hitTest may change the tree.
    const auto subviews = subviews_;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        // A transform without an inverse, such as scaling by 0, gives no way to map the point into
        // the subview, so that subview is passed over.
        const auto toSub = (*it)->transformToSuperview().inverted();
        if (!toSub)
            continue;
        const Point local = toSub->apply(point);
        if (auto hit = (*it)->hitTest(local, event))
            return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

bool View::pointInside(Point point, const Event*) const {
    return bounds_.contains(point);
}

// ---- layout and drawing

void View::setNeedsLayout() {
    needsLayout_ = true;
    setNeedsDisplay();
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout() made during layoutSubviews() stays set
        // for the next pass instead of being wiped.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Walks a copy, since a subview's layout may add or remove siblings. Subviews are visited even
    // when this view was not due, because each carries its own flag.
    const auto subviews = subviews_;
    for (const auto& sub : subviews)
        sub->layoutIfNeeded();
}

void View::setNeedsDisplay() {
    if (auto w = window())
        w->noteDisplayChange();
}

void View::setNeedsDisplayInRect(const Rect& rect) {
    if (auto w = window())
        w->noteDisplayChange(convertRectToView(rect, w.get()));
}

void View::draw(Context&, const Rect&) {}

Size View::sizeThatFits(Size) const {
    // Answering with the current size makes sizeToFit() keep a view's size unless a subclass
    // measures its content.
    return bounds_.size;
}

void View::sizeToFit() {
    const Size fitted = sizeThatFits(bounds_.size);
    const Rect f = frame();
    // Keeping the origin means that an untransformed view grows or shrinks from its top left
    // corner, and its centre moves.
    setFrame(Rect{f.origin, fitted});
}

// ---- gesture recognizers

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer || std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end())
        return;
    // A recognizer serves one view at a time. The old view must let go before view_ is set below,
    // because removal resets that pointer.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    recognizer->view_ = std::static_pointer_cast<View>(shared_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end())
        return;
    recognizers_.erase(it);
    recognizer->view_.reset();
}

std::shared_ptr<Responder> View::nextResponder() const {
    // A controller's own view hands on to the controller; other views go straight to their
    // superview.
    if (auto controller = viewController_.lock())
        return controller;
    return superview();
}

} // namespace platform

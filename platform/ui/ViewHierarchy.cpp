// The view tree: adding, ordering and removing subviews, and coordinate conversion.

#include "platform/ui/View.h"

#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

// Climbs to the root and tests that view alone, so a window answers itself and a detached tree
// answers null.
std::shared_ptr<Window> View::window() const {
    const View* v = this;
    while (true) {
        auto parent = v->superview_.lock();
        if (!parent)
            break;
        v = parent.get();
    }
    if (auto w = dynamic_cast<const Window*>(v))
        return std::static_pointer_cast<Window>(std::const_pointer_cast<Object>(w->weak_from_this().lock()));
    return nullptr;
}

// Edits the list and the back link without calling hooks. The caller must hold a reference to the
// view: erasing the entry may drop the last one, and the view is still written to afterwards.
void View::detachSubview(View& view) {
    auto it =
        std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == &view; });
    if (it == subviews_.end())
        return;
    subviews_.erase(it);
    view.superview_.reset();
}

void View::attachSubview(const std::shared_ptr<View>& view, std::size_t index) {
    // Refuses to put a view into itself or into one of its own descendants, which would make a
    // cycle.
    if (!view || view.get() == this || isDescendantOf(*view))
        return;
    // Keeps the view alive while it moves between parents.
    const auto keep = view;
    const auto oldParent = view->superview();
    // Read before detaching, as the old window can't be found once the link to the old parent is
    // gone.
    const auto oldWindow = view->window();
    // A move within the same parent skips the superview hooks, here and below; it only changes the
    // order.
    if (oldParent.get() != this)
        view->willMoveToSuperview(this);
    if (oldParent) {
        if (oldParent.get() != this)
            oldParent->willRemoveSubview(*view);
        oldParent->detachSubview(*view);
        oldParent->setNeedsDisplay();
    }
    // An index past the end appends: 9 in a list of 3 becomes 3.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    setNeedsLayout();
    if (oldParent.get() != this) {
        view->didMoveToSuperview();
        didAddSubview(*view);
    }
    // Moving between parents in one window, or between trees without one, sends no notice.
    if (view->window() != oldWindow)
        view->notifyMovedToWindow();
}

// Adding a view that is already a subview moves it to the end of the list, the front.
void View::addSubview(const std::shared_ptr<View>& view) {
    const auto keep = view;
    takeOutForMove(view);
    attachSubview(view, subviews_.size());
}

// Moving within the same parent: the view leaves the list first (keeping its superview), so
// indexes count the other subviews.
void View::takeOutForMove(const std::shared_ptr<View>& view) {
    // The superview link stays, so attachSubview still sees the same parent and skips the hooks.
    if (!view || view->superview().get() != this)
        return;
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it != subviews_.end())
        subviews_.erase(it);
}

// With [A, B, C], inserting A at 2 first leaves [B, C] and then gives [B, C, A].
void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    const auto keep = view;
    takeOutForMove(view);
    attachSubview(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    if (!view || view == sibling)
        return;
    const auto keep = view;
    takeOutForMove(view);
    // Searched after the view is taken out, so the position fits the shortened list. Putting A
    // above B in [A, B, C] finds B at 0 in [B, C] and gives [B, A, C]. An unknown sibling puts the
    // view in front.
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    attachSubview(view, it == subviews_.end() ? subviews_.size()
                                              : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    if (!view || view == sibling)
        return;
    const auto keep = view;
    takeOutForMove(view);
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // The view takes the sibling's place and pushes it up: C below A in [A, B, C] gives [C, A, B].
    // An unknown sibling puts the view at the back.
    attachSubview(view, it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    // Rotating keeps the order of the others: B in [A, B, C, D] gives [A, C, D, B].
    std::rotate(it, it + 1, subviews_.end());
    setNeedsDisplay();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    // The mirror case: C in [A, B, C, D] gives [C, A, B, D].
    std::rotate(subviews_.begin(), it, it + 1);
    setNeedsDisplay();
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent)
        return;
    // The parent may hold the last reference.
    const auto self = shared_from_this();
    // Must be read while the view is still attached. The "will" hooks below also run before the
    // detach, the "did" hooks after it.
    const bool wasInWindow = window() != nullptr;
    parent->setNeedsDisplay();
    willMoveToSuperview(nullptr);
    parent->willRemoveSubview(*this);
    parent->detachSubview(*this);
    stopAnimationsInTree();
    didMoveToSuperview();
    if (wasInWindow)
        notifyMovedToWindow();
}

bool View::isDescendantOf(const View& ancestor) const {
    for (const View* v = this; v;) {
        // The view itself is tested first, so it counts as its own descendant.
        if (v == &ancestor)
            return true;
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    return false;
}

void View::notifyMovedToWindow() {
    const auto self = shared_from_this();
    didMoveToWindow();
    // A copy, because the hooks may add or remove subviews while the loop runs.
    const auto subviews = subviews_;
    for (const auto& sub : subviews)
        sub->notifyMovedToWindow();
}

// ---- coordinates

AffineTransform View::transformToSuperview() const {
    // Puts the anchor point at the origin, applies the transform around it, then moves it to the
    // center. With bounds of 100 by 50 at (0,0), the anchor at (0.5, 0.5), no transform and the
    // center at (200, 100), the corner (0,0) goes to (-50, -25) and then to (150, 75).
    return AffineTransform::translation(-bounds_.origin.x - bounds_.size.width * anchorPoint_.x,
                                        -bounds_.origin.y - bounds_.size.height * anchorPoint_.y)
        .concat(transform_)
        .concat(AffineTransform::translation(center_.x, center_.y));
}

namespace {

// From v's coordinates to its root's.
AffineTransform transformToRoot(const View* v) {
    AffineTransform t;
    while (v) {
        auto parent = v->superview();
        if (!parent)
            break; // the root's own coordinates are the target space
        t = t.concat(v->transformToSuperview());
        v = parent.get();
    }
    return t;
}

// From `from`'s coordinates to `to`'s (null: the root of the other view's tree).
AffineTransform conversion(const View* from, const View* to) {
    const AffineTransform up = from ? transformToRoot(from) : AffineTransform::identity();
    if (!to)
        return up;
    const auto down = transformToRoot(to).inverted();
    // A transform without an inverse, such as a scale of zero, leaves the result in root
    // coordinates.
    return down ? up.concat(*down) : up;
}

} // namespace

Point View::convertPointToView(Point point, const View* view) const {
    return conversion(this, view).apply(point);
}

Point View::convertPointFromView(Point point, const View* view) const {
    return conversion(view, this).apply(point);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    return conversion(this, view).apply(rect);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    return conversion(view, this).apply(rect);
}

} // namespace platform

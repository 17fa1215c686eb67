/*
 * Keeps a list of actions, each with an id, an event mask and a key, and follows one touch at a
 * time to decide which events to send them. touchesBegan() claims a touch, the later handlers
 * ignore others, and its end or a cancel releases it. Changes of state mark the view for layout,
 * where a subclass can show them. An action may drop the last reference to the control, so the
 * paths that send events first take a shared pointer to it, which means it must be owned by one.
 */
#include "platform/ui/views/Control.h"

#include "platform/ui/input/Event.h"
#include "platform/ui/input/Touch.h"

#include <algorithm>

namespace platform {

Control::Control(const Rect& frame) : View(frame) {}

Control::ActionId Control::addAction(ControlEvent events, Action action, std::string key) {
    if (!action)
        return 0;
    // Ids start at 1, so 0 can tell the caller that nothing was added.
    const ActionId id = nextActionId_++;
    actions_.push_back({id, events, std::move(action), std::move(key)});
    return id;
}

Control::ActionId Control::addAction(ControlEvent events, std::function<void()> action, std::string key) {
    // Tested before wrapping, because the lambda below is never empty and would pass the other
    // overload's check.
    if (!action)
        return 0;
    return addAction(events, Action([action = std::move(action)](Control&) { action(); }), std::move(key));
}

void Control::removeAction(ActionId id) {
    std::erase_if(actions_, [&](const Entry& e) { return e.id == id; });
}

void Control::removeActions(const std::string& key) {
    std::erase_if(actions_, [&](const Entry& e) { return e.key == key; });
}

void Control::removeActions(const std::string& key, ControlEvent events) {
    const auto mask = static_cast<std::uint32_t>(events);
    // An entry added for touchDown and touchUpInside has mask 65; taking touchUpInside (64) away
    // leaves 1, so it still answers touchDown. Entries left with no bit are erased afterwards.
    for (Entry& e : actions_) {
        if (e.key == key)
            e.events = static_cast<ControlEvent>(static_cast<std::uint32_t>(e.events) & ~mask);
    }
    std::erase_if(actions_, [](const Entry& e) { return static_cast<std::uint32_t>(e.events) == 0; });
}

void Control::removeAllActions() {
    actions_.clear();
}

bool Control::hasActions(ControlEvent events) const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [&](const Entry& e) { return hasAny(e.events, events); });
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    const auto self = shared_from_this();
    // A snapshot: an action may add or remove actions; a removed one not yet called is skipped.
    std::vector<ActionId> due;
    for (const Entry& e : actions_) {
        if (hasAny(e.events, events))
            due.push_back(e.id);
    }
    for (ActionId id : due) {
        // Looked up again by id, since an earlier action may have changed actions_ and invalidated
        // iterators into it. Entries added during the loop are not in the snapshot and wait for
        // the next send.
        auto it = std::find_if(actions_.begin(), actions_.end(), [&](const Entry& e) { return e.id == id; });
        if (it == actions_.end())
            continue;
        const Action action = it->action; // the call may remove the entry
        action(*this);
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Disabling the control in mid-touch ends the tracking with touchCancel. enabled_ is already
    // false by then, so the actions find the control disabled.
    if (!enabled_ && tracking_)
        cancelTracking(nullptr);
    setNeedsLayout();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    setNeedsLayout();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    setNeedsLayout();
}

ControlState Control::state() const {
    auto bits = static_cast<std::uint32_t>(ControlState::normal);
    if (highlighted_)
        bits |= static_cast<std::uint32_t>(ControlState::highlighted);
    if (!enabled_)
        bits |= static_cast<std::uint32_t>(ControlState::disabled);
    if (selected_)
        bits |= static_cast<std::uint32_t>(ControlState::selected);
    return static_cast<ControlState>(bits);
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

std::shared_ptr<View> Control::hitTest(Point point, const Event* event) {
    // Returning here also keeps the touch from the control's subviews, as the base search is not
    // run.
    if (!enabled_)
        return nullptr;
    return View::hitTest(point, event);
}

bool Control::isInsideForTracking(Point local) const {
    // Negative insets grow the rectangle: for a button 44 points wide, the inside runs from x -70
    // to 114.
    return bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(local);
}

bool Control::beginTracking(const Touch&, const Event&) {
    return true;
}

bool Control::continueTracking(const Touch&, const Event&) {
    return true;
}

void Control::endTracking(const Touch*, const Event*) {}

void Control::cancelTracking(const Event*) {
    const auto self = shared_from_this();
    tracking_ = false;
    trackedTouch_.reset();
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::touchCancel);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (tracking_ || touches.empty() || !enabled_)
        return;
    const auto self = shared_from_this();
    trackedTouch_ = touches.front();
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    // A refusal ends tracking, but touchDown is still sent. trackedTouch_ stays set until after
    // that, since tapCount() is read from it below.
    if (!beginTracking(*trackedTouch_, event)) {
        tracking_ = false;
        setHighlighted(false);
    }
    ControlEvent events = ControlEvent::touchDown;
    if (trackedTouch_->tapCount() > 1)
        events = events | ControlEvent::touchDownRepeat;
    sendActionsForControlEvents(events);
    if (!tracking_)
        trackedTouch_.reset();
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!tracking_ || std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end())
        return;
    const auto self = shared_from_this();
    // A local copy, as the member may be reset while the touch is still in use.
    const auto touch = trackedTouch_;
    const bool wasInside = touchInside_;
    touchInside_ = isInsideForTracking(touch->locationInView(this));
    setHighlighted(touchInside_);
    if (!continueTracking(*touch, event)) {
        tracking_ = false;
        trackedTouch_.reset();
        setHighlighted(false);
    }
    ControlEvent events = touchInside_ ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside;
    // A finger leaving the control sends touchDragOutside and touchDragExit in one mask, so an
    // action registered for both runs once.
    if (wasInside != touchInside_)
        events = events | (touchInside_ ? ControlEvent::touchDragEnter : ControlEvent::touchDragExit);
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!tracking_ || std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end())
        return;
    const auto self = shared_from_this();
    const auto touch = trackedTouch_;
    touchInside_ = isInsideForTracking(touch->locationInView(this));
    // Cleared before the hook and the actions run, so an action that disables the control does not
    // set off a touchCancel after the touch-up.
    tracking_ = false;
    trackedTouch_.reset();
    setHighlighted(false);
    endTracking(touch.get(), &event);
    sendActionsForControlEvents(touchInside_ ? ControlEvent::touchUpInside : ControlEvent::touchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!tracking_ || std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end())
        return;
    cancelTracking(&event);
}

} // namespace platform

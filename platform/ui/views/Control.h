#pragma once

// Control: a view that turns touches into control events and sends them to its actions.
//
// Actions are std::function, added per event mask, called in the order added (on a snapshot,
// so an action may add or remove actions). A key names actions for removal.
//
//   button->addAction(ControlEvent::touchUpInside, [weak](Control&) { if (auto s = weak.lock()) s->close();
//   });
//
// Tracking: the first finger down highlights the control and sends touch-down; moves send
// drag-inside/outside (and enter/exit when that changes), with the control highlighted only
// while inside; the lift sends touch-up-inside or touch-up-outside; a cancel sends touch-cancel.
// "Inside" while tracking is the bounds grown by kTrackingSlop points on every side, so a finger
// drifting off a small button still counts. A disabled control takes no touches (hit testing
// passes it by).

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Bit masks with the platform's values.
enum class ControlEvent : std::uint32_t {
    touchDown = 1u << 0,
    touchDownRepeat = 1u << 1,
    touchDragInside = 1u << 2,
    touchDragOutside = 1u << 3,
    touchDragEnter = 1u << 4,
    touchDragExit = 1u << 5,
    touchUpInside = 1u << 6,
    touchUpOutside = 1u << 7,
    touchCancel = 1u << 8,
    valueChanged = 1u << 12,
    editingDidBegin = 1u << 16,
    editingChanged = 1u << 17,
    editingDidEnd = 1u << 18,
    editingDidEndOnExit = 1u << 19,
    allTouchEvents = 0x00000FFFu,
    allEditingEvents = 0x000F0000u,
    allEvents = 0xFFFFFFFFu,
};

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasAny(ControlEvent mask, ControlEvent events) {
    return (static_cast<std::uint32_t>(mask) & static_cast<std::uint32_t>(events)) != 0;
}

// State bits with the platform's values; normal is no bit.
enum class ControlState : std::uint32_t { normal = 0, highlighted = 1, disabled = 2, selected = 4 };

constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

enum class ContentHorizontalAlignment { center = 0, left = 1, right = 2, fill = 3 };
enum class ContentVerticalAlignment { center = 0, top = 1, bottom = 2, fill = 3 };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using ActionId = std::uint64_t;

    static constexpr double kTrackingSlop = 70;

    explicit Control(const Rect& frame = {});

    ActionId addAction(ControlEvent events, Action action, std::string key = {});
    ActionId addAction(ControlEvent events, std::function<void()> action, std::string key = {});
    void removeAction(ActionId id);
    // Every action with the key (for the given events only, in the second form).
    void removeActions(const std::string& key);
    void removeActions(const std::string& key, ControlEvent events);
    void removeAllActions();
    bool hasActions(ControlEvent events) const;
    // Calls every action registered for any of the events.
    void sendActionsForControlEvents(ControlEvent events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    std::shared_ptr<View> hitTest(Point point, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    // Tracking hooks in the platform's shape; a false answer from begin or continue ends tracking.
    virtual bool beginTracking(const Touch& touch, const Event& event);
    virtual bool continueTracking(const Touch& touch, const Event& event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);
    bool isInsideForTracking(Point local) const;

private:
    struct Entry {
        ActionId id;
        ControlEvent events;
        Action action;
        std::string key;
    };
    std::vector<Entry> actions_;
    ActionId nextActionId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    std::shared_ptr<Touch> trackedTouch_;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::center;
};

} // namespace platform

#pragma once

// GestureRecognizer: watches the touches that start on its view (or a subview) before the views
// get them, and calls its actions as its state changes. A recognizer that begins takes its
// touches over: the views that had them get touchesCancelled and no more of them (unless
// cancelsTouchesInView is off), and the other recognizers watching those touches fail.
//
// States: possible -> began -> changed* -> ended | cancelled (continuous gestures), or
// possible -> failed. Actions run on began, changed, ended and cancelled. After its touches are
// gone the recognizer is reset to possible.

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/input/Responder.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Event;
class View;

class GestureRecognizer : public Object {
public:
    enum class State { possible = 0, began = 1, changed = 2, ended = 3, cancelled = 4, failed = 5 };
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    explicit GestureRecognizer(Action action = {});

    void addAction(Action action);
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Disabling a recognizer in the middle of a gesture cancels it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    std::shared_ptr<View> view() const { return view_.lock(); }

    // The centroid of the touches it watches, in view's coordinates (the window's when null).
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

protected:
    // Subclasses decide the state from the touches; the watched list is already updated for
    // began and not yet for ended or cancelled.
    virtual void touchesBegan(const TouchSet& touches, const Event& event) { (void)touches, (void)event; }
    virtual void touchesMoved(const TouchSet& touches, const Event& event) { (void)touches, (void)event; }
    virtual void touchesEnded(const TouchSet& touches, const Event& event) { (void)touches, (void)event; }
    virtual void touchesCancelled(const TouchSet& touches, const Event& event) { (void)touches, (void)event; }
    // Back to possible; subclasses clear their own state (and call this).
    virtual void reset();
    void setState(State state);
    const TouchSet& touches() const { return touches_; }

private:
    friend class View;
    friend class Window;

    // Called by the window.
    void handleBegan(const TouchSet& touches, const Event& event);
    void handleMoved(const TouchSet& touches, const Event& event);
    void handleEnded(const TouchSet& touches, const Event& event);
    void handleCancelled(const TouchSet& touches, const Event& event);
    void forget(const TouchSet& touches);
    bool isFinished() const;
    void resetIfDone();

    std::weak_ptr<View> view_;
    std::vector<Action> actions_;
    State state_ = State::possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    TouchSet touches_;
};

} // namespace platform

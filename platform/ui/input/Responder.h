#pragma once

// Responder: an object that answers touches. Views, windows and view controllers are responders.
// A touch the hit view does not handle goes up the chain: a view passes it to its view controller
// when it is that controller's view, else to its superview; a controller passes it to the
// superview of its view. The default handlers pass everything on.
//
// One responder at a time is the first responder (the text field being edited); it is kept
// weakly in the UI state.

#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace platform {

class Event;
class Touch;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Responder : public Object {
public:
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // False when this responder cannot become first responder; the previous one resigns first
    // (and keeps the role when it refuses).
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The current first responder, if any.
    static std::shared_ptr<Responder> currentFirstResponder();

protected:
    // Called after this responder became or stopped being the first responder.
    virtual void firstResponderChanged(bool isFirst) { (void)isFirst; }
};

} // namespace platform

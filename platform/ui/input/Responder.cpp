/*
 * Passes unhandled touches up the responder chain and manages the single first responder, held
 * weakly in the UI globals. Changing it is a handover: the old one must agree to resign before the
 * new one is recorded and notified.
 */
#include "platform/ui/input/Responder.h"

#include "platform/ui/detail/UiGlobals.h"

namespace platform {

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    // At the end of the chain the touches are dropped.
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::isFirstResponder() const {
    return detail::uiGlobals().firstResponder.lock().get() == this;
}

std::shared_ptr<Responder> Responder::currentFirstResponder() {
    return detail::uiGlobals().firstResponder.lock();
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    const auto self = std::static_pointer_cast<Responder>(shared_from_this());
    // Reached only once canBecomeFirstResponder agrees, so a refusal there leaves the old one in
    // place. Between its resignation and the assignment below there is no first responder.
    if (auto previous = currentFirstResponder()) {
        if (!previous->resignFirstResponder())
            return false;
    }
    detail::uiGlobals().firstResponder = self;
    firstResponderChanged(true);
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    const auto self = shared_from_this();
    // Cleared before the hook, so isFirstResponder is already false inside it.
    detail::uiGlobals().firstResponder.reset();
    firstResponderChanged(false);
    return true;
}

} // namespace platform

/*
 * Keeps a state's entered flag and its link to the state before it, and throws for actions that a
 * state does not answer. The link is weak, so two states that alternate do not keep each other
 * alive. An override of onEnter or onExit has to call the base, or the flag goes stale.
 */
#include "sharing/core/QZUiState.h"

#include "platform/core/Error.h"
#include "platform/core/Format.h"

void QZUiState::onEnter(const std::shared_ptr<QZUiState>& previous) {
    previousState_ = previous;
    entered_ = true;
}

void QZUiState::onExit(const std::shared_ptr<QZUiState>&) { entered_ = false; }

void QZUiState::onAction(unsigned, const std::shared_ptr<platform::Object>&, const std::shared_ptr<QZUiState>&) {
    throw platform::NamedException(platform::NamedException::kInternalInconsistency, "Not implemented");
}

void QZUiState::throwOnUnknownAction(unsigned action, const std::shared_ptr<QZUiState>& callerState) const {
    // A missing caller state, or a previous state already destroyed, is printed as "(null)"
    // instead of being dereferenced.
    auto describe = [](const platform::Object* state) { return state ? state->description() : std::string("(null)"); };
    const auto previous = previousState();
    throw platform::NamedException(
        platform::NamedException::kInternalInconsistency,
        platform::format("Unknown action = %d, state = %s, callerState = %s, previous state = %s", action,
                         describe(this), describe(callerState.get()), describe(previous.get())));
}

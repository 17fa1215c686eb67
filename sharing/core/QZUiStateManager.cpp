/*
 * Switches states and delivers actions; the shorter overloads fill in the current state or a null
 * object and end in the three-argument one. There the old state exits while it is still current,
 * the new one enters once it is current, and the action is handled last.
 */
#include "sharing/core/QZUiStateManager.h"

#include "shell/foundation/ThreadExtras.h"

void QZUiStateManager::fireAction(unsigned action) { fireAction(action, currentState_, nullptr); }

void QZUiStateManager::fireAction(unsigned action, const std::shared_ptr<platform::Object>& object) {
    fireAction(action, currentState_, object);
}

void QZUiStateManager::fireAction(unsigned action, const std::shared_ptr<QZUiState>& state) {
    fireAction(action, state, nullptr);
}

void QZUiStateManager::fireAction(unsigned action, const std::shared_ptr<QZUiState>& target,
                                  const std::shared_ptr<platform::Object>& object) {
    ensureMainThread();
    // Copies: a nested action may replace the current state before this one is handled.
    auto self = shared_from_this();
    stateChanging_ = true;
    const auto oldState = currentState_;
    // The shorter overloads pass currentState_ itself by reference, so without this copy the
    // target would change with the member.
    const auto targetState = target;
    if (targetState != oldState) {
        if (oldState)
            oldState->onExit(targetState);
        currentState_ = targetState;
        if (targetState)
            targetState->onEnter(oldState);
    }
    stateChanging_ = false;
    // The member is read again because onEnter may have switched on: going from A to B, whose
    // onEnter fires an action to C, C handles that action from B and then the outer one from A.
    if (const auto current = currentState_)
        current->onAction(action, object, oldState);
}

/*
 * Turns each action given to the main state into a call on the screen or a move to the converting
 * state. With no screen left, an action of whatever number is dropped before the switch.
 */
#include "sharing/core/QZSharingMainState.h"

#include "sharing/core/QZSharingViewController.h"
#include "sharing/core/QZSharingEventObserver.h"

void QZSharingMainState::onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                                  const std::shared_ptr<QZUiState>& fromState) {
    auto screen = viewController();
    if (!screen)
        return;
    switch (action) {
    case kActionBack:
    case kActionForward:
        screen->showMainView(nullptr);
        return;
    case kActionClose:
        // Reported first, because close() runs the opener's close block, which may take the screen
        // apart.
        report([&](QZSharingEventObserver& o) { o.onSharingClose(screen->shareType()); });
        screen->close();
        return;
    case kActionPlay:
        report([&](QZSharingEventObserver& o) { o.onSharingPlayback(screen->shareType()); });
        screen->showPlaybackViewWithCcompletion(nullptr);
        return;
    case kActionFlowSelected: {
        auto flow = std::dynamic_pointer_cast<QZSharingFlow>(object);
        report([&](QZSharingEventObserver& o) { o.onFlowSelect(flow); });
        // The object goes on as received. An object of another class makes the cast above null for
        // the observer, yet still reaches the converting state.
        fire(kActionForward, screen->convertingState(), object);
        return;
    }
    default:
        throwOnUnknownAction(action, fromState);
    }
}

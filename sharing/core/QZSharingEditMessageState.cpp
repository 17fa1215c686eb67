/*
 * Stops at the editor for a flow that wants a message, and passes any other flow on in the
 * direction it was travelling. Back leads towards converting, Forward and OK towards authorizing.
 */
#include "sharing/core/QZSharingEditMessageState.h"

#include "sharing/core/QZSharingViewController.h"
#include "sharing/views/QZSharingView.h"

void QZSharingEditMessageState::onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                                         const std::shared_ptr<QZUiState>& fromState) {
    auto screen = viewController();
    if (!screen)
        return;
    auto showEditor = [&] {
        screen->editMessageView()->updateView(flow());
        screen->showEditMessageView(nullptr);
    };
    switch (action) {
    case kActionBack:
        // Example: a flow with no message to edit that comes back from authorizing passes through
        // here to converting, which in turn fires Back to Main.
        storeFlow(object);
        if (flow() && flow()->shouldEditMessage())
            showEditor();
        else
            fire(kActionBack, screen->convertingState(), object);
        return;
    case kActionForward:
        storeFlow(object);
        if (flow() && flow()->shouldEditMessage())
            showEditor();
        else
            fire(kActionForward, screen->authorizingState(), object);
        return;
    case kActionOk:
        // The edited data must be in the flow before the fire, because the authorizing state is
        // handed this same flow object.
        screen->editMessageView()->fillFlowWithData(flow());
        fire(kActionForward, screen->authorizingState(), flow());
        return;
    case kActionClose:
        fire(kActionBack, screen->convertingState(), flow());
        return;
    default:
        throwOnUnknownAction(action, fromState);
    }
}

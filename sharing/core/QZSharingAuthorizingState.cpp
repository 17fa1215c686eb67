/*
 * Runs the sign-in phase of a share, or passes the flow straight to publishing when it needs none.
 * Forward stores the flow and has the view shown; authorization starts in the screen's callback
 * and reports back through onCancel, onFinish or onError. Cancel and finish move to another state,
 * while an error stays here until it is dismissed.
 */
#include "sharing/core/QZSharingAuthorizingState.h"

#include "sharing/core/QZSharingViewController.h"
#include "sharing/core/QZSharingEventObserver.h"
#include "sharing/views/QZSharingView.h"

void QZSharingAuthorizingState::onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                                         const std::shared_ptr<QZUiState>& fromState) {
    auto screen = viewController();
    if (!screen)
        return;
    switch (action) {
    case kActionBack:
    case kActionErrorDismissed:
        fire(kActionBack, screen->editMessageState(), flow());
        return;
    case kActionForward: {
        storeFlow(object);
        if (!flow() || !flow()->shouldAuthorize()) {
            fire(kActionForward, screen->publishingState(), object);
            return;
        }
        const bool showView = flow()->shouldShowAuthorizingView();
        if (showView)
            screen->authorizingView()->updateView(flow());
        auto weak = weakSelf<QZSharingAuthorizingState>();
        // The screen gets the negated answer: a flow that wants the view passes false. State,
        // screen and flow are looked up again inside the callback, because they may be gone by the
        // time it runs.
        screen->showAuthorizingView(!showView, [weak] {
            auto self = weak.lock();
            auto screen = self ? self->viewController() : nullptr;
            if (!screen || !self->flow())
                return;
            // Saved before authorization starts, so the save does not depend on how the sign-in
            // ends.
            if (self->flow()->shouldSaveData())
                screen->saveFlowsData();
            auto feedback = makeFeedback(weak);
            self->flow()->authorizeWithFeedback(feedback, screen);
        });
        return;
    }
    // Only asks the flow to stop; the return to the editor happens in onCancel, once the flow
    // reports the cancel.
    case kActionClose:
        if (flow())
            flow()->cancelAuthorizing();
        return;
    // Goes on without asking shouldAuthorize, so this action cannot start another sign-in.
    case kActionResumeAfterSignOn:
        storeFlow(object);
        fire(kActionForward, screen->publishingState(), object);
        return;
    default:
        throwOnUnknownAction(action, fromState);
    }
}

void QZSharingAuthorizingState::onCancel() {
    report([&](QZSharingEventObserver& o) { o.onAuthorizeCancelForFlow(flow()); });
    if (auto screen = viewController())
        fire(kActionBack, screen->editMessageState(), flow());
}

void QZSharingAuthorizingState::onFinish() {
    report([&](QZSharingEventObserver& o) { o.onAuthorizeFinishForFlow(flow()); });
    if (auto screen = viewController())
        fire(kActionForward, screen->publishingState(), flow());
}

void QZSharingAuthorizingState::onError(const platform::Error& error) {
    report([&](QZSharingEventObserver& o) { o.onAuthorizeError(error, flow()); });
    if (auto screen = viewController())
        screen->authorizingView()->showError(error, flow());
}

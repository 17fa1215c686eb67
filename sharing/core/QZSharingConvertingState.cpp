/*
 * Runs the conversion phase, or passes on to the editor when the flow has nothing to convert.
 * Forward resets the view, and the conversion starts in the screen's callback with a feedback
 * bound to this state. Cancel goes back to Main and finish goes on to the editor; an error stays
 * in this state until Back or its dismissal fires Back to Main.
 */
#include "sharing/core/QZSharingConvertingState.h"

#include "sharing/core/QZSharingViewController.h"
#include "sharing/core/QZSharingEventObserver.h"
#include "sharing/views/QZSharingView.h"

void QZSharingConvertingState::onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                                        const std::shared_ptr<QZUiState>& fromState) {
    auto screen = viewController();
    if (!screen)
        return;
    switch (action) {
    case kActionBack:
    case kActionErrorDismissed:
        fire(kActionBack, screen->mainState(), flow());
        return;
    case kActionForward:
        storeFlow(object);
        if (flow() && flow()->shouldConvert()) {
            screen->convertingView()->updateView(flow());
            // Set to zero before the view is shown, so a value from an earlier conversion does not
            // appear.
            screen->convertingView()->updateProgress(0);
            auto weak = weakSelf<QZSharingConvertingState>();
            screen->showConvertingView([weak] {
                auto self = weak.lock();
                if (!self || !self->flow())
                    return;
                // This state has onProgressChange, so makeFeedback picks the progress-taking
                // feedback at compile time.
                auto feedback = makeFeedback(weak);
                self->flow()->convertWithFeedback(feedback);
            });
        } else {
            fire(kActionForward, screen->editMessageState(), object);
        }
        return;
    // No transition here: onCancel fires it when the flow reports the cancel.
    case kActionClose:
        if (flow())
            flow()->cancelConverting();
        return;
    default:
        throwOnUnknownAction(action, fromState);
    }
}

void QZSharingConvertingState::onProgressChange(float progress) {
    if (auto screen = viewController())
        screen->convertingView()->updateProgress(progress);
}

void QZSharingConvertingState::onCancel() {
    report([&](QZSharingEventObserver& o) { o.onConvertCancelForFlow(flow()); });
    if (auto screen = viewController())
        fire(kActionBack, screen->mainState(), flow());
}

void QZSharingConvertingState::onFinish() {
    report([&](QZSharingEventObserver& o) { o.onConvertFinishForFlow(flow()); });
    if (auto screen = viewController())
        fire(kActionForward, screen->editMessageState(), flow());
}

// Reached from makeFeedback through the overload that takes the error and drops it.
void QZSharingConvertingState::onError() {
    report([&](QZSharingEventObserver& o) { o.onConvertErrorForFlor(flow()); });
    if (auto screen = viewController())
        screen->convertingView()->showError();
}

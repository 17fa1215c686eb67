/*
 * Runs the publishing phase of one flow. The forward action stores the flow and brings up the
 * publishing view, and the upload begins only in that view's completion. Progress, cancel, finish
 * and error then come in through the on... methods, which tell the observer or the views and, for
 * cancel and finish, fire the action that leaves this state.
 */
#include "sharing/core/QZSharingPublishingState.h"

#include "sharing/views/QZSharingMainView.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/core/QZSharingEventObserver.h"
#include "sharing/views/QZSharingView.h"

#include "platform/ui/views/Button.h"

void QZSharingPublishingState::onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                                        const std::shared_ptr<QZUiState>& fromState) {
    auto screen = viewController();
    if (!screen)
        return;
    switch (action) {
    case kActionBack:
    case kActionErrorDismissed:
        fire(kActionBack, screen->authorizingState(), flow());
        return;
    case kActionForward: {
        storeFlow(object);
        if (!flow())
            return;
        // The flag is inverted below because showPublishingView takes "hidden": a flow that wants
        // no view passes true, and its view still becomes current, unseen.
        const bool showView = flow()->shouldShowPublishingView();
        if (showView) {
            screen->publishingView()->updateView(flow());
            screen->publishingView()->updateProgress(0);
        }
        auto weak = weakSelf<QZSharingPublishingState>();
        // The completion may run after a slide, so it holds the state weakly and checks the screen
        // and the flow again before it publishes.
        screen->showPublishingView(!showView, [weak] {
            auto self = weak.lock();
            auto screen = self ? self->viewController() : nullptr;
            if (!screen || !self->flow())
                return;
            auto feedback = makeFeedback(weak);
            self->flow()->publishWithFeedback(feedback, screen);
        });
        return;
    }
    case kActionClose:
        // Only asks the flow to cancel; the step back to authorizing is made by onCancel.
        if (flow())
            flow()->cancelPublishing();
        return;
    default:
        throwOnUnknownAction(action, fromState);
    }
}

// The close button follows each value: 0.99 keeps it visible, 1.0 hides it, and a lower value
// later would show it again.
void QZSharingPublishingState::onProgressChange(float progress) {
    auto screen = viewController();
    if (!screen)
        return;
    const auto& view = screen->publishingView();
    view->updateProgress(progress);
    // Nothing is left to cancel once the whole upload is out.
    if (flow() && flow()->canCancelPublishing() && view->closeButton())
        view->closeButton()->setHidden(progress >= 1.0f);
}

void QZSharingPublishingState::onCancel() {
    report([&](QZSharingEventObserver& o) { o.onPublishCancelForFlow(flow()); });
    if (auto screen = viewController())
        fire(kActionBack, screen->authorizingState(), flow());
}

void QZSharingPublishingState::onFinish() {
    report([&](QZSharingEventObserver& o) { o.onPublishFinishForFlow(flow()); });
    if (auto screen = viewController()) {
        // The main view learns of the result before the forward action hands the flow to the
        // after-publish state.
        screen->mainView()->onPublishFinishForFlow(flow());
        fire(kActionForward, screen->afterPublishState(), flow());
    }
}

void QZSharingPublishingState::onError(const platform::Error& error) {
    report([&](QZSharingEventObserver& o) { o.onPublishError(error, flow()); });
    if (auto screen = viewController()) {
        // No action is fired here, so this state stays in charge while the error shows;
        // kActionErrorDismissed later leads back to authorizing.
        screen->mainView()->onPublishError(error, flow());
        screen->publishingView()->showError(error, flow());
    }
}

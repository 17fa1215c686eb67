/*
 * Decides how a published flow leaves the screen: straight back to Main, through link sharing, or
 * through a view that closes by timer or by the close action. These routes share the same Forward
 * to Main with the stored flow. The delayed call is scheduled and cancelled under one key, and
 * entered() is checked when it runs.
 */
#include "sharing/core/QZSharingAfterPublishState.h"

#include "sharing/core/QZSharingViewController.h"
#include "sharing/views/QZSharingView.h"

#include "platform/foundation/threads/RunLoop.h"

namespace {

constexpr const char* kAutoCloseKey = "afterAutoCloseDelay";

} // namespace

void QZSharingAfterPublishState::onAction(unsigned action, const std::shared_ptr<platform::Object>& object,
                                          const std::shared_ptr<QZUiState>& fromState) {
    auto screen = viewController();
    if (!screen)
        return;
    switch (action) {
    case kActionForward: {
        storeFlow(object);
        if (!flow() || !flow()->shouldShowPublishingView()) {
            fire(kActionForward, screen->mainState(), flow());
            return;
        }
        if (flow()->shouldOpenLinkSharing()) {
            auto weak = weakSelf<QZSharingAfterPublishState>();
            auto toMain = [weak] {
                auto self = weak.lock();
                if (auto screen = self ? self->viewController() : nullptr)
                    self->fire(kActionForward, screen->mainState(), self->flow());
            };
            // A true result ends the handling here and leaves the return to Main to toMain; on
            // false the after-publish view is the fallback.
            if (screen->openLinkSharingForFlow(flow(), toMain))
                return;
        }
        screen->afterPublishView()->updateView(flow());
        screen->showAfterPublishView(false);
        auto weak = weakSelf<QZSharingAfterPublishState>();
        platform::RunLoop::main().performAfterDelay(
            shared_from_this(), kAutoCloseDelay,
            [weak] {
                if (auto self = weak.lock())
                    self->afterAutoCloseDelay();
            },
            kAutoCloseKey);
        return;
    }
    case kActionClose:
        // Cancelled before firing, so that the pending call does not outlive the close and send a
        // second Forward to Main.
        platform::RunLoop::main().cancelPreviousPerformRequests(this, kAutoCloseKey);
        fire(kActionForward, screen->mainState(), flow());
        return;
    default:
        throwOnUnknownAction(action, fromState);
    }
}

void QZSharingAfterPublishState::afterAutoCloseDelay() {
    // Another transition may have happened during the 2 seconds; firing then would pull the screen
    // out of a newer state.
    if (!entered())
        return;
    if (auto screen = viewController())
        fire(kActionForward, screen->mainState(), flow());
}

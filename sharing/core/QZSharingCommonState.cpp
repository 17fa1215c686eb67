/*
 * Reaches the screen through a weak reference: once it is gone, fire does nothing and observer
 * returns null.
 */
#include "sharing/core/QZSharingCommonState.h"

#include "sharing/core/QZSharingFlow.h"
#include "sharing/core/QZSharingViewController.h"
#include "sharing/core/QZUiStateManager.h"

// A null object, or one that is not a flow, clears the stored flow, so entry actions test flow()
// before asking it anything.
void QZSharingCommonState::storeFlow(const std::shared_ptr<platform::Object>& object) {
    flow_ = std::dynamic_pointer_cast<QZSharingFlow>(object);
}

void QZSharingCommonState::fire(unsigned action, const std::shared_ptr<QZUiState>& state,
                                const std::shared_ptr<platform::Object>& object) {
    if (auto screen = viewController())
        screen->stateManager()->fireAction(action, state, object);
}

std::shared_ptr<QZSharingEventObserver> QZSharingCommonState::observer() const {
    auto screen = viewController();
    return screen ? screen->eventObserver() : nullptr;
}

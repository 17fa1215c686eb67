/*
 * Looks the status up through the application delegate on each call and caches nothing, so callers
 * must check for null.
 */
#include "minigames/MinigameStatus.h"

#include "shell/VessioAppDelegate.h"

std::shared_ptr<MinigameStatus> MinigameStatus::current() {
    auto app = VessioAppDelegate::getDelegate();
    return app ? std::dynamic_pointer_cast<MinigameStatus>(app->characterStatus()) : nullptr;
}

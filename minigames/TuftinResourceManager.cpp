#include "minigames/TuftinResourceManager.h"

#include "minigames/MinigamesGlobals.h"

#include "platform/foundation/RunLoop.h"

std::shared_ptr<TuftinResourceManager> TuftinResourceManager::sharedInstance() {
    auto& shared = MinigamesGlobals::shared().resourceManager;
    if (!shared)
        shared = std::make_shared<TuftinResourceManager>();
    return shared;
}

void TuftinResourceManager::startDownloading() {
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), 0.01, [this] { ++downloadProcessCount_; }, "startDownloadProcess");
}

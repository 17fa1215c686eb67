// A hostile "characterStatus.plist": the status is loaded as each launch loads it (an unreadable
// file is set aside and a fresh status starts), read, saved, and the saved file must load back
// with the same wallet.

#include "FuzzSupport.h"

#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/ShellGlobals.h"
#include "store/StoreGlobals.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockScope.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearHome();
    {
        platform::ManualClockScope scope(platform::ManualClockScope::ExecutorKind::Inline, 415706400);
        if (!fuzz::writeInput(TuftinCharacterStatus::statusFilePath(), data, size))
            std::abort();
        auto status = TuftinCharacterStatus::loadStatus();
        (void)status->getPendingRewards();
        (void)status->unlockedPuzzles();
        (void)status->revealedPuzzleParts();
        (void)status->transactionLog().size();
        const int wallet = status->toothpasteCount();
        status->saveNewStatusNow();
        auto again = TuftinCharacterStatus::loadStatus();
        if (again->toothpasteCount() != wallet)
            std::abort();
        platform::RunLoop::main().runFor(1);
    }
    StoreGlobals::resetForTesting();
    MinigamesGlobals::resetForTesting();
    ShellGlobals::resetForTesting();
    resetMarketingStateForTesting();
    return 0;
}

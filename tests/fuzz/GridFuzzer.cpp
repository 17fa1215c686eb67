// The grid document as the maker's server (or anyone on the path) answers it: a fresh parse by the
// application's grid, which hands its news, packs and lists on, then the values, pages and items
// the app reads from it. Nothing reaches the network: the run has no server address.

#include "FuzzSupport.h"

#include "marketing/MarketingState.h"
#include "marketing/RiduZoviRido.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockScope.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearHome();
    {
        platform::ManualClockScope scope(platform::ManualClockScope::ExecutorKind::Inline, 800'000'000);
        auto grid = std::make_shared<RiduZoviRido>();
        grid->setUpForApplication();
        QZAppsGrid::setSharedAppsGrid(grid);
        if (grid->updateAppsGridWithJSONStr(std::string(reinterpret_cast<const char*>(data), size), false)) {
            (void)grid->parsedValues();
            (void)grid->adProvidersList();
            (void)grid->adProviderWeights();
            (void)grid->reportingUrl();
            (void)grid->extendedAppAttributes();
            (void)grid->purchasePacks();
            (void)grid->shareVideoPriorityList();
            grid->updateGridItemsAccordingToOrientation();
            for (int page = -1; page < grid->getGroupCount() && page < 8; ++page)
                (void)grid->getGridItemsForPage(page);
            platform::RunLoop::main().runFor(1);
        }
    }
    resetMarketingStateForTesting();
    return 0;
}

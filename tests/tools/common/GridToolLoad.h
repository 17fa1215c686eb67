#pragma once

// What the grid tools do after their home is set up: install the application's grid as the
// launch does, run its load sequence, then fetch every entry's icon and the grid button picture
// and wait until the requests and icon decodes are done. Main thread; the clock is a manual one
// whose main loop the waits pump.

#include "tests/tools/common/GridToolHome.h"

#include "marketing/MarketingConstants.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/RiduZoviRido.h"
#include "shell/net/QZAsyncHttpRequest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/MainLoopPump.h"

#include <memory>
#include <string>

namespace tools {

// The grid, or nothing with the reason (the load did not end, the icons did not arrive).
inline std::shared_ptr<RiduZoviRido> loadGridWithIcons(std::string& error) {
    auto grid = makeApplicationGrid();
    int loads = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kQZGridHasBeenLoadedNotification, nullptr, [&](const platform::Notification&) { ++loads; });
    grid->startUpGridLoadSequence();
    const bool loaded =
        platform::testing::runMainLoopUntil([&] { return loads > 0 && grid->runningExtractions() == 0; }, 60);
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    if (!loaded) {
        error = "the grid did not load";
        return nullptr;
    }
    // What the grid screen does when it shows its tiles.
    const auto items = grid->getGridItems();
    for (const auto& item : items)
        item->loadIconImageForIconUrl();
    grid->getGridItemButtonImage();
    const auto settled = [&] {
        if (QZAsyncHttpRequest::registeredRequestCount() != 0)
            return false;
        for (const auto& item : items)
            if (item->loadingIconFromDisk())
                return false;
        return true;
    };
    if (!platform::testing::runMainLoopUntil(settled, 60)) {
        error = "the icons did not arrive";
        return nullptr;
    }
    return grid;
}

} // namespace tools

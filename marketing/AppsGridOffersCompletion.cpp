/*
 * Splits the pending offers by whether their app id is in the installed list, moving the matches
 * into the returned map.
 */
#include "marketing/AppsGridOffers.h"

#include <algorithm>

std::map<std::string, std::string> AppsGridOffers::takeCompletedOffers() {
    std::map<std::string, std::string> completed;
    for (auto it = pendingRewards_.begin(); it != pendingRewards_.end();) {
        const bool installed =
            std::find(installedApps_.begin(), installedApps_.end(), it->first) != installedApps_.end();
        if (!installed) {
            ++it;
            continue;
        }
        completed.insert(*it);
        // erase returns the next valid iterator, so this branch must not advance it again.
        it = pendingRewards_.erase(it);
        didChange_ = true;
    }
    return completed;
}

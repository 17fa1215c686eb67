#include "marketing/QZAppsGridInstalls.h"

std::shared_ptr<AppsGridOffers> QZAppsGridInstalls::sharedInstalls() {
    return AppsGridOffers::sharedOffers();
}

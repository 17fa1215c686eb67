// What the controls ask of the scene's ads, with the least bodies until the scene's ads are
// built in place of this file.

#include "scene/VessioViewController.h"

void VessioViewController::showAds(bool) {}

void VessioViewController::refreshAdProvidersFromGrid() {}

void VessioViewController::removePremiumAds() {}

bool VessioViewController::hasBannerAd() const {
    return false;
}

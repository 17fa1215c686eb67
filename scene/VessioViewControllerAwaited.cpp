// Premium ads and toy codes as the product scene calls them. Their bodies answer no
// and do nothing until the ads and the toy chat grow in place behind the same members.

#include "scene/VessioViewController.h"

bool VessioViewController::showPremiumAd(const std::string&) {
    return false;
}

bool VessioViewController::showFloaterAd(const std::string&) {
    return false;
}

void VessioViewController::playVorlixSoundWithNumber(int) {}

void VessioViewController::playVorlixWithAVPlayer(int) {}

void VessioViewController::playVorlixInitSoundWithAVPlayer(int) {}

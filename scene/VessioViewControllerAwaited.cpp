// Premium ads as the product scene calls them. Their bodies answer no and do nothing until the
// ads grow in place behind the same members.

#include "scene/VessioViewController.h"

bool VessioViewController::showPremiumAd(const std::string&) {
    return false;
}

bool VessioViewController::showFloaterAd(const std::string&) {
    return false;
}

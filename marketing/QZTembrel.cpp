/*
 * Forwards class-level questions to the shared grid and the shell utilities, and holds one
 * process-wide status bar switch.
 */
#include "marketing/QZTembrel.h"

#include "marketing/RiduZoviRido.h"
#include "shell/QZUtils.h"

namespace {
bool zeroSizeStatusBar = false;
}

bool QZTembrel::statusBarZeroSizeOniOS7() {
    return zeroSizeStatusBar;
}

void QZTembrel::setStatusBarZeroSizeOniOS7(bool zero) {
    zeroSizeStatusBar = zero;
}

std::vector<std::string> QZTembrel::getAdRewardsProviders() {
    // A grid without the list gives an empty vector.
    return RiduZoviRido::sharedRiduZoviRido()->adRewardsProvidersList().value_or(std::vector<std::string>{});
}

std::string QZTembrel::getAppUUIDShort() {
    return QZUtils::appUUIDShort();
}

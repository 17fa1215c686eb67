/*
 * Records banner requests in the shared marketing state, where record() lets them be read back; no
 * view is touched here.
 */
#include "marketing/QZUpdateAppBanner.h"

#include "marketing/detail/MarketingState.h"

namespace {

QZUpdateAppBanner::Record& state() {
    return marketing::detail::marketingState().updateAppBanner;
}

} // namespace

void QZUpdateAppBanner::showUpdateBannerOnView(const std::shared_ptr<platform::View>& view,
                                               bool shouldSwapViewSizes, double topOffset, double delay) {
    // Each request replaces the one before. The view is held weakly, so the record does not keep a
    // closed screen alive.
    state().lastShowRequest = ShowRequest{view, shouldSwapViewSizes, topOffset, delay};
    ++state().showCount;
}

void QZUpdateAppBanner::removeUpdateBanner() {
    ++state().removeCount;
}

void QZUpdateAppBanner::setUpdateUrl(std::optional<std::string> url) {
    state().updateUrl = std::move(url);
}

const QZUpdateAppBanner::Record& QZUpdateAppBanner::record() {
    return state();
}

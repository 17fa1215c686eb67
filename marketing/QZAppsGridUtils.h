#pragma once

// QZAppsGridUtils: the marketing library's helpers for the screens. So far the tap alert shown
// over a view. Main thread only.

#include <memory>
#include <string>

namespace platform {
class View;
} // namespace platform

class QZTapAlertView;

class QZAppsGridUtils {
public:
    static constexpr double kFadeInDuration = 0.5;

    // A tap-to-dismiss alert over the whole view: the message in white on the update banner's
    // background, fading in. Nothing for a null view.
    static std::shared_ptr<QZTapAlertView>
    showAppGridTapAlertView(const std::string& message, const std::shared_ptr<platform::View>& view);
};

#pragma once

// QZAppsGridUtils: the marketing library's helpers for the screens. So far the tap alert shown
// over a view. Main thread only.

#include <memory>
#include <string>

namespace platform {
class Button;
class Image;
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

    // The grid button (QZAppsGridUtilsButton.cpp). The grid's button image; none until the grid
    // gives one.
    static std::shared_ptr<platform::Image> getGridButtonImage();
    // Square (60 points on a phone, 120 on a tablet, origin kept), aspect-fit and clipped, no
    // title, the image as the normal background and no foreground image, exclusive touch; hidden
    // without an image.
    static void setGridButtonStyle(const std::shared_ptr<platform::Button>& button,
                                   const std::shared_ptr<platform::Image>& image);
    // The grid button hides in child mode when the HTML grid cannot be shown.
    static bool shouldHideGridButtonIfChildMode();
};

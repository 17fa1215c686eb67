#pragma once

// QZAppsGridUtils: the marketing library's helpers for the screens: tap alerts over a view, the
// grid screen shown over a controller and the child-mode confirmation before a grid link opens.
// Main thread only.
//
// The confirmation is the shell's grown-up gate (shell/QZChildModeInstructionsControl), the one
// the upgrade screen and the kitten's scene show too.

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class Image;
class View;
class ViewController;
} // namespace platform

class QZAppsGridViewController;
class QZChildModeInstructionsControl;
class QZTapAlertView;

class QZAppsGridUtils {
public:
    static constexpr double kFadeInDuration = 0.5;

    // A tap-to-dismiss alert over the whole view: the message in white on the update banner's
    // background, fading in. Nothing for a null view.
    static std::shared_ptr<QZTapAlertView>
    showAppGridTapAlertView(const std::string& message, const std::shared_ptr<platform::View>& view);
    // "Sorry, the page cannot be loaded." (localized) over the view.
    static std::shared_ptr<QZTapAlertView> showAppGridDidFailToLoadTapAlert(const std::shared_ptr<platform::View>& view);

    // "No internet connection" (localized) over the view.
    static std::shared_ptr<QZTapAlertView>
    showNoInternetConnectionTapAlertOnView(const std::shared_ptr<platform::View>& view);

    // Whether a grid screen was presented over the parent. NO when the parent already presents a
    // screen; NO with the no-internet message when the grid's page is offered but the device is
    // offline; NO when the native grid has fewer than two entries. Otherwise onGridWillShow runs,
    // then the native grid is presented with animation (a form sheet on a tablet), the parent as
    // its delegate.
    static bool showQZGridOnViewController(const std::shared_ptr<platform::ViewController>& parent,
                                           bool canShowExternalLinks, const std::function<void()>& onGridWillShow);
    // Fades in the child-mode gate over the HTML grid screen's view. Its switch removes it and,
    // for a non-empty URL (empty: none), has the grid open the URL through its in-app redirect;
    // a tap on its background removes it and closes the grid. Nothing for a screen that is not
    // an HTML grid (only that one holds links back).
    static std::shared_ptr<QZChildModeInstructionsControl>
    showChildModeLinkOpenWithUrl(const std::string& url, const std::shared_ptr<platform::ViewController>& grid);

    // The grid button (QZAppsGridUtilsButton.cpp). The grid's button image when it is cached;
    // none while it downloads, or when the grid names none.
    static std::shared_ptr<platform::Image> getGridButtonImage();
    // Square (60 points on a phone, 120 on a tablet, origin kept), aspect-fit and clipped, no
    // title, the image as the normal background and no foreground image, exclusive touch; hidden
    // without an image.
    static void setGridButtonStyle(const std::shared_ptr<platform::Button>& button,
                                   const std::shared_ptr<platform::Image>& image);
    // The grid button hides in child mode when the HTML grid cannot be shown.
    static bool shouldHideGridButtonIfChildMode();
};

/*
 * Puts marketing screens and overlays on top of a view or controller that the caller supplies.
 * Both alert shortcuts pick a localized message and end in the same tap alert builder, and the
 * alerts and the child-mode gate share one fade-in helper. Showing the grid is a choice between
 * the HTML page and the native screen, with the HTML page tried first. The parent becomes the
 * delegate of whichever screen is presented, provided it implements the grid's delegate interface.
 */
#include "marketing/gridui/QZAppsGridUtils.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/gridui/QZAppsGridViewController.h"
#include "marketing/gridui/QZHTMLAppsGridViewController.h"

#include "shell/overlays/QZChildModeInstructionsControl.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/overlays/QZTapAlertView.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/ui/controllers/ViewController.h"

namespace {

// Adds the overlay over the whole view and fades it in.
void fadeInOver(const std::shared_ptr<platform::View>& view, const std::shared_ptr<platform::View>& overlay) {
    // Alpha is zeroed before the overlay joins the view, so it cannot flash at full strength
    // before the animation starts. The block holds the overlay weakly: if it has been removed and
    // released by then, the fade does nothing.
    overlay->setAlpha(0);
    view->addSubview(overlay);
    platform::View::animate(QZAppsGridUtils::kFadeInDuration, [weak = std::weak_ptr<platform::View>(overlay)] {
        if (auto shown = weak.lock())
            shown->setAlpha(1);
    });
}

} // namespace

std::shared_ptr<QZTapAlertView>
QZAppsGridUtils::showAppGridTapAlertView(const std::string& message,
                                         const std::shared_ptr<platform::View>& view) {
    if (!view)
        return nullptr;
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    auto art = imageNamed(tablet ? "QZResources.bundle/updateBanner/updatebanner_bg_ipad.png"
                                 : "QZResources.bundle/updateBanner/updatebanner_bg.png");
    // Sized from the view's bounds, not its frame, because the alert becomes a subview and is
    // placed in the view's own coordinates.
    auto alert = QZTapAlertView::create(view->bounds(), message, art, platform::Color::white(), {0, 0});
    fadeInOver(view, alert);
    return alert;
}

std::shared_ptr<QZTapAlertView>
QZAppsGridUtils::showNoInternetConnectionTapAlertOnView(const std::shared_ptr<platform::View>& view) {
    return showAppGridTapAlertView(platform::Bundle::main().localizedString("No internet connection"), view);
}

std::shared_ptr<QZTapAlertView>
QZAppsGridUtils::showAppGridDidFailToLoadTapAlert(const std::shared_ptr<platform::View>& view) {
    return showAppGridTapAlertView(platform::Bundle::main().localizedString("Sorry, the page cannot be loaded."), view);
}

// The callback runs after the last check that can refuse and before the screen is built, so a
// caller may rely on it being followed by a presentation. Both refusals after the first check
// depend on which grid is offered.
bool QZAppsGridUtils::showQZGridOnViewController(const std::shared_ptr<platform::ViewController>& parent,
                                                 bool canShowExternalLinks,
                                                 const std::function<void()>& onGridWillShow) {
    if (!parent || parent->presentedViewController())
        return false;
    // Once the HTML grid is offered, the native one is not a fallback: an offline device gets the
    // alert and false, even if native entries exist.
    if (QZHTMLAppsGridViewController::canShowHTMLGrid()) {
        if (!QZReachabilityObserver::sharedObserver()->hasInternetReachability()) {
            showNoInternetConnectionTapAlertOnView(parent->view());
            return false;
        }
        // The grid's own page replaces the native screen whenever the grid gives one.
        if (onGridWillShow)
            onGridWillShow();
        // The cast yields null when the parent does not implement the delegate interface; the page
        // is then created without a delegate and is still presented.
        auto page = QZHTMLAppsGridViewController::create(std::dynamic_pointer_cast<QZAppsGridViewControllerDelegate>(parent));
        page->setCanOpenExternalLinks(canShowExternalLinks);
        page->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
        parent->presentViewController(page, true);
        return true;
    }
    if (!QZAppsGridViewController::hasItemsToDisplay())
        return false;
    if (onGridWillShow)
        onGridWillShow();
    // On a phone this call takes a snapshot of the parent's view for the backdrop, so it has to
    // come before the presentation and after the callback, whose changes to the parent's view can
    // then show in the picture.
    auto grid = QZAppsGridViewController::initWithParentViewController(parent);
    grid->setDelegate(std::dynamic_pointer_cast<QZAppsGridViewControllerDelegate>(parent));
    if (platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad) {
        grid->setModalTransitionStyle(platform::ModalTransitionStyle::coverVertical);
        grid->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    } else {
        grid->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    }
    parent->presentViewController(grid, true);
    return true;
}

std::shared_ptr<QZChildModeInstructionsControl>
QZAppsGridUtils::showChildModeLinkOpenWithUrl(const std::string& url,
                                              const std::shared_ptr<platform::ViewController>& grid) {
    // A null grid fails this cast as well, so it also returns nullptr before any gate is built.
    auto screen = std::dynamic_pointer_cast<QZHTMLNewsViewController>(grid);
    if (!screen)
        return nullptr;
    auto gate = QZChildModeInstructionsControl::initWithUniversalSettings();
    // Weak both ways: the gate lives in the screen's view and holds these blocks.
    const std::weak_ptr<QZHTMLNewsViewController> weakScreen = screen;
    const std::weak_ptr<QZChildModeInstructionsControl> weakGate = gate;
    // The url is captured by value, since the confirmation comes long after this call has
    // returned. With an empty url, confirming just removes the gate and leaves the grid open.
    gate->setOnConfirmBlock([weakScreen, weakGate, url] {
        if (auto shown = weakGate.lock())
            shown->removeFromSuperview();
        auto target = weakScreen.lock();
        if (target && !url.empty())
            target->openUrlWithQZInAppRedirect(url);
    });
    gate->setOnCancelBlock([weakScreen, weakGate] {
        if (auto shown = weakGate.lock())
            shown->removeFromSuperview();
        if (auto target = weakScreen.lock())
            target->closeView();
    });
    // Added only once both blocks are set, so the gate is never on screen without its answers.
    fadeInOver(screen->view(), gate);
    return gate;
}

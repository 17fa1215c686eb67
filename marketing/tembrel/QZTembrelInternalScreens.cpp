// The start-up object's grid button, grid screens and news.

#include "marketing/tembrel/QZTembrelInternal.h"

#include "marketing/analytics/QZAnalitics.h"
#include "marketing/gridui/QZAppsGridUtils.h"
#include "marketing/gridui/QZHTMLAppsGridViewController.h"
#include "marketing/news/QZNews.h"
#include "marketing/tembrel/QZTembrelDelegate.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZReachabilityObserver.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/controllers/ViewController.h"

#include <utility>

namespace {

// Looks at the device idiom alone, whereas initMarketingParameters also accepts
// QZAppsGrid::isIPad().
bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

} // namespace

// ---- grid button

std::shared_ptr<platform::Image> QZTembrelInternal::getGridButtonImage() {
    return QZAppsGrid::sharedAppsGrid()->getGridItemButtonImage();
}

std::shared_ptr<platform::Image> QZTembrelInternal::getGridButtonImageRetina() {
    auto image = getGridButtonImage();
    if (!image || !QZAppsGrid::isRetinaDisplay())
        return image;
    const double largest = isTablet() ? 200 : 100;
    const auto size = image->size();
    // One side over the limit is enough: on a phone a 120 x 80 picture gets scale 2, while 100 x
    // 100 is returned as it is.
    if (size.width <= largest && size.height <= largest)
        return image;
    return image->withScale(2.0);
}

std::shared_ptr<platform::Button> QZTembrelInternal::getGridButton() {
    auto image = getGridButtonImageRetina();
    if (!image)
        return nullptr;
    // The app's grid button look: its size at the origin, aspect-fit and clipped, no title.
    auto button = platform::Button::create(platform::ButtonType::custom);
    QZAppsGridUtils::setGridButtonStyle(button, image);
    // The action looks up the shared object at the time of the touch, so the button holds no
    // reference to it.
    button->addAction(platform::ControlEvent::touchDown, [] { sharedNetwork()->touchGridButton(); });
    return button;
}

// ---- grid screens

bool QZTembrelInternal::showGridView() {
    auto host = delegate();
    auto presenter = host ? host->PelmoraGridReadyToDisplay() : nullptr;
    if (!presenter)
        return false;
    // Holds this object to the end of the method, even if presenting a screen runs code that drops
    // the last outside reference.
    auto keepAlive = sharedAs<QZTembrelInternal>();
    if (QZHTMLAppsGridViewController::canShowHTMLGrid()) {
        // Only the HTML grid depends on a connection; the native grid below is presented without
        // this check.
        if (!QZReachabilityObserver::sharedObserver()->hasInternetReachability()) {
            noInternetAlert_ = platform::AlertView::create(
                std::string(), platform::Bundle::main().localizedString("No internet connection"),
                weakAs<platform::AlertViewDelegate>(), "OK");
            // The tag is how didDismissWithButtonIndex recognises this alert; both must use the
            // same constant.
            noInternetAlert_->setTag(kNoInternetAlertTag);
            noInternetAlert_->show();
            return false;
        }
        // The page is not stored in shownGridController_, so showPendingNewsIfAvailable closes
        // only a native grid before the news.
        auto page = QZHTMLAppsGridViewController::create(weakAs<QZAppsGridViewControllerDelegate>());
        page->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
        presenter->presentViewController(page, false);
        return true;
    }
    auto grid = QZAppsGridViewController::initWithParentViewController(presenter);
    grid->setDelegate(weakAs<QZAppsGridViewControllerDelegate>());
    if (isTablet())
        grid->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        grid->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    presenter->presentViewController(grid, false);
    // Kept until appGridDidClose, so that pending news can close this screen first.
    shownGridController_ = grid;
    return true;
}

bool QZTembrelInternal::showAppsGridViewIfAvailable() {
    // Tested before showGridView so that the host is not asked for a screen when there is nothing
    // to show. touchGridButton goes without this test.
    if (QZAppsGridViewController::hasItemsToDisplay() || QZHTMLAppsGridViewController::canShowHTMLGrid())
        return showGridView();
    return false;
}

void QZTembrelInternal::touchGridButton() {
    QZAnalitics::event("GridShow");
    showGridView();
}

void QZTembrelInternal::didDismissWithButtonIndex(platform::AlertView& alert, int) {
    if (alert.tag() != kNoInternetAlertTag)
        return;
    // The reset may drop the last reference to the alert, so the parameter must not be used after
    // it.
    noInternetAlert_.reset();
    // Dismissing the alert ends the attempt as closing a grid would: the host gets
    // PelmoraGridDidDisappear although no grid was shown.
    appGridDidClose();
}

void QZTembrelInternal::appGridDidClose() {
    // Cleared before the host is told, so shownGridController() is already null inside its
    // callback.
    shownGridController_.reset();
    if (auto host = delegate())
        host->PelmoraGridDidDisappear();
}

// ---- news

bool QZTembrelInternal::showPendingNewsIfAvailable() {
    // The flag is shared by the process and covers only the run of this method. Each path after it
    // is set must reach the line that clears it.
    auto& showing = marketing::detail::marketingState().tembrelShowingNews;
    if (showing)
        return false;
    showing = true;
    auto keepAlive = sharedAs<QZTembrelInternal>();
    bool shown = false;
    auto news = QZNews::sharedNews();
    if (news->hasPendingNewsToShow()) {
        // The grid screen would cover the news: it goes first, and the news follows once it is
        // gone (nothing can be presented while a dismissal runs).
        auto grid = shownGridController_;
        // The grid starts closing before the host is asked for a parent, so the completion block
        // cannot capture that parent directly. This shared slot is filled afterwards, and the
        // completion has to come later than that: with the slot still empty it shows nothing.
        auto parentAfterGrid = std::make_shared<std::shared_ptr<platform::ViewController>>();
        if (grid)
            grid->closeGridViewAnimated(false, [news, parentAfterGrid] {
                // Emptying the slot releases the parent and lets the news be shown from here once
                // at most.
                if (auto parent = std::exchange(*parentAfterGrid, nullptr))
                    news->showPendingNews(parent);
            });
        auto host = delegate();
        if (auto parent = host ? host->PelmoraNewsReadyToDisplay() : nullptr) {
            // Tests the local copy, since closing may already have cleared shownGridController_
            // through appGridDidClose.
            if (grid)
                *parentAfterGrid = parent;
            else
                news->showPendingNews(parent);
            // True also covers news that is still waiting for the grid to go.
            shown = true;
        }
    }
    showing = false;
    return shown;
}

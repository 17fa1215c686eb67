#pragma once

// QZAppsGridViewController: the native cross-promotion screen: a modal, horizontally paged list
// of the maker's apps, one page per page group of the grid, with the page's title and icons, a
// page control (arrows, dots, page number), a close button and a background that changes from
// group to group. On a phone it covers the screen over a dimmed snapshot of the screen it was
// opened from (and hides the status bar while it shows); on a tablet it is a 540 x 620 form sheet.
// The page list is fixed at creation; pages are made lazily (a page and its neighbours) and a
// memory warning drops all but the current page and its neighbours. Closing tells the delegate
// appGridDidClose.
//
// Main thread only. The delegate is not retained; the screen keeps itself alive while it closes.

#include "marketing/gridui/QZAppsGridTableViewController.h"
#include "marketing/gridui/QZPageControl.h"

#include "shell/QZBaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/views/ScrollView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
class ImageView;
} // namespace platform

class QZAppsGridGroup;
class QZAppsGridViewController;

// What a grid screen (native or HTML) tells its presenter; the screen is handed over as itself.
class QZAppsGridViewControllerDelegate {
public:
    virtual ~QZAppsGridViewControllerDelegate() = default;
    virtual void appGridDidClose() {}
    // false: not implemented (the HTML grid then shows its own alert).
    virtual bool appGridDidFailToLoad(const std::shared_ptr<platform::ViewController>& grid) {
        (void)grid;
        return false;
    }
    virtual void appGridDidPreventLinkOpenWithUrl(const std::string& url,
                                                  const std::shared_ptr<platform::ViewController>& grid) {
        (void)url, (void)grid;
    }
};

class QZAppsGridViewController : public QZBaseViewController,
                                 public platform::ScrollViewDelegate,
                                 public QZPageControlDelegate,
                                 public QZAppsGridTableViewControllerDelegate {
public:
    static constexpr double kPageUpdateRetryDelay = 0.2;
    static constexpr double kTallPhoneShift = 44;
    static constexpr double kDimmingAlpha = 0.6;

    ~QZAppsGridViewController() override;

    // The grid holds more than one entry, hidden ones counted.
    static bool hasItemsToDisplay();
    // initWithParentViewController: the pages of the shared grid, the home page first; on a phone a
    // snapshot of the parent's view and the status bar hidden.
    static std::shared_ptr<QZAppsGridViewController>
    initWithParentViewController(const std::shared_ptr<platform::ViewController>& parent);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void initPageControl();
    void loadScrollViewWithPage(int page);
    std::shared_ptr<QZAppsGridGroup> appsGridGroupForPage(int page) const;
    // The programmatic page change: ignored while a finger moves the pages or they slow down.
    void changePageManualy(int page, bool animated);
    int getCurrentPage() const;
    void updatePageControls();
    // The page bookkeeping: the page shown event, the background and the page control.
    void updateControls(int page);
    void updateBackgroud(int backgroundIndex);

    // Page control.
    void buttonBack() override;
    void buttonForward() override;
    void buttonPage(int page) override;
    void performPageUpdate();
    void performPageUpdateWithDelay();

    // Scroll view.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;
    void handleScroll();

    // The close button: logs the close, then closes animated.
    void touchClose();
    void closeGridView() override;
    // Status bar back, close time stamped, the delegate told; completion runs once the screen is
    // gone (never for a second close).
    void closeGridViewAnimated(bool animated, std::function<void()> completion = {});
    // Drops every page but the current one and its neighbours.
    void didReceiveMemoryWarning() override;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<QZPageControl>& pageControl() const { return pageControl_; }
    const std::vector<std::shared_ptr<QZAppsGridTableViewController>>& viewControllers() const { return viewControllers_; }
    const std::shared_ptr<platform::Button>& btnClose() const { return btnClose_; }
    const std::shared_ptr<platform::ImageView>& background() const { return background_; }
    const std::shared_ptr<platform::Image>& parentBackground() const { return parentBackground_; }
    const std::shared_ptr<platform::ImageView>& snapshotView() const { return snapshotView_; }
    // The picture the background shows ("QZResources.bundle/images/..."), "" before the first.
    const std::string& backgroundName() const { return backgroundName_; }
    int backgroundIndex() const { return backgroundIndex_; }
    int startPage() const { return startPage_; }
    int numberOfPages() const { return numberOfPages_; }
    int desiredPage() const { return desiredPage_; }
    bool pageControlUsed() const { return pageControlUsed_; }
    bool isScrollingInProgress() const { return isScrollingInProgress_; }
    bool didAppear() const { return didAppear_; }
    std::shared_ptr<QZAppsGridViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZAppsGridViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string className() const override { return "QZAppsGridViewController"; }

private:
    bool isPhoneLandscape() const { return !isIpad_ && isBaseOrientationLandscape(); }

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<QZPageControl> pageControl_;
    std::vector<std::shared_ptr<QZAppsGridTableViewController>> viewControllers_;
    bool pageControlUsed_ = false;
    bool isScrollingInProgress_ = false;
    std::shared_ptr<platform::Button> btnClose_;
    int startPage_ = 0;
    int numberOfPages_ = 0;
    bool isIpad_ = false;
    double currTime_ = 0;
    bool statusBarHidden_ = false;
    bool didAppear_ = false;
    bool closing_ = false;
    std::weak_ptr<QZAppsGridViewControllerDelegate> delegate_;
    std::shared_ptr<platform::ImageView> background_;
    std::string backgroundName_;
    int backgroundIndex_ = -1;
    std::shared_ptr<platform::Image> parentBackground_;
    std::shared_ptr<platform::ImageView> snapshotView_;
    int desiredPage_ = 0;
    std::vector<std::shared_ptr<QZAppsGridGroup>> appsGridGroupsPreordered_;
    platform::NotificationCenter::Token memoryToken_{};
};

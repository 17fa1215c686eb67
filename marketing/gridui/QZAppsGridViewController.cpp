/*
 * Runs the native grid as a horizontally paged scroll view with one table controller per page, a
 * page control, a close button and a background that follows the current group. Groups are read
 * once at creation; page controllers are built on demand for a page and its neighbours, and
 * distant ones are dropped on a memory warning. Movement comes from two sides: a drag updates the
 * page control from the scroll offset, while the page control's buttons set a desired page and
 * scroll to it. Two flags, pageControlUsed_ and isScrollingInProgress_, keep these from disturbing
 * each other.
 */
#include "marketing/gridui/QZAppsGridViewController.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/detail/GridScreenSupport.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/foundation/QZUtils.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using marketing::detail::gridImagePath;
using marketing::detail::isPadIdiom;

namespace {

constexpr const char* kPageUpdateKey = "performPageUpdate";

// A null group and a group without an id both give an empty string, so neighbouring pages of that
// kind count as one group.
std::string groupId(const std::shared_ptr<QZAppsGridGroup>& group) {
    return group ? group->groupId().value_or("") : "";
}

} // namespace

QZAppsGridViewController::~QZAppsGridViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(memoryToken_);
}

bool QZAppsGridViewController::hasItemsToDisplay() {
    return QZAppsGrid::sharedAppsGrid()->getGridItems().size() > 1;
}

// Everything that does not need the view is prepared here, before presentation. The groups are
// copied into the screen, so page numbers keep their meaning while it is open.
std::shared_ptr<QZAppsGridViewController>
QZAppsGridViewController::initWithParentViewController(const std::shared_ptr<platform::ViewController>& parent) {
    auto screen = std::make_shared<QZAppsGridViewController>();
    screen->isIpad_ = isPadIdiom();
    screen->currTime_ = platform::Clock::shared().now();
    auto grid = QZAppsGrid::sharedAppsGrid();
    screen->numberOfPages_ = grid->getGroupCount();
    screen->startPage_ = grid->homeGroup();
    for (int page = 0; page < screen->numberOfPages_; ++page)
        screen->appsGridGroupsPreordered_.push_back(grid->appsGridGroupForPage(page));
    screen->desiredPage_ = screen->startPage_;

    // Only the phone layout uses a backdrop, so a tablet skips the snapshot. Without a parent the
    // picture stays empty.
    if (!screen->isIpad_ && parent)
        screen->parentBackground_ = QZUtils::getScreenshotOfView(*parent->view());

    screen->pageControl_ = QZPageControl::create(screen->numberOfPages_, screen->isBaseOrientationLandscape());
    screen->pageControl_->setDelegate(screen);
    screen->pageControl_->setEnableCirclePaging(true);
    screen->updateControls(screen->startPage_);

    auto& application = platform::Application::shared();
    // The bar's state is recorded before it is hidden; closing the screen relies on it to bring
    // back only a bar that was visible.
    screen->statusBarHidden_ = application.isStatusBarHidden();
    if (!screen->isIpad_ && !screen->statusBarHidden_)
        application.setStatusBarHidden(true);

    // The platform only posts the notice; it never calls the controllers' own hook.
    std::weak_ptr<QZAppsGridViewController> weak = screen;
    screen->memoryToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kApplicationDidReceiveMemoryWarningNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock())
                self->didReceiveMemoryWarning();
        });
    return screen;
}

void QZAppsGridViewController::loadView() {
    const auto screen = platform::Screen::mainScreen().bounds().size;
    platform::Size size = isIpad_ ? platform::Size{540, 620} : screen;
    // The screen size may be reported in portrait while the interface is in landscape: 320 by 480
    // is then turned into 480 by 320.
    if (isPhoneLandscape() && size.height > size.width)
        std::swap(size.width, size.height);
    auto root = platform::View::create({0, 0, size.width, size.height});
    root->setBackgroundColor(platform::Color::clear());
    setView(root);
}

void QZAppsGridViewController::viewDidLoad() {
    auto root = view();
    const auto bounds = root->bounds();
    if (!isIpad_) {
        // The dimming lies on the snapshot, so that the tall phone's shift leaves both in place.
        snapshotView_ = platform::ImageView::create(bounds);
        snapshotView_->setImage(parentBackground_);
        auto dim = platform::View::create({0, 0, bounds.size.width, bounds.size.height});
        dim->setBackgroundColor(platform::Color::black());
        dim->setAlpha(kDimmingAlpha);
        snapshotView_->addSubview(dim);
        root->addSubview(snapshotView_);
    }
    // updateControls may already have created the background during initialization, because
    // choosing a page also chooses its picture. That view is reused here.
    if (!background_)
        background_ = platform::ImageView::create();
    root->addSubview(background_);

    platform::Rect scrollFrame{19, 34, 282, 344};
    platform::Point controlOrigin{20, 383}, closeOrigin{270, 12};
    if (isIpad_) {
        scrollFrame = {0, 0, 540, 620};
        controlOrigin = {0, 490};
    } else if (isPhoneLandscape()) {
        scrollFrame = {38, 22, 402, 260};
        controlOrigin = {0, 234};
        closeOrigin = {410, 4};
    }
    scrollView_ = platform::ScrollView::create(scrollFrame);
    scrollView_->setBackgroundColor(platform::Color::clear());
    root->addSubview(scrollView_);

    auto closeImage = imageNamed(gridImagePath(isIpad_ ? "ipad-close.png" : "close.png"));
    const auto closeSize = closeImage ? closeImage->size() : platform::Size{40, 40};
    // The button sits flush with the sheet's right edge, whatever its picture's width: the
    // 40-point fallback gives x = 540 - 40 = 500.
    if (isIpad_)
        closeOrigin = {540 - closeSize.width, 0};
    btnClose_ = platform::Button::create(platform::ButtonType::custom,
                                         {closeOrigin.x, closeOrigin.y, closeSize.width, closeSize.height});
    btnClose_->setImage(closeImage, platform::ControlState::normal);
    // Stays hidden until viewDidAppear, so the screen cannot be closed by a tap while it is still
    // being presented.
    btnClose_->setHidden(true);
    std::weak_ptr<QZAppsGridViewController> weak = sharedAs<QZAppsGridViewController>();
    btnClose_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->touchClose();
    });
    root->addSubview(btnClose_);

    auto controlFrame = pageControl_->frame();
    pageControl_->setFrame({controlOrigin.x, controlOrigin.y, controlFrame.size.width, controlFrame.size.height});
    // Needs scrollView_ and its frame, which give the page width. The updateControls call that
    // follows returns at once if the start page is already current, so the page is not reported as
    // shown twice.
    initPageControl();
    updateControls(startPage_);

    const auto screen = platform::Screen::mainScreen().bounds().size;
    // Moves the finished layout on a phone whose longer side is 568 points. It must run after
    // initPageControl, which adds the page control to the root; a view added later would miss the
    // shift. Pages are inside the scroll view and move along with it.
    if (!isIpad_ && std::max(screen.width, screen.height) == 568) {
        for (const auto& subview : root->subviews()) {
            if (subview == snapshotView_)
                continue;
            auto frame = subview->frame();
            if (isPhoneLandscape())
                frame.origin.x += kTallPhoneShift;
            else
                frame.origin.y += kTallPhoneShift;
            subview->setFrame(frame);
        }
    }
}

void QZAppsGridViewController::initPageControl() {
    // A negative count is raised to zero before the cast, which would otherwise turn it into an
    // enormous size. The slots start empty and loadScrollViewWithPage fills them.
    viewControllers_.assign(static_cast<std::size_t>(std::max(0, numberOfPages_)), nullptr);
    const auto size = scrollView_->frame().size;
    scrollView_->setPagingEnabled(true);
    scrollView_->setContentSize({size.width * numberOfPages_, size.height});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(sharedAs<QZAppsGridViewController>());
    view()->addSubview(pageControl_);
    loadScrollViewWithPage(startPage_ - 1);
    loadScrollViewWithPage(startPage_);
    loadScrollViewWithPage(startPage_ + 1);
}

void QZAppsGridViewController::viewWillAppear(bool animated) {
    QZBaseViewController::viewWillAppear(animated);
    desiredPage_ = startPage_;
    // Jumps to the start page without animation. The jump may raise isScrollingInProgress_, which
    // is normally lowered by a scroll callback, so the next line lowers it by hand; left raised,
    // it would keep the buttons' page changes waiting.
    changePageManualy(startPage_, false);
    isScrollingInProgress_ = false;
}

void QZAppsGridViewController::viewDidAppear(bool animated) {
    QZBaseViewController::viewDidAppear(animated);
    didAppear_ = true;
    view()->setMultipleTouchEnabled(false);
    btnClose_->setHidden(false);
}

// Safe to call repeatedly and with neighbours that do not exist: page -1 or numberOfPages_ is
// ignored, an existing controller is reused, and a view already in place is not added again. A
// slot emptied by a memory warning is simply rebuilt.
void QZAppsGridViewController::loadScrollViewWithPage(int page) {
    if (page < 0 || page >= numberOfPages_ || !scrollView_)
        return;
    auto& slot = viewControllers_[static_cast<std::size_t>(page)];
    if (!slot)
        slot = QZAppsGridTableViewController::create(page, appsGridGroupForPage(page));
    slot->setDelegate(sharedAs<QZAppsGridViewController>());
    auto pageView = slot->view();
    if (!pageView->superview()) {
        const auto size = scrollView_->frame().size;
        // Pages lie side by side, so with a width of 282 page 2 starts at x = 564.
        pageView->setFrame({size.width * page, 0, size.width, size.height});
        scrollView_->addSubview(pageView);
    }
}

std::shared_ptr<QZAppsGridGroup> QZAppsGridViewController::appsGridGroupForPage(int page) const {
    if (page < 0 || page >= static_cast<int>(appsGridGroupsPreordered_.size()))
        return nullptr;
    return appsGridGroupsPreordered_[static_cast<std::size_t>(page)];
}

// Scrolls to a page on the program's behalf. It gives way to the user: while a finger or its
// momentum moves the scroll view, the request is dropped.
void QZAppsGridViewController::changePageManualy(int page, bool animated) {
    if (!scrollView_ || scrollView_->isDragging() || scrollView_->isDecelerating() || scrollView_->isTracking())
        return;
    if (page < 0 || page >= numberOfPages_)
        return;
    // Compared before updateControls, which makes the page current and would hide the difference.
    if (page != pageControl_->currentPage())
        isScrollingInProgress_ = true;
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
    updateControls(page);
    const auto size = scrollView_->frame().size;
    scrollView_->scrollRectToVisible({size.width * page, 0, size.width, size.height}, animated);
    // From here handleScroll ignores offset changes. Otherwise an animated move from page 0 to
    // page 4 would select pages 1, 2 and 3 on the way and report each as shown. The next drag
    // clears it.
    pageControlUsed_ = true;
}

int QZAppsGridViewController::getCurrentPage() const {
    if (!scrollView_)
        return pageControl_->currentPage();
    const double width = scrollView_->frame().size.width;
    if (width <= 0)
        return 0;
    // The page changes at the halfway point. With a width of 282, offset 140 gives floor(-0.004) +
    // 1 = 0 and offset 141 gives floor(0) + 1 = 1. Overscrolling past half a page can give -1 or
    // numberOfPages_, which the callers' range checks discard.
    return static_cast<int>(std::floor((scrollView_->contentOffset().x - width / 2) / width)) + 1;
}

void QZAppsGridViewController::updatePageControls() {
    const int page = getCurrentPage();
    if (page == pageControl_->currentPage())
        return;
    updateControls(page);
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
}

// The one place where the current page changes, with its background and group range. The early
// return for an unchanged page means didShowPage is told of a page only when it becomes current.
void QZAppsGridViewController::updateControls(int page) {
    if (page == pageControl_->currentPage() || page < 0 || page >= numberOfPages_)
        return;
    QZAppsGrid::sharedAppsGrid()->didShowPage(page);
    int index = 0, first = page, last = page;
    if (!appsGridGroupsPreordered_.empty()) {
        const std::string id = groupId(appsGridGroupForPage(page));
        // Counts group changes up to the first page with the same id. For groups A, A, B, C, page
        // 2 gives index 1, first 2 and last 2, while page 1 gives index 0, first 0 and last 1.
        // Pages of one group have to be adjacent, since the search stops at the first match.
        for (int p = 0; p < numberOfPages_; ++p) {
            if (p > 0 && groupId(appsGridGroupForPage(p)) != groupId(appsGridGroupForPage(p - 1)))
                ++index;
            if (groupId(appsGridGroupForPage(p)) == id) {
                first = p;
                break;
            }
        }
        last = first;
        while (last + 1 < numberOfPages_ && groupId(appsGridGroupForPage(last + 1)) == id)
            ++last;
    }
    updateBackgroud(index);
    pageControl_->setGroupStart(first);
    pageControl_->setGroupEnd(last);
    pageControl_->setPageNumber(page);
}

void QZAppsGridViewController::updateBackgroud(int backgroundIndex) {
    // The first group gets the default picture and later ones alternate: index 1 blue, 2 red, 3
    // blue.
    const char* colour = backgroundIndex == 0 ? "default" : backgroundIndex % 2 == 1 ? "blue" : "red";
    std::string name;
    if (isIpad_)
        name = std::string("ipad-grid-bg-") + colour + ".jpg";
    else if (platform::isLandscape(platform::Application::shared().statusBarOrientation()))
        name = std::string("grid-bg-") + colour + "-landscape.png";
    else
        name = std::string("grid-bg-") + colour + ".png";
    backgroundIndex_ = backgroundIndex;
    // Pages of one group share a picture, so moving between them does not load it again.
    if (gridImagePath(name) == backgroundName_ && background_)
        return;
    backgroundName_ = gridImagePath(name);
    auto picture = imageNamed(backgroundName_);
    if (!background_) {
        background_ = platform::ImageView::create();
        const auto size = picture ? picture->size() : platform::Size{};
        background_->setFrame({0, 0, size.width, size.height});
    }
    background_->setImage(picture);
}

// Steps from the desired page, not the visible one, so quick taps add up while a scroll is still
// running. With five pages, going back from page 0 leads to page 4.
void QZAppsGridViewController::buttonBack() {
    desiredPage_ = desiredPage_ <= 0 ? numberOfPages_ - 1 : desiredPage_ - 1;
    performPageUpdate();
}

void QZAppsGridViewController::buttonForward() {
    desiredPage_ = desiredPage_ >= numberOfPages_ - 1 ? 0 : desiredPage_ + 1;
    performPageUpdate();
}

// The number is not checked here; changePageManualy ignores one that is out of range.
void QZAppsGridViewController::buttonPage(int page) {
    desiredPage_ = page;
    performPageUpdate();
}

// Moves to the desired page once no programmed scroll is running. Two forward taps on page 1 start
// a scroll to 2 and set the target to 3; the second move waits and retries until the first has
// ended.
void QZAppsGridViewController::performPageUpdate() {
    if (isScrollingInProgress_) {
        performPageUpdateWithDelay();
        return;
    }
    if (pageControl_->currentPage() != desiredPage_)
        changePageManualy(desiredPage_, true);
}

void QZAppsGridViewController::performPageUpdateWithDelay() {
    auto& loop = platform::RunLoop::main();
    // Drops the retry still pending under the same key, so a burst of taps leaves one deferred
    // call, which reads desiredPage_ when it fires.
    loop.cancelPreviousPerformRequests(this, kPageUpdateKey);
    std::weak_ptr<QZAppsGridViewController> weak = sharedAs<QZAppsGridViewController>();
    loop.performAfterDelay(shared_from_this(), kPageUpdateRetryDelay, [weak] {
        if (auto self = weak.lock())
            self->performPageUpdate();
    }, kPageUpdateKey);
}

void QZAppsGridViewController::scrollViewDidScroll(platform::ScrollView&) { handleScroll(); }

void QZAppsGridViewController::handleScroll() {
    if (!pageControlUsed_)
        updatePageControls();
}

// The user takes over: offsets drive the page control again, and a programmed scroll that was
// interrupted no longer holds back the buttons.
void QZAppsGridViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    pageControlUsed_ = false;
    isScrollingInProgress_ = false;
}

void QZAppsGridViewController::scrollViewDidEndDragging(platform::ScrollView&, bool) {
    // Drops any target the buttons had set, so the next step counts from the page the user has
    // reached.
    desiredPage_ = pageControl_->currentPage();
}

void QZAppsGridViewController::scrollViewDidEndDecelerating(platform::ScrollView&) {
    pageControlUsed_ = false;
    isScrollingInProgress_ = false;
    desiredPage_ = pageControl_->currentPage();
}

void QZAppsGridViewController::scrollViewDidEndScrollingAnimation(platform::ScrollView&) {
    isScrollingInProgress_ = false;
    // Called directly rather than through handleScroll, which is still muted after a programmed
    // scroll, to match the page control to where the scroll view came to rest.
    updatePageControls();
}

// Only the close button reports didCloseGridView; a close requested through closeGridView skips
// that report.
void QZAppsGridViewController::touchClose() {
    QZAppsGrid::sharedAppsGrid()->didCloseGridView();
    closeGridView();
}

void QZAppsGridViewController::closeGridView() { closeGridViewAnimated(true); }

// The first call wins: later ones return at once and their completion is not run.
void QZAppsGridViewController::closeGridViewAnimated(bool animated, std::function<void()> completion) {
    if (closing_)
        return;
    closing_ = true;
    // Dismissal may release the last outside reference to this screen, and the delegate is still
    // read and told afterwards.
    auto keepAlive = sharedAs<QZAppsGridViewController>();
    if (!statusBarHidden_)
        platform::Application::shared().setStatusBarHidden(false);
    dismissViewControllerAnimated(animated, std::move(completion));
    QZAppsGrid::resetGridShownTime();
    if (auto d = delegate())
        d->appGridDidClose();
}

void QZAppsGridViewController::didReceiveMemoryWarning() {
    // Keeps the current page and its direct neighbours. On page 2 of five, pages 0 and 4 are
    // released and 1 to 3 stay, so a swipe either way still finds its page ready.
    const int current = pageControl_->currentPage();
    for (int page = 0; page < static_cast<int>(viewControllers_.size()); ++page) {
        if (std::abs(page - current) <= 1)
            continue;
        auto& slot = viewControllers_[static_cast<std::size_t>(page)];
        if (!slot)
            continue;
        // Asking for view() would build a view that was never loaded, so that is checked first.
        // The view has to leave the scroll view, which would otherwise keep it alive after its
        // controller is gone.
        if (slot->isViewLoaded())
            slot->view()->removeFromSuperview();
        slot = nullptr;
    }
}

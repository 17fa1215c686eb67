/*
 * Runs the gallery: a paged scroll view that holds the current puzzle page and its two neighbours,
 * with close, share and page buttons around it. The page counter keeps the current page number,
 * and scrolling is what normally moves it: a page change scrolls, the scroll callback finds the
 * new page, loads its neighbours and updates the buttons. On the first appearance new parts may be
 * revealed, and the controls stay hidden until that animation ends. Closing goes through
 * touchClose, which may first give way to the rate prompt.
 */
#include "minigames/puzzles/QZPuzzleGalleryViewController.h"

#include "marketing/rate/QZRateApp.h"
#include "minigames/QZPuzzleData.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZPuzzleGalleryButton.h"
#include "minigames/puzzles/QZPuzzleGameViewController.h"
#include "minigames/puzzles/QZPuzzleUnlockHelper.h"
#include "minigames/puzzles/QZPuzzleUnlockPopup.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZBiggerButton.h"
#include "shell/overlays/QZVideoInstructionsControl.h"
#include "shell/VessioAppDelegate.h"

#include "platform/audio/SoundEffects.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

#include <bit>
#include <cmath>

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

std::shared_ptr<VessioAppDelegate> app() {
    return VessioAppDelegate::getDelegate();
}

bool isSignOnStart() {
    auto delegate = app();
    return delegate && delegate->isSingleSignOnStart();
}

// Hides and disables together, so a hidden button cannot act. Null is accepted because some of the
// buttons may not exist.
void setShown(const std::shared_ptr<platform::Button>& button, bool shown) {
    if (!button)
        return;
    button->setHidden(!shown);
    button->setEnabled(shown);
}

} // namespace

std::shared_ptr<QZPuzzleGalleryViewController> QZPuzzleGalleryViewController::create() {
    auto gallery = std::make_shared<QZPuzzleGalleryViewController>();
    std::weak_ptr<QZPuzzleGalleryViewController> weak = gallery;
    // The notification center keeps this block, so the block holds the gallery weakly. With a
    // strong reference the destructor, which removes the observer, would not run.
    gallery->becameActiveToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kApplicationDidBecomeActiveNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock())
                self->processNotificationBecameActive();
        });
    return gallery;
}

QZPuzzleGalleryViewController::~QZPuzzleGalleryViewController() {
    if (becameActiveToken_)
        platform::NotificationCenter::defaultCenter().removeObserver(becameActiveToken_);
}

std::shared_ptr<QZPuzzleGalleryViewController> QZPuzzleGalleryViewController::self() {
    return std::static_pointer_cast<QZPuzzleGalleryViewController>(shared_from_this());
}

// Three layouts: tablet, phones 568 points high, and the other phones. The two phone layouts
// differ in their first two values alone.
QZPuzzleGalleryViewController::Layout QZPuzzleGalleryViewController::layout() {
    if (isTablet())
        return {78, 856, 94, 106, 25, 12};
    if (platform::DeviceProfile::current().screenSize().height == 568)
        return {82, 420, 50, 50, 10, 0};
    return {40, 400, 50, 50, 10, 0};
}

// ---- loading and appearing

void QZPuzzleGalleryViewController::initPuzzleViews() {
    // One empty slot per page. Pages are built when they come near the current one, and running
    // this again forgets the built ones so that they are made afresh.
    puzzleViews_.assign(numberOfPages_, nullptr);
}

void QZPuzzleGalleryViewController::viewDidLoad() {
    QZViewController::viewDidLoad();
    platform::SoundEffects::shared();
    const Layout device = layout();
    auto root = view();
    const double width = root->bounds().size.width;
    const double height = root->bounds().size.height;
    std::weak_ptr<QZPuzzleGalleryViewController> weak = self();

    // Comes first because the content width, the page slots and the page counter below are sized
    // by it. With no manager the count is 0, and the paging methods return early.
    numberOfPages_ = puzzleManager_ ? puzzleManager_->availablePuzzlesCount() : 0;

    backgroundView_ = platform::ImageView::createWithImage(backgroundImage_);
    if (!backgroundImage_)
        backgroundView_->setFrame(root->bounds());
    root->addSubview(backgroundView_);

    scrollView_ = platform::ScrollView::create(platform::Rect::make(0, device.scrollTop, width, device.scrollHeight));
    scrollView_->setPagingEnabled(true);
    // One screen width per page: five pages on a 320-point screen make 1600.
    scrollView_->setContentSize({width * numberOfPages_, device.scrollHeight});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(self()));
    root->addSubview(scrollView_);

    initPuzzleViews();

    auto closeImage = imageNamed(isTablet() ? "ButtonCloseIpad.png" : "QZResources.bundle/images/close.png");
    const platform::Size closeSize = closeImage ? closeImage->size() : platform::Size{44, 44};
    // Placed against the right edge and level with the top of the background, so the background
    // view must have its frame by now.
    btnClose_ = QZBiggerButton::create(platform::Rect::make(std::trunc(width - closeSize.width),
                                                            std::trunc(backgroundView_->frame().minY()),
                                                            std::trunc(closeSize.width), std::trunc(closeSize.height)));
    btnClose_->setImage(closeImage, platform::ControlState::normal);
    btnClose_->setExclusiveTouch(true);
    btnClose_->setTouchZoneAllOffsets(device.closeWidening);
    btnClose_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto gallery = weak.lock())
            gallery->touchClose();
    });
    root->addSubview(btnClose_);

    auto delegate = app();
    // In child mode the share button is not made at all, which is why later code tests btnShare_
    // for null.
    if (!(delegate && delegate->isChildModeActive())) {
        auto shareImage = universalImageNamed("puzzle_share_button.png");
        const platform::Size shareSize = shareImage ? shareImage->size() : platform::Size{60, 60};
        btnShare_ = platform::Button::create(platform::ButtonType::custom,
                                             platform::Rect::make(device.shareX, 0, shareSize.width, shareSize.height));
        btnShare_->setBackgroundImage(shareImage, platform::ControlState::normal);
        btnShare_->setHidden(true);
        btnShare_->setExclusiveTouch(true);
        btnShare_->addAction(platform::ControlEvent::touchDown, [weak] {
            if (auto gallery = weak.lock())
                gallery->touchShare();
        });
        root->addSubview(btnShare_);
    }

    pageCounter_ = QZWardrobePageControl::initWithFrame(
        platform::Rect::make(0, height - device.pageControlDistance, width, device.pageControlHeight),
        static_cast<int>(numberOfPages_), std::weak_ptr<QZWardrobePageControlDelegate>(self()));
    pageCounter_->setEnableCirclePaging(true);
    root->addSubview(pageCounter_);

    // A sign-on start leads straight to the share screen in viewDidAppear, so the reveal is
    // dropped before the starting page is chosen.
    if (isSignOnStart())
        revealOnFirstAppear_ = false;

    auto data = puzzleManager_ ? puzzleManager_->data() : nullptr;
    const unsigned unlocked = data ? data->unlockedPuzzles() : 0;
    if (numberOfPages_ == 0)
        return;
    if (revealOnFirstAppear_) {
        // Pages before this number are complete, so it is the page in progress. With 5 pages and
        // all 5 unlocked it would point past the end, and the limit gives 4.
        const unsigned page = std::min(unlocked, numberOfPages_ - 1);
        changePageManually(page, false);
        // The counter already stands at 0, so the scroll callback sees no change of page and would
        // leave the buttons as they are. For other pages that callback does the update.
        if (page == 0)
            updateViewForPage(0);
        // Nothing can be pressed until the reveal has ended (or, with nothing to reveal, the
        // first appearance gives the buttons back).
        setControlsShown(false);
        // The hiding follows the page change because updateViewForPage, run by the scroll callback
        // or directly, shows the controls again.
        updateUnlockButton(true);
        return;
    }
    // Returns to the last page seen if it is complete, and otherwise to the newest complete one.
    // With 3 unlocked, a last page of 1 opens page 1, while a last page of 3 opens page 2. With
    // none unlocked it is page 0.
    const unsigned seen = data ? data->lastPageSeen() : 0;
    unsigned page = 0;
    if (seen < unlocked)
        page = seen;
    else if (unlocked > 1)
        page = unlocked - 1;
    page = std::min(page, numberOfPages_ - 1);
    changePageManually(page, false);
    if (page == 0)
        updateViewForPage(0);
}

void QZPuzzleGalleryViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    // The view appears again after a game or another screen is dismissed; the work below belongs
    // to the first time alone.
    if (didAppear_)
        return;
    didAppear_ = true;
    auto data = puzzleManager_ ? puzzleManager_->data() : nullptr;
    // Copied before it is cleared, since the sign-on test in between may leave the method.
    const bool reveal = revealOnFirstAppear_;
    revealOnFirstAppear_ = false;
    if (isSignOnStart()) {
        openSharing();
        return;
    }
    if (!reveal)
        return;
    if (data && puzzleManager_ && data->unlockedPuzzles() < puzzleManager_->availablePuzzlesCount()) {
        revealedOnAppear_ = puzzleManager_->revealPuzzlePartsRandomly();
        const unsigned mask = data->revealedPuzzleParts();
        // The mask is read after the new parts were added. A mask of 0 at this point is taken as a
        // picture just completed, so it is replaced by all bits and the page plays the complete
        // reveal.
        revealCurrentPuzzleForParts(mask == 0 ? 0xFFFFFFFFu : mask);
        return;
    }
    // No picture left in progress: the buttons hidden at load come back.
    updateViewForPage(currentPage());
}

// ---- pages

unsigned QZPuzzleGalleryViewController::neighbour(unsigned page, int offset) const {
    // Pages form a ring. With 5 pages, offset -1 from page 0 gives (0 + 5 - 1) % 5 = 4, and offset
    // 2 from page 4 gives 1. The offset is reduced below n first, so the unsigned subtraction
    // cannot wrap.
    if (numberOfPages_ == 0)
        return 0;
    const unsigned n = numberOfPages_;
    const unsigned k = static_cast<unsigned>(std::abs(offset)) % n;
    return offset >= 0 ? (page % n + k) % n : (page % n + n - k) % n;
}

// The counter is the one record of the current page; before it exists the answer is 0.
unsigned QZPuzzleGalleryViewController::currentPage() const {
    return pageCounter_ ? static_cast<unsigned>(pageCounter_->currentPage()) : 0;
}

std::shared_ptr<QZPuzzleGalleryPuzzleView> QZPuzzleGalleryViewController::puzzleView(unsigned page) const {
    return page < puzzleViews_.size() ? puzzleViews_[page] : nullptr;
}

std::vector<unsigned> QZPuzzleGalleryViewController::loadedPages() const {
    std::vector<unsigned> pages;
    for (unsigned i = 0; i < puzzleViews_.size(); ++i)
        if (puzzleViews_[i])
            pages.push_back(i);
    return pages;
}

// Loads the page and both neighbours, then frees the pages two steps away. At page 0 of 5 that
// keeps 0, 4 and 1 and frees 2 and 3. With 3 pages, page 2 is also the neighbour at -1 and stays.
// With 4, both steps lead to page 2, which is freed once.
void QZPuzzleGalleryViewController::loadPagesForPage(unsigned page) {
    if (numberOfPages_ == 0)
        return;
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(neighbour(page, -1));
    loadScrollViewWithPage(neighbour(page, 1));
    const unsigned current = page % numberOfPages_;
    for (const unsigned drop : {neighbour(page, 2), neighbour(page, -2)}) {
        // With fewer than five pages a page two away is also one of the three kept.
        if (drop == current || drop == neighbour(page, -1) || drop == neighbour(page, 1))
            continue;
        // A reference, so that the reset empties the slot in the vector and not a copy.
        if (auto& slot = puzzleViews_[drop]) {
            slot->removeFromSuperview();
            slot.reset();
        }
    }
}

// Makes the page if its slot is empty and places it if it is not on the scroll view. A page that
// already exists is left as it is, so its parts are not read again here.
void QZPuzzleGalleryViewController::loadScrollViewWithPage(unsigned page) {
    if (numberOfPages_ == 0 || !scrollView_)
        return;
    page %= numberOfPages_;
    auto& slot = puzzleViews_[page];
    const double w = scrollView_->bounds().size.width;
    const double h = scrollView_->bounds().size.height;
    if (!slot) {
        auto data = puzzleManager_ ? puzzleManager_->data() : nullptr;
        const unsigned unlocked = data ? data->unlockedPuzzles() : 0;
        // Pages below the unlocked count are complete, the page equal to it shows the parts
        // revealed so far, and later pages stay empty. With 2 unlocked, pages 0 and 1 are whole
        // and page 2 is in progress.
        QZPuzzleManager::PartArray parts{};
        if (page < unlocked)
            parts.fill(true);
        else if (page == unlocked && data)
            parts = QZPuzzleManager::partsNumberToArray(data->revealedPuzzleParts());
        // A page without a path gets an empty string, and the page view then lays itself out
        // without a picture.
        slot = QZPuzzleGalleryPuzzleView::initWithFrame(platform::Rect::make(0, 0, w, h),
                                                        puzzleManager_->getPuzzlePath(page).value_or(""), parts,
                                                        getCaptionForPage(page));
        slot->setDelegate(std::weak_ptr<QZPuzzleGalleryPuzzleViewDelegate>(self()));
    }
    if (!slot->superview()) {
        // Page 2 on a 320-point screen begins at x = 640. The scroll view was given the root
        // view's width, so this agrees with the position changePageManually scrolls to.
        slot->setFrame(platform::Rect::make(view()->bounds().size.width * page, 0, w, h));
        scrollView_->addSubview(slot);
    }
}

// Brings the counter and buttons in line with a page. The page should be loaded before this call,
// since a page without a view counts as not unlocked and its share button stays hidden.
void QZPuzzleGalleryViewController::updateViewForPage(unsigned page) {
    if (pageCounter_)
        pageCounter_->setPageNumber(static_cast<int>(page));
    setControlsShown(true);
    if (btnShare_) {
        auto pageView = puzzleView(page);
        btnShare_->setHidden(!(pageView && pageView->unlocked()));
    }
    updateUnlockButton(false);
}

// Showing does not bring back the share button, because that depends on the page;
// updateViewForPage decides it right after this call. Hiding does include it.
void QZPuzzleGalleryViewController::setControlsShown(bool shown) {
    setShown(btnClose_, shown);
    if (pageCounter_) {
        setShown(pageCounter_->btnBack(), shown);
        setShown(pageCounter_->btnForward(), shown);
    }
    if (!shown && btnShare_)
        btnShare_->setHidden(true);
}

// Goes through the loaded pages and not just the current one, so a neighbour is already right when
// it scrolls into view. Without a helper both buttons stay hidden.
void QZPuzzleGalleryViewController::updateUnlockButton(bool hideAll) {
    for (unsigned i = 0; i < puzzleViews_.size(); ++i) {
        const auto& page = puzzleViews_[i];
        if (!page)
            continue;
        page->btnUnlock()->setHidden(hideAll || !unlockHelper_ || !unlockHelper_->canShowUnlockButtonOnPuzzle(i));
        page->btnUnlockAll()->setHidden(hideAll || !unlockHelper_ || !unlockHelper_->canShowUnlockAllButtonOnPuzzle(i));
    }
}

// Loads the pages around the target and scrolls there. It leaves the counter alone, since
// scrollViewDidScroll moves that on the way. While the user is scrolling the request is dropped.
void QZPuzzleGalleryViewController::changePageManually(unsigned page, bool animated) {
    if (!scrollView_ || numberOfPages_ == 0)
        return;
    if (scrollView_->isDragging() || scrollView_->isDecelerating() || scrollView_->isTracking())
        return;
    const unsigned p = page % numberOfPages_;
    loadPagesForPage(p);
    const double w = scrollView_->bounds().size.width;
    const double h = scrollView_->bounds().size.height;
    scrollView_->scrollRectToVisible(platform::Rect::make(w * p, 0, w, h), animated);
}

void QZPuzzleGalleryViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    const double w = scrollView.bounds().size.width;
    if (w <= 0 || numberOfPages_ == 0)
        return;
    const long long n = numberOfPages_;
    // Finds the page nearest to the middle of the screen. With w = 320, an offset of 500 gives
    // floor(340 / 320) + 1 = 2, and an offset of 100 gives floor(-60 / 320) + 1 = 0.
    const long long raw = static_cast<long long>(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    // Pulling far past the first page makes raw -1, and the remainder of a negative number is not
    // positive in C++. Adding n first turns -1 into the last page.
    const unsigned page = static_cast<unsigned>(((raw % n) + n) % n);
    // This runs many times during one scroll, and the work below is needed just when the nearest
    // page changes.
    if (page == currentPage())
        return;
    loadPagesForPage(page);
    updateViewForPage(page);
}

void QZPuzzleGalleryViewController::scrollViewDidEndDecelerating(platform::ScrollView&) {
    // Ends the lock that keeps the paging, close, PLAY and unlock actions from running during a
    // scroll.
    isScrollingInProgress_ = false;
}

void QZPuzzleGalleryViewController::scrollViewDidEndScrollingAnimation(platform::ScrollView&) {
    isScrollingInProgress_ = false;
}

bool QZPuzzleGalleryViewController::buttonBack() {
    if (isScrollingInProgress_ || !scrollView_ || scrollView_->isDragging() || scrollView_->isDecelerating() ||
        scrollView_->isTracking())
        return true;
    const unsigned page = currentPage();
    // From page 0 the step leads round to the last page, and that jump is made without animation.
    // The lock is then not set either, because it is cleared by the end of a scroll animation.
    const bool animated = page != 0;
    isScrollingInProgress_ = animated;
    changePageManually(neighbour(page, -1), animated);
    return true;
}

// Mirror of buttonBack: the step from the last page to page 0 is the one made without animation
// and without the lock.
bool QZPuzzleGalleryViewController::buttonForward() {
    if (isScrollingInProgress_ || !scrollView_ || scrollView_->isDragging() || scrollView_->isDecelerating() ||
        scrollView_->isTracking())
        return true;
    const unsigned page = currentPage();
    const bool animated = numberOfPages_ > 0 && page != numberOfPages_ - 1;
    isScrollingInProgress_ = animated;
    changePageManually(neighbour(page, 1), animated);
    return true;
}

// Scrolls to the counter's page again, which lines the view up if it was left between two pages.
void QZPuzzleGalleryViewController::processNotificationBecameActive() {
    if (isViewLoaded())
        changePageManually(currentPage(), true);
}

// ---- reveal

void QZPuzzleGalleryViewController::runRevealBlock(const RevealBlock& block, bool completed) {
    // Passes the gallery itself to the block, so the block need not capture it. An unset block is
    // skipped.
    if (block)
        block(self(), completed);
}

// Takes the controls away, starts the page's animation and gives them back in its completion. The
// block before the reveal runs once the animation has been started, since it needs the answer of
// fadeIn, and the block after it runs from the completion.
void QZPuzzleGalleryViewController::revealCurrentPuzzleForParts(unsigned mask) {
    setControlsShown(false);
    updateUnlockButton(true);
    auto page = puzzleView(currentPage());
    // With no page to animate there would be no completion, so the controls return here. Neither
    // reveal block runs in this case.
    if (!page) {
        updateViewForPage(currentPage());
        return;
    }
    std::weak_ptr<QZPuzzleGalleryViewController> weak = self();
    const bool completed = page->fadeIn(QZPuzzleManager::partsNumberToArray(mask), [weak](bool unlocked) {
        auto gallery = weak.lock();
        if (!gallery)
            return;
        gallery->updateViewForPage(gallery->currentPage());
        // A block copied first: it may clear the gallery's blocks.
        auto after = gallery->afterReveal_;
        gallery->runRevealBlock(after, unlocked);
    });
    // Copied for the same reason as the later block: running it may clear the member.
    auto before = beforeReveal_;
    runRevealBlock(before, completed);
}

// ---- closing and the rate prompt

unsigned QZPuzzleGalleryViewController::getRevealedParts() const {
    auto data = puzzleManager_ ? puzzleManager_->data() : nullptr;
    if (!data)
        return 0;
    // Counts the parts of the finished pictures plus the bits set for the one in progress. At nine
    // parts per picture, 3 finished and two bits set make 29. The mask keeps the nine low bits,
    // one for each part.
    return data->unlockedPuzzles() * QZPuzzleManager::kPartsPerPuzzle +
           static_cast<unsigned>(std::popcount(data->revealedPuzzleParts() & 0x1FFu));
}

// Returns true when the prompt was opened, and closing then has to wait for it. The stored value
// is the number of parts at the last prompt and selects the next threshold. A count that jumps
// over both thresholds before the first prompt uses up both.
bool QZPuzzleGalleryViewController::rateApp() {
    if (QZRateApp::hasUserRatedApplication())
        return false;
    auto& defaults = platform::UserDefaults::standard();
    const std::int64_t stored = defaults.integerForKey(kRatePuzzleKey);
    // Read as the unsigned count it was written from.
    const unsigned s = static_cast<unsigned>(stored);
    const unsigned r = getRevealedParts();
    const unsigned threshold = s < kFirstRateThreshold    ? kFirstRateThreshold
                               : s < kSecondRateThreshold ? kSecondRateThreshold
                                                          : kNeverThreshold;
    if (r < threshold || r <= s)
        return false;
    // Stored before the dialog opens. When the dialog ends, touchClose asks here again, finds r no
    // longer above the stored count, and so goes on to close.
    defaults.setInteger(kRatePuzzleKey, r);
    QZRateApp::sharedRateApp()->showUserApplicationRateDialog(std::weak_ptr<QZRateAppDelegate>(self()));
    return true;
}

// Resumes the closing that the prompt had interrupted, after letting go of the dialog's delegate.
void QZPuzzleGalleryViewController::userFinishedRatingApp() {
    QZRateApp::sharedRateApp()->setDelegate({});
    touchClose();
}

void QZPuzzleGalleryViewController::saveLastPageSeen() {
    auto data = puzzleManager_ ? puzzleManager_->data() : nullptr;
    // Skips the write when the page is the one already saved.
    if (!data || data->lastPageSeen() == currentPage())
        return;
    data->setLastPageSeen(currentPage());
    data->saveData();
}

// The one way out of the gallery, also used after the rate prompt and after a game. During a page
// animation it does nothing. If the prompt opens, it returns with everything intact and is called
// again later.
void QZPuzzleGalleryViewController::touchClose() {
    if (isScrollingInProgress_)
        return;
    if (rateApp())
        return;
    auto sounds = platform::SoundEffects::shared();
    sounds->stopAll();
    sounds->shutDown();
    saveLastPageSeen();
    // Kept alive to the end of this event: the close block usually lets go of the gallery.
    auto keep = self();
    platform::RunLoop::main().post([keep] {});
    // Moved out of the member first, so the block stays whole while it runs even if it changes or
    // clears onClose_.
    if (auto block = std::move(onClose_))
        block();
    onClose_ = nullptr;
    // Dropping the blocks also releases whatever they had captured.
    beforeReveal_ = nullptr;
    afterReveal_ = nullptr;
}

// ---- the tutorial

void QZPuzzleGalleryViewController::onShowInstructions() {
    // Taps that come too soon after the last showing are ignored. The time is taken when the
    // tutorial opens, not when it closes, so its playing time counts.
    const double now = platform::Clock::shared().now();
    if (!(now - lastTutorialShow_ > maxInstructionsVideoTimePassed_))
        return;
    const auto path = platform::Bundle::main().pathForResource(
        isTablet() ? "puzzle_instructions_ipad" : "puzzle_instructions", "mp4");
    auto tutorial = QZVideoInstructionsControl::initWithMoviePath(path.value_or(std::string()), false);
    std::weak_ptr<QZPuzzleGalleryViewController> weak = self();
    std::weak_ptr<QZVideoInstructionsControl> weakTutorial = tutorial;
    // The tutorial keeps this block, so both references are weak; a strong one to the tutorial
    // would keep it alive through itself.
    tutorial->setOnCloseBlock([weak, weakTutorial] {
        if (auto overlay = weakTutorial.lock())
            overlay->removeFromSuperview();
        // Compares first, so closing an older tutorial does not release a newer one.
        if (auto gallery = weak.lock(); gallery && gallery->tutorial_ == weakTutorial.lock())
            gallery->tutorial_.reset();
    });
    view()->addSubview(tutorial);
    tutorial_ = tutorial;
    lastTutorialShow_ = now;
}

// ---- PLAY, UNLOCK and UNLOCK ALL

void QZPuzzleGalleryViewController::onGameButtonPress() {
    if (isScrollingInProgress_)
        return;
    // The game gets the same helper and manager as the gallery, so both work on the same puzzle
    // state.
    auto game = QZPuzzleGameViewController::initWithCurrentPuzzle(currentPage(), unlockHelper_, puzzleManager_);
    game->setBackgroundImage(backgroundImage_);
    std::weak_ptr<QZPuzzleGalleryViewController> weak = self();
    // Leaving the game this way closes the gallery as well: the game is dismissed, and then
    // touchClose runs with its usual conditions.
    game->setOnCloseBlock([weak] {
        auto gallery = weak.lock();
        if (!gallery)
            return;
        // Closed once the game's dismissal has finished: a dismissal asked for while another
        // runs would be refused.
        std::weak_ptr<QZPuzzleGalleryViewController> again = gallery;
        gallery->dismissViewControllerAnimated(false, [again] {
            if (auto closing = again.lock())
                closing->touchClose();
        });
    });
    game->setOnPuzzleUnlock([weak] {
        auto gallery = weak.lock();
        if (!gallery)
            return;
        // A picture unlocked inside the game plays no reveal here, so the two blocks run one after
        // the other with true. Both are copied beforehand, so the second still runs if the first
        // clears the members.
        auto before = gallery->beforeReveal_;
        auto after = gallery->afterReveal_;
        gallery->runRevealBlock(before, true);
        gallery->runRevealBlock(after, true);
    });
    game->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    presentViewController(game, true);
}

void QZPuzzleGalleryViewController::onUnlockButtonPress() {
    if (isScrollingInProgress_ || !unlockHelper_)
        return;
    // The helper may answer with no popup, and then nothing is shown. Otherwise the popup starts
    // almost transparent and fades in.
    unlockPopup_ = unlockHelper_->createPopupWithDelegate(self(), "gallery");
    if (!unlockPopup_)
        return;
    unlockPopup_->setAlpha(0.01);
    view()->addSubview(unlockPopup_);
    auto popup = unlockPopup_;
    platform::View::animate(kPopupFade, [popup] { popup->setAlpha(1); });
}

void QZPuzzleGalleryViewController::onUnlockPuzzlePopupClose(const std::shared_ptr<QZPuzzleUnlockPopup>& popup) {
    if (popup)
        popup->removeFromSuperview();
    // The member is cleared just for the popup it holds; another popup is taken off the screen
    // without touching it.
    if (popup == unlockPopup_)
        unlockPopup_.reset();
}

// Acts on the outcome alone; removing the popup is left to onUnlockPuzzlePopupClose. Other results
// change nothing.
void QZPuzzleGalleryViewController::didUnlockPuzzlePopup(const std::shared_ptr<QZPuzzleUnlockPopup>&, unsigned result) {
    if (result == QZPuzzleUnlockPopup::kResultUnlockedAll) {
        onUnlockAllPuzzles();
    } else if (result == QZPuzzleUnlockPopup::kResultUnlocked && puzzleManager_) {
        // The manager records the unlock before the animation starts, so the button update at its
        // end already sees the new state. The full mask makes the page play the complete reveal.
        puzzleManager_->unlockNextPuzzle();
        revealCurrentPuzzleForParts(0xFFFFFFFFu);
    }
}

void QZPuzzleGalleryViewController::onUnlockAllButtonPress() {
    if (isScrollingInProgress_ || !unlockHelper_)
        return;
    std::weak_ptr<QZPuzzleGalleryViewController> weak = self();
    // The answer comes through the block, possibly after the gallery has gone, hence the weak
    // reference. A false answer leaves the pages as they are.
    unlockHelper_->buyUnlockAllPuzzlesPurchasePack(
        [weak](bool unlockedAll) {
            if (auto gallery = weak.lock(); gallery && unlockedAll)
                gallery->onUnlockAllPuzzles();
        },
        self());
}

// Built pages keep the parts they were made with, so they are thrown away and built again from the
// new unlocked count. They leave the scroll view first, because clearing the slots alone would
// keep the old views on screen.
void QZPuzzleGalleryViewController::onUnlockAllPuzzles() {
    const unsigned page = currentPage();
    for (auto& slot : puzzleViews_)
        if (slot)
            slot->removeFromSuperview();
    initPuzzleViews();
    changePageManually(page, false);
    // Called directly because the page number has not changed, and the scroll callback would
    // therefore not update the buttons.
    updateViewForPage(page);
}

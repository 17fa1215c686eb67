/*
 * Builds the jigsaw screen, works through a queue of pictures and ends the visit with a log.
 * imageArray_ holds the paths still to be played in the current cycle, and originalImageArray_
 * holds the list it is refilled from. viewDidLoad() fills both, loads the first picture and starts
 * its cut. After a solve, resetPuzzle() takes the next path or, with the queue empty, hands over
 * to unlockNext(), which refills the queue and calls resetPuzzle() again. Once closed_ is set,
 * resetPuzzle() and a second closePressed() return at once.
 */
#include "minigames/puzzles/QZPuzzleGameViewController.h"

#include "minigames/QZPuzzleData.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"
#include "minigames/puzzles/QZJigsawTile.h"
#include "minigames/puzzles/QZPuzzleUnlockHelper.h"
#include "minigames/puzzles/QZPuzzleUnlockPopup.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/controller/VessioViewController.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/foundation/QZUtils.h"
#include "shell/VessioAppDelegate.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/audio/SoundEffects.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRounding.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/views/ScrollView.h"

#include <algorithm>
#include <cmath>

// Only stores what it is given. Loading waits for viewDidLoad(), so the background image, the
// blocks and the executor can still be set in between.
std::shared_ptr<QZPuzzleGameViewController>
QZPuzzleGameViewController::initWithCurrentPuzzle(unsigned currentPage, std::shared_ptr<QZPuzzleUnlockHelper> helper,
                                                  std::shared_ptr<QZPuzzleManager> manager) {
    auto game = std::make_shared<QZPuzzleGameViewController>();
    game->currentPage_ = currentPage;
    game->galleryUnlockHelper_ = std::move(helper);
    game->galleryManager_ = std::move(manager);
    game->numberOfPieces_ = kNumberOfPieces;
    return game;
}

QZPuzzleGameViewController::~QZPuzzleGameViewController() = default;

bool QZPuzzleGameViewController::isTablet() const {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// In points. Callers multiply it by the scale of the image they round, so 33 at scale 2 becomes a
// radius of 66 pixels.
double QZPuzzleGameViewController::cornerSize() const {
    return isTablet() ? 70 : 33;
}

std::shared_ptr<platform::Executor> QZPuzzleGameViewController::executor() {
    if (!executor_)
        executor_ = platform::Executor::sharedPtr();
    return executor_;
}

void QZPuzzleGameViewController::viewDidLoad() {
    QZViewController::viewDidLoad();
    sessionTime_ = platform::Clock::shared().now();
    const bool tablet = isTablet();

    // The queue leaves out the current picture, which is loaded directly, and the copy for later
    // cycles gets it back at the front. With page 2 chosen out of 5 unlocked, the queue may be 3,
    // 0, 4, 1 and the copy 2, 3, 0, 4, 1. getPuzzleImage() must run before the insert because it
    // sets currentPath_.
    getPuzzlePaths();
    shuffleImages();
    getPuzzleImage(galleryManager_->getPuzzlePath(currentPage_).value_or(""));
    originalImageArray_ = imageArray_;
    originalImageArray_.insert(originalImageArray_.begin(), currentPath_);
    unsolvedPieces_.clear();

    // The controller owns the recognizers and they own this action, so a strong reference here
    // would keep the game alive for good.
    std::weak_ptr<QZPuzzleGameViewController> weak = weakAs<QZPuzzleGameViewController>();
    auto action = [weak](platform::GestureRecognizer& gesture) {
        if (auto self = weak.lock())
            self->puzzlePiecePressed(gesture);
    };
    pressGesture_ = platform::LongPressGestureRecognizer::create(action);
    pressGesture_->setMinimumPressDuration(0.1);
    pressGesture_->setNumberOfTouchesRequired(1);
    panGesture_ = platform::PanGestureRecognizer::create(action);
    panGesture_->setMaximumNumberOfTouches(1);

    auto root = view();
    const platform::Size screen = root->bounds().size;
    background_ = platform::ImageView::create(platform::Rect::make(0, 0, screen.width, screen.height));
    background_->setImage(backgroundImage_);

    const double p = tablet ? 5 : (QZUtils::isRetinaDisplay() ? 2 : 3);
    // The top edge in points: 78 + 5 = 83 on a tablet, 82 + 2 = 84 on a retina phone 568 high, and
    // 40 + 3 = 43 on a phone without retina.
    const double top = (tablet ? 78 : screen.height == 568 ? 82 : 40) + p;
    const platform::Size picture = originalImage_ ? originalImage_->size() : platform::Size{tablet ? 640.0 : 300.0, tablet ? 640.0 : 300.0};
    finalPicture_ = platform::ImageView::create(
        platform::Rect::make((screen.width - picture.width) / 2, top, picture.width, picture.height));
    showDarkenedPicture();

    pictureFrame_ = platform::ImageView::createWithImage(imageNamed(tablet ? "puzzle_frame_ipad.png" : "puzzle_frame.png"));
    pictureFrame_->setCenter(finalPicture_->center());

    pieceShelf_ = platform::ImageView::createWithImage(imageNamed(tablet ? "pieces_shelf_ipad.png" : "pieces_shelf.png"));
    const double shelfHeight = pieceShelf_->bounds().size.height;
    // This is the shelf's centre, not its top. With a shelf 100 high on a phone, the centre lies
    // 80 below the picture and the top edge 30 below it.
    pieceShelf_->setCenter(platform::Point{screen.width / 2, finalPicture_->frame().maxY() + shelfHeight - (tablet ? 40 : 20)});

    // The pieces are subviews of the root view, not of this strip. It supplies the frame for the
    // shelf layout and the content offset that shelfSlot() subtracts.
    puzzleContainer_ = platform::ScrollView::create(platform::Rect::make(0, 0, screen.width, shelfHeight));
    puzzleContainer_->setCenter(pieceShelf_->center());
    puzzleContainer_->setAlpha(0.1);
    puzzleContainer_->setBackgroundColor(platform::Color::clear());
    puzzleContainer_->setUserInteractionEnabled(false);

    auto closeImage = imageNamed(tablet ? "ButtonCloseIpad.png" : "QZResources.bundle/images/close.png");
    const platform::Size closeSize = closeImage ? closeImage->size() : platform::Size{44, 44};
    closeButton_ = platform::Button::create(platform::ButtonType::custom,
                                            platform::Rect::make(screen.width - closeSize.width, 0, closeSize.width, closeSize.height));
    closeButton_->setBackgroundImage(closeImage, platform::ControlState::normal);
    std::weak_ptr<platform::Button> weakButton = closeButton_;
    closeButton_->addAction(platform::ControlEvent::touchDown, [weak, weakButton] {
        if (auto self = weak.lock())
            self->closePressed(weakButton.lock());
    });

    // Back to front. Pieces are later inserted above pieceShelf_ and, once in place, below
    // pictureFrame_, so a change of order here also changes what covers the pieces.
    root->addSubview(background_);
    root->addGestureRecognizer(pressGesture_);
    root->addGestureRecognizer(panGesture_);
    root->addSubview(finalPicture_);
    root->addSubview(pictureFrame_);
    root->addSubview(puzzleContainer_);
    root->addSubview(pieceShelf_);
    root->addSubview(closeButton_);

    // Must come last, because it reads the frames of finalPicture_ and puzzleContainer_.
    generatePuzzlesInBackground();
}

void QZPuzzleGameViewController::showDarkenedPicture() {
    const double scale = platform::DeviceProfile::current().scale();
    finalPicture_->setImage(platform::roundedCornerImage(QZJigsawCutter::makeDarkenedImage(originalImage_, scale),
                                                         static_cast<int>(cornerSize() * scale), 0));
}

// The count of unlocked puzzles doubles as an index: with 3 unlocked, pages 0 to 2 are finished
// and page 3 is the one in progress. An index without a path is skipped, and without a manager or
// its data the queue stays empty.
void QZPuzzleGameViewController::getPuzzlePaths() {
    imageArray_.clear();
    auto data = galleryManager_ ? galleryManager_->data() : nullptr;
    const unsigned completed = data ? data->unlockedPuzzles() : 0;
    for (unsigned index = 0; index < completed; ++index) {
        if (index == currentPage_)
            continue;
        if (auto path = galleryManager_->getPuzzlePath(index))
            imageArray_.push_back(*path);
    }
}

void QZPuzzleGameViewController::initialPermutation() {
    imageArray_ = originalImageArray_;
}

void QZPuzzleGameViewController::shuffleImages() {
    const std::size_t count = imageArray_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Picks from the part not yet fixed, so each path stays in the list exactly once. With 4
        // paths, i = 1 and a random 8, j is 1 + 8 % 3 = 3. The divisor is at least 1, since i
        // stays below count.
        const std::size_t j = i + platform::Random::shared().next32() % (count - i);
        std::swap(imageArray_[i], imageArray_[j]);
    }
}

// Also records the path, even when no picture can be loaded from it. viewDidLoad() has a fallback
// size for a null originalImage_.
void QZPuzzleGameViewController::getPuzzleImage(const std::string& path) {
    currentPath_ = path;
    auto picture = path.empty() ? nullptr : platform::Image::fromFile(path);
    const bool retinaPhone = !isTablet() && QZUtils::isRetinaDisplay();
    if (picture && retinaPhone)
        picture = QZPuzzleGalleryPuzzleView::scaleImage(picture, 600, 600)->withScale(2);
    else if (picture)
        picture = picture->withScale(1);
    // The rounding works in pixels, so the radius follows the scale just given to the picture.
    const double pixelsPerPoint = picture ? picture->scale() : 1;
    originalImage_ = platform::roundedCornerImage(picture, static_cast<int>(cornerSize() * pixelsPerPoint), 0);
}

// Leaves the path in the queue; resetPuzzle() erases it afterwards.
void QZPuzzleGameViewController::getNextImage() {
    getPuzzleImage(imageArray_.empty() ? std::string() : imageArray_.front());
}

void QZPuzzleGameViewController::playPuzzleCompletedBeep() {
    const int code = (platform::Random::shared().next32() & 1) ? 21 : 22;
    auto app = VessioAppDelegate::getDelegate();
    if (auto scene = app ? std::dynamic_pointer_cast<VessioViewController>(app->getMainViewController()) : nullptr)
        scene->playVorlixSoundWithNumber(code);
}

void QZPuzzleGameViewController::playHoorayAnimation() {
    playPuzzleCompletedBeep();
    const platform::Size screen = view()->bounds().size;
    hooray_ = platform::ImageView::createWithImage(universalImageNamed("puzzle_game_hooray.png"));
    const double height = hooray_->bounds().size.height;
    // Starts wholly below the screen and rises until its bottom edge meets the screen's. With a
    // screen 568 high and a banner of 100, the centre moves from 668 to 518.
    hooray_->setCenter(platform::Point{screen.width / 2, screen.height + height});
    view()->addSubview(hooray_);
    auto banner = hooray_;
    platform::View::animate(0.5, 0, platform::View::kAnimationCurveEaseOut,
                            [banner, screen, height] { banner->setCenter(platform::Point{screen.width / 2, screen.height - height / 2}); });
}

void QZPuzzleGameViewController::resetPuzzle() {
    if (closed_)
        return;
    if (hooray_) {
        hooray_->removeFromSuperview();
        hooray_.reset();
    }
    // unlockNext() refills the queue and calls back here, so this call has nothing more to do.
    if (imageArray_.empty()) {
        unlockNext();
        return;
    }
    // The order matters: the old pieces go first, the front path is read before it is erased, and
    // the new picture must be loaded before it is darkened and cut.
    removePuzzlePiecesFromSuperview();
    getNextImage();
    imageArray_.erase(imageArray_.begin());
    showDarkenedPicture();
    generatePuzzlesInBackground();
}

void QZPuzzleGameViewController::unlockNext() {
    auto data = galleryManager_ ? galleryManager_->data() : nullptr;
    const unsigned inProgress = data ? data->unlockedPuzzles() : 0;
    if (galleryManager_ && !galleryManager_->areAllPuzzlesUnlocked() && galleryUnlockHelper_ &&
        galleryUnlockHelper_->canShowUnlockButtonOnPuzzle(inProgress)) {
        // Dragging stays off while the popup waits for an answer; didUnlockPuzzlePopup() turns it
        // on again.
        pressGesture_->setEnabled(false);
        panGesture_->setEnabled(false);
        // The picture in progress becomes the only entry of the queue, so the nested resetPuzzle()
        // takes it at once and it already lies darkened behind the popup.
        imageArray_.push_back(galleryManager_->getPuzzlePath(inProgress).value_or(""));
        resetPuzzle();
        unlockPopup_ = galleryUnlockHelper_->createPopupWithDelegate(
            std::static_pointer_cast<QZViewController>(shared_from_this()), "game");
        unlockPopup_->setAlpha(0.01);
        view()->addSubview(unlockPopup_);
        auto popup = unlockPopup_;
        platform::View::animate(0.5, [popup] { popup->setAlpha(1); });
        return;
    }
    initialPermutation();
    resetPuzzle();
}

void QZPuzzleGameViewController::onUnlockPuzzlePopupClose(const std::shared_ptr<QZPuzzleUnlockPopup>& popup) {
    // The member is cleared only if it still holds this popup, so a newer one is kept.
    popup->removeFromSuperview();
    if (unlockPopup_ == popup)
        unlockPopup_.reset();
}

void QZPuzzleGameViewController::didUnlockPuzzlePopup(const std::shared_ptr<QZPuzzleUnlockPopup>& popup, unsigned result) {
    (void)popup;
    // Holds the game through the callbacks below, which may drop the last outside reference to it.
    auto self = shared_from_this();
    pressGesture_->setEnabled(true);
    panGesture_->setEnabled(true);
    if (result == QZPuzzleUnlockPopup::kResultUnlockedAll) {
        getPuzzlePaths();
        shuffleImages();
        originalImageArray_ = imageArray_;
    } else if (result == QZPuzzleUnlockPopup::kResultUnlocked) {
        auto data = galleryManager_->data();
        // The path is read before unlockNextPuzzle(), while the count still points at the picture
        // in progress. It joins later cycles only, since that picture is already on the board.
        originalImageArray_.push_back(galleryManager_->getPuzzlePath(data ? data->unlockedPuzzles() : 0).value_or(""));
        galleryManager_->unlockNextPuzzle();
        if (onPuzzleUnlock_)
            onPuzzleUnlock_();
    } else {
        closePressed(nullptr);
    }
}

void QZPuzzleGameViewController::closePressed(const std::shared_ptr<platform::Button>& sender) {
    if (closed_)
        return;
    closed_ = true;
    // Work of the picture being cut, and the next picture pending after a solve, end here.
    ++generation_;
    // Drops the resetPuzzle() call that a solved picture scheduled.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    const double elapsed = platform::Clock::shared().now() - sessionTime_;
    // Held at 1 or more so the logarithm is never negative: an elapsed time of 100 logs 6, and 0.3
    // logs 0.
    const double d = elapsed > 1 ? elapsed : 1;
    auto analytics = platform::AnalyticsService::current();
    analytics->logEvent(kSessionEvent, platform::Dictionary{{"timeLog2", platform::format("%d", static_cast<int>(std::trunc(std::log2(d))))}});
    analytics->logEvent(kGameEvent, platform::Dictionary{{"piecesCompleted", platform::format("%d", piecesSolved_)}});
    if (sender)
        sender->setEnabled(false);
    // Kept alive to the end of this turn: the close block usually lets go of the game.
    auto self = shared_from_this();
    platform::RunLoop::main().post([self] {});
    // Both blocks are cleared before the call, so whatever they captured is released and a nested
    // close finds nothing to run.
    auto block = std::move(onCloseBlock_);
    onCloseBlock_ = nullptr;
    onPuzzleUnlock_ = nullptr;
    if (block)
        block();
}

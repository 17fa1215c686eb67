/*
 * Plays one movie over the whole screen and funnels the ways of ending it into a single close.
 * setUp builds the dimmed background, the player, two notification observers and, on request, a
 * touch button. The player pointer doubles as the open flag: close empties it, so the first
 * trigger wins and later ones do nothing. The callbacks hold the overlay weakly, so they neither
 * keep it alive nor act on it once it is gone.
 */
#include "shell/overlays/QZVideoInstructionsControl.h"

#include "shell/widgets/WidgetArt.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"

namespace {

using shell::art::fullScreenSize;
using platform::Rect;

constexpr platform::Size kPhoneMovie{204, 268};
constexpr platform::Size kTabletMovie{432, 565};

} // namespace

// Covers an overlay dropped while its movie still runs. After close the player is null and both
// tokens are 0, so nothing is left to undo.
QZVideoInstructionsControl::~QZVideoInstructionsControl() {
    stopObserving();
    if (moviePlayerController_) {
        moviePlayerController_->view()->removeFromSuperview();
        moviePlayerController_->stop();
    }
}

std::shared_ptr<QZVideoInstructionsControl>
QZVideoInstructionsControl::initWithMoviePath(const std::string& path, bool shouldCloseOnTouch) {
    // Set up only after construction, because weak_from_this and weakAs need an owning shared_ptr,
    // which does not exist yet inside the constructor.
    auto overlay = std::make_shared<QZVideoInstructionsControl>();
    overlay->setUp(path, shouldCloseOnTouch);
    return overlay;
}

void QZVideoInstructionsControl::setUp(const std::string& path, bool shouldCloseOnTouch) {
    const platform::Size screen = fullScreenSize();
    setFrame(Rect::make(0, 0, screen.width, screen.height));
    setBackgroundColor(platform::Color::black().withAlpha(0.75));

    moviePlayerController_ = platform::MoviePlayerController::create(path);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both observers are in place before play, so a movie that ends at once still closes the
    // overlay.
    finishToken_ = center.addObserver(
        weak_from_this(), platform::kMoviePlayerPlaybackDidFinishNotification, moviePlayerController_,
        [weak = weakAs<QZVideoInstructionsControl>()](const platform::Notification&) {
            if (auto self = weak.lock())
                self->moviePlaybackComplete();
        });
    resignToken_ =
        center.addObserver(weak_from_this(), platform::kApplicationWillResignActiveNotification, nullptr,
                           [weak = weakAs<QZVideoInstructionsControl>()](const platform::Notification&) {
                               if (auto self = weak.lock())
                                   self->processNotificationResignActive();
                           });

    auto& player = *moviePlayerController_;
    player.setFullscreen(false);
    player.setControlStyle(platform::MovieControlStyle::none);
    player.setShouldAutoplay(true);
    player.setRepeatMode(platform::MovieRepeatMode::none);
    const platform::Size movie = shell::art::isTablet() ? kTabletMovie : kPhoneMovie;
    auto movieView = player.view();
    movieView->setBackgroundColor(platform::Color::clear());
    // Centres the movie: on a 320 by 480 screen the phone frame starts at x = (320 - 204) / 2 = 58
    // and y = (480 - 268) / 2 = 106.
    movieView->setFrame(Rect::make((screen.width - movie.width) / 2, (screen.height - movie.height) / 2,
                                   movie.width, movie.height));
    addSubview(movieView);
    player.prepareToPlay();
    player.play();

    if (shouldCloseOnTouch) {
        closeButton_ = platform::Button::create(platform::ButtonType::custom, bounds());
        closeButton_->addAction(platform::ControlEvent::touchUpInside,
                                [weak = weakAs<QZVideoInstructionsControl>()] {
                                    if (auto self = weak.lock())
                                        self->close();
                                });
        addSubview(closeButton_);
    }
}

void QZVideoInstructionsControl::processNotificationResignActive() {
    close();
}

void QZVideoInstructionsControl::moviePlaybackComplete() {
    close();
}

void QZVideoInstructionsControl::close() {
    if (!moviePlayerController_)
        return;
    // The close block's owner usually lets go of the overlay.
    auto self = shared_from_this();
    // Observers go and the member is emptied before stop, so a nested close, set off by stop or by
    // the block, returns early and the block runs once.
    stopObserving();
    auto player = std::move(moviePlayerController_);
    moviePlayerController_.reset();
    player->stop();
    if (onCloseBlock_) {
        // Called through a copy, so the callable survives if the block replaces onCloseBlock_
        // while running. Emptying the member afterwards releases what it captured.
        auto block = onCloseBlock_;
        block();
        onCloseBlock_ = nullptr;
    }
}

void QZVideoInstructionsControl::stopObserving() {
    // By token: in the destructor the overlay can no longer be matched as an owner.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (auto* token : {&finishToken_, &resignToken_}) {
        if (*token)
            center.removeObserver(*token);
        *token = 0;
    }
}

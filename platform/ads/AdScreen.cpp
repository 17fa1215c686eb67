/*
 * Builds the full-screen test pattern of a simulated network and, for a video, runs its countdown
 * and reports how it ended. Two run-loop performs drive a playing video: one fires at the end, the
 * other refreshes the seconds label. The Close button and the end of the play both lead to
 * endVideo(), whose callback is moved out before it runs, so whichever comes first decides the
 * result. Ending a video does not remove the screen; that takes close(), usually through
 * takeDown().
 */
#include "platform/ads/AdScreen.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/ads/AdSimulator.h"
#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

constexpr double kMargin = 10;
// Below the status bar, where a person looks for a video's close button.
constexpr double kTop = 24;
constexpr double kSecondsHeight = 24;
constexpr const char* kPlayKey = "play";
constexpr const char* kTickKey = "tick";

} // namespace

struct AdScreen::Private {};

AdScreen::AdScreen(const Private&, const Rect& frame) {
    setFrame(frame);
}

std::shared_ptr<AdScreen> AdScreen::create(const std::string& network, const Rect& frame,
                                           const std::string& text) {
    auto screen = std::make_shared<AdScreen>(Private{}, frame);
    screen->build(network, text);
    return screen;
}

void AdScreen::build(const std::string& network, const std::string& text) {
    const Size size = bounds().size;
    setBackgroundColor(AdNetworkBanner::patternColor(network));

    // The label covers the full height, and zero lines lets long text wrap. The close button is
    // added afterwards so that it lies on top.
    auto label = Label::create(Rect::make(kMargin, 0, size.width - 2 * kMargin, size.height));
    label->setText(text);
    label->setTextColor(Color::rgb255(255, 255, 255));
    label->setFont(Font::boldSystemFont(18));
    label->setTextAlignment(TextAlignment::center);
    label->setNumberOfLines(0);
    addSubview(label);

    // On a 320-point-wide screen the button starts at x = 320 - 72 - 10 = 238.
    closeButton_ =
        makeCloseButton(Rect::make(size.width - kCloseWidth - kMargin, kTop, kCloseWidth, kCloseHeight),
                        [weak = weakAs<AdScreen>()] {
                            if (auto self = weak.lock())
                                self->closeTapped();
                        });
    addSubview(closeButton_);
}

std::shared_ptr<Button> AdScreen::makeCloseButton(const Rect& frame, std::function<void()> action) {
    auto button = Button::create(ButtonType::custom, frame);
    button->setTitle(std::string(kCloseTitle), ControlState::normal);
    button->setTitleColor(Color::rgb255(0, 0, 0), ControlState::normal);
    button->setBackgroundColor(Color::rgb255(255, 255, 255));
    button->addAction(ControlEvent::touchUpInside, std::move(action));
    return button;
}

// The slot is emptied before close() runs, so code that looks at it meanwhile finds no screen, and
// the local pointer keeps the screen alive until the call is done.
bool AdScreen::takeDown(std::shared_ptr<AdScreen>& slot) {
    auto screen = std::exchange(slot, nullptr);
    if (!screen)
        return false;
    screen->close();
    return true;
}

// The countdown starts here, at creation, not when the screen is added to a view. With a length of
// 5, Close after 2 seconds reports false and the end at 5 reports true. Without a length no end is
// scheduled, and Close reports true only if videoPlay() is full and the simulator still exists.
std::shared_ptr<AdScreen> AdScreen::createVideo(AdSimulator& simulator, const std::string& network,
                                                const Rect& frame,
                                                std::function<void(bool playedFull)> ended) {
    auto screen = create(network, frame, "TEST VIDEO " + network);
    screen->ended_ = std::move(ended);
    const auto length = simulator.playLength(network);
    auto weakSimulator =
        std::weak_ptr<AdSimulator>(std::static_pointer_cast<AdSimulator>(simulator.shared_from_this()));
    // Both callbacks are stored in the screen itself, so they refer to it weakly to avoid a cycle.
    auto weakScreen = std::weak_ptr<AdScreen>(screen);
    // With a length, Close comes before the end; without one it ends as the simulated user watches.
    screen->setCloseAction([weakScreen, weakSimulator, network, early = length.has_value()] {
        auto self = weakScreen.lock();
        auto s = weakSimulator.lock();
        if (self)
            self->endVideo(!early && s && s->videoPlay(network) == AdSimulator::VideoPlay::full);
    });
    if (length)
        screen->play(*length, [weakScreen] {
            if (auto self = weakScreen.lock())
                self->endVideo(true);
        });
    return screen;
}

bool AdScreen::endVideo(bool playedFull) {
    // Taken out first, so a second end, even one made from inside the callback, finds nothing and
    // returns false.
    auto fn = std::exchange(ended_, nullptr);
    if (!fn)
        return false;
    // The callback may release the owner's pointer to this screen.
    auto self = shared_from_this();
    fn(playedFull);
    return true;
}

void AdScreen::play(double seconds, std::function<void()> finished) {
    finished_ = std::move(finished);
    playing_ = true;
    endsAt_ = Clock::shared().now() + seconds;
    secondsLabel_ = Label::create(Rect::make(kMargin, bounds().size.height - kSecondsHeight - kMargin,
                                             bounds().size.width - 2 * kMargin, kSecondsHeight));
    secondsLabel_->setTextColor(Color::rgb255(255, 255, 255));
    secondsLabel_->setFont(Font::systemFont(15));
    secondsLabel_->setTextAlignment(TextAlignment::center);
    addSubview(secondsLabel_);
    showSecondsLeft();
    // The perform keeps the screen alive until the video ends or close() cancels it.
    RunLoop::main().performAfterDelay(
        shared_from_this(), seconds,
        [this] {
            // Stops the countdown before `finished` runs, so no tick is left pending for a video
            // that has ended.
            playing_ = false;
            RunLoop::main().cancelPreviousPerformRequests(this, kTickKey);
            // Moved out before the call because `finished` may lead to close(), which clears
            // finished_ and would destroy the function while it runs.
            if (auto fn = std::exchange(finished_, nullptr))
                fn();
        },
        kPlayKey);
}

void AdScreen::showSecondsLeft() {
    if (!playing_ || !secondsLabel_)
        return;
    const double left = std::max(0.0, endsAt_ - Clock::shared().now());
    // Rounds up, so 4.3 seconds left reads "5 s". The tiny subtraction keeps an exact 5, or one a
    // hair above through rounding, from reading "6 s".
    secondsLabel_->setText(format("%d s", static_cast<int>(std::ceil(left - 1e-9))));
    // Waits until the next whole second: 4.3 left gives a wait of 0.3, and an exact 5 gives 5 - 4
    // = 1 rather than 0, which would tick again at once.
    const double next = left - std::floor(left - 1e-9);
    RunLoop::main().performAfterDelay(
        shared_from_this(), next > 0 ? next : 1.0, [this] { showSecondsLeft(); }, kTickKey);
}

// Drops `finished` without running it and cancels both performs. Those hold references to the
// screen, so the caller needs its own, as takeDown() has.
void AdScreen::close() {
    playing_ = false;
    finished_ = nullptr;
    RunLoop::main().cancelPreviousPerformRequests(this);
    removeFromSuperview();
}

void AdScreen::closeTapped() {
    // The action may release the screen, and closeAction_ is a member that must outlive its own
    // call.
    auto self = shared_from_this();
    if (closeAction_)
        closeAction_();
}

void AdScreen::touchesBegan(const TouchSet&, const Event&) {
    if (tapAction_)
        tapAction_();
}

} // namespace platform

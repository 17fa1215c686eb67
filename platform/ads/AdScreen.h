#pragma once

// AdScreen: what a simulated ad network shows over the app, as the networks' own views do: a
// test pattern in the network's colour naming it, with a close button titled "Close" in its top
// right corner. A video screen plays for a length, showing the seconds left, and then ends by
// itself; its Close ends it early. The owner (the network's front) runs the network's close
// callbacks from the actions and takes the screen away with close(). Main thread only.
//
//   screen_ = AdScreen::create("chartboost", window->bounds(), "TEST INTERSTITIAL chartboost");
//   screen_->setCloseAction([weak] { if (auto self = weak.lock()) self->closeFullScreen(); });
//   window->addSubview(screen_);

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class AdSimulator;
class Button;
class Label;

class AdScreen final : public View {
public:
    static constexpr const char* kCloseTitle = "Close";
    static constexpr double kCloseWidth = 72;
    static constexpr double kCloseHeight = 32;

    static std::shared_ptr<AdScreen> create(const std::string& network, const Rect& frame,
                                            const std::string& text);
    // A rewarded video of the network: it plays for the simulator's play length of the network and
    // then ends watched to the end; Close ends it early. Without a play length it plays until
    // closed, and Close ends it as the simulated user watches (AdSimulator::videoPlay). `ended`
    // runs once, with whether the video was watched to the end.
    static std::shared_ptr<AdScreen> createVideo(AdSimulator& simulator, const std::string& network,
                                                 const Rect& frame,
                                                 std::function<void(bool playedFull)> ended);

    // A white button titled "Close" in the frame, running action when tapped.
    static std::shared_ptr<Button> makeCloseButton(const Rect& frame, std::function<void()> action);
    // Closes the screen held in the slot and empties it; false when it held none.
    static bool takeDown(std::shared_ptr<AdScreen>& slot);

    // The user tapped Close.
    void setCloseAction(std::function<void()> action) { closeAction_ = std::move(action); }
    // A video screen's end, as the user's close or the network's own: runs `ended` with the flag,
    // once; false when the video has ended already (or the screen is not a video's).
    bool endVideo(bool playedFull);
    // The user tapped the ad itself (a click); nothing by default.
    void setTapAction(std::function<void()> action) { tapAction_ = std::move(action); }

    // Plays for seconds, then `finished` runs, unless the screen was closed first.
    void play(double seconds, std::function<void()> finished);
    bool isPlaying() const { return playing_; }
    // Stops a playing video and takes the screen off the window.
    void close();

    const std::shared_ptr<Button>& closeButton() const { return closeButton_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    std::string className() const override { return "AdScreen"; }

    struct Private;
    AdScreen(const Private&, const Rect& frame);

private:
    void build(const std::string& network, const std::string& text);
    void closeTapped();
    void showSecondsLeft();

    std::shared_ptr<Button> closeButton_;
    std::shared_ptr<Label> secondsLabel_;
    std::function<void()> closeAction_;
    std::function<void()> tapAction_;
    std::function<void()> finished_;
    std::function<void(bool playedFull)> ended_;
    bool playing_ = false;
    double endsAt_ = 0;
};

} // namespace platform

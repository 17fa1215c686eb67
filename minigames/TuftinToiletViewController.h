#pragma once

// TuftinToiletViewController: the toilet-paper game screen, pushed on the navigation controller.
// The user pulls the hanging paper down with a finger; the roll view (OpenGLView) turns the pull
// speed into paper and runs the 30 s clock, and the screen polls it every 0.1 s: the counter,
// the music box's tempo, the kitten's reactions and, at the end, the result (score list, popup,
// "ToiletGame" analytics, the care flag of a won game). The screen closes itself 5 s after a
// result unless the user restarts first.
//
// A pull is the last step of a finger between two touch events: its downward distance over the
// time between the events (touch timestamps), so two moves at one time give no pull. Fingers on
// the kitten or right of the paper line never pull.
//
// A won game, while some puzzle picture is still locked, sets the character status's paper flag
// and saves the status with delay. Closing tells the delegate closeToiletScene and then pops the
// screen (animated). Main thread only; timers and delayed actions run on the main loop.
//
// The kitten is drawn by eight coordinated animations on one image view that each frame's
// coordinates move (updateFrame); their sounds play through the sound-effect engine.

#include "minigames/toilet/QZScorePopup.h"
#include "scene/animation/SoundAnimationDelegate.h"
#include "shell/QZViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/input/Responder.h"

#include <memory>
#include <string>
#include <vector>

class CoordinatedAnimation;
class MusicBox;
class OpenGLView;
class QZToiletCounter;
class RepeatedAnimationWithIntro;
class SoundAnimation;
namespace platform {
class Button;
class ImageView;
class Timer;
class Touch;
} // namespace platform

class TuftinToiletViewControllerDelegate {
public:
    virtual ~TuftinToiletViewControllerDelegate() = default;
    // The screen closed; it leaves the navigation stack right after this call.
    virtual void closeToiletScene() = 0;
    // Optional: false when not implemented.
    virtual bool toiletStartAndRestartBeep() { return false; }
    virtual bool toiletSuccessBeep() { return false; }
    virtual bool toiletFailureBeep() { return false; }
};

class TuftinToiletViewController : public QZViewController,
                                   public QZScorePopupDelegate,
                                   public SoundAnimationDelegate {
public:
    static constexpr double kPollInterval = 0.1;
    static constexpr double kResultDelay = 0.5;
    static constexpr double kAutoCloseDelay = 5;
    static constexpr double kPointerIdle = 7;
    static constexpr double kPointerRepeat = 10;
    static constexpr double kPointerAfterRestart = 3;
    static constexpr float kMaxVelocity = 20000;
    static constexpr std::size_t kMaxTouchRecords = 50;
    static constexpr const char* kAnalyticsEvent = "ToiletGame";

    enum class Result { timeout = 0, cancel = 1, close = 2, time = 3 };

    // The delegate is not retained.
    static std::shared_ptr<TuftinToiletViewController>
    initWithDelegate(std::weak_ptr<TuftinToiletViewControllerDelegate> delegate);
    ~TuftinToiletViewController() override;

    std::string className() const override { return "TuftinToiletViewController"; }

    std::shared_ptr<TuftinToiletViewControllerDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The buttons' actions.
    void restart();
    void close();

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    void animationScorePopupFinished() override;

    // The kitten animations' callbacks.
    bool updateFrame(const std::optional<RectCoord>& rect) override;
    bool animationPlaySound(const std::string& path) override;
    bool animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) override;

    // The 0.1 s poll.
    void updateCounter();
    // The 0.1 s music-box tempo check.
    void playMusicBox();

    // Left of the paper line (x < 196 on a phone, 465 on a tablet).
    bool isValidPaperTouch(platform::Point point) const;
    bool isTouchOnTuftin(platform::Point point) const;
    // Seconds between tune steps at pull speed v.
    static float musicBoxInterval(float velocity, bool tablet);

    const std::shared_ptr<OpenGLView>& glView() const { return glView_; }
    const std::shared_ptr<QZToiletCounter>& counter() const { return counter_; }
    const std::shared_ptr<MusicBox>& musicBox() const { return musicBox_; }
    const std::shared_ptr<QZScorePopup>& scoreView() const { return scoreView_; }
    const std::shared_ptr<platform::Button>& restartButton() const { return btnRestart_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return btnClose_; }
    // The kitten's current animation by role: "" (none), "reset", "point", "follow", "sad",
    // "fart1".."fart3".
    std::string currentAnimation() const;
    const std::shared_ptr<SoundAnimation>& currAnimation() const { return currAnimation_; }
    const std::shared_ptr<platform::ImageView>& animatedView() const { return myAnimatedView_; }
    int pointerAnimationsPlayed() const { return pointerAnimations_; }
    bool hasResult() const { return hasResult_; }

    // The application's activity notices (observed while the screen lives).
    void applicationDidBecomeActive();
    void applicationWillResignActive();

private:
    struct TouchRecord {
        std::shared_ptr<platform::Touch> origTouch;
        platform::Point startPoint;
        platform::Point lastPoint;
        double startTime = 0;
        double prevMoveTimestamp = 0;
        bool moved = false;
        bool remove = false;
    };

    std::shared_ptr<TuftinToiletViewController> self();
    void layOut();
    void observeApplication();
    void handleTouches(const std::vector<TouchRecord*>& records, bool ended);
    void unrolledInTimeRemaining(float secondsLeft);
    void notUnrolledInTime();
    void writeAnalitics(Result result, int seconds = 0);
    void markPaperUnrolled();
    void buildAnimations();
    std::shared_ptr<CoordinatedAnimation> fartAnimation(const CoordinatedAnimation& source, const std::string& folder,
                                                        const std::string& sound, const std::vector<int>& frames);
    bool canPlayAnimation(const std::shared_ptr<SoundAnimation>& animation) const;
    bool isEndingAnimation(const std::shared_ptr<SoundAnimation>& animation) const;
    void playAnimation(const std::shared_ptr<SoundAnimation>& animation);
    void playFollowAnimation();
    void playPointerAnimation();
    void startRestartCycle(bool animate);
    void stopTimers();
    static void stopTimer(std::shared_ptr<platform::Timer>& timer);
    // A repeating 0.1 s timer on the main loop calling the action while the screen lives.
    std::shared_ptr<platform::Timer> pollTimer(void (TuftinToiletViewController::*action)());
    void cancelDelayedActions();
    void after(double delay, const char* key, void (TuftinToiletViewController::*action)());

    std::weak_ptr<TuftinToiletViewControllerDelegate> delegate_;
    bool tablet_ = false;
    bool tallScreen_ = false;
    std::shared_ptr<platform::ImageView> backView_;
    std::shared_ptr<OpenGLView> glView_;
    std::shared_ptr<platform::ImageView> myAnimatedView_;
    std::shared_ptr<platform::ImageView> hanldeView_;
    std::shared_ptr<platform::Button> btnRestart_;
    std::shared_ptr<platform::Button> btnClose_;
    std::shared_ptr<QZToiletCounter> counter_;
    std::shared_ptr<MusicBox> musicBox_;
    std::shared_ptr<QZScorePopup> scoreView_;
    std::vector<TouchRecord> touchesArray_;
    std::shared_ptr<platform::Timer> counterRefreshTimer_;
    std::shared_ptr<platform::Timer> musicBoxTimer_;
    std::string cheeringSound_;
    std::shared_ptr<CoordinatedAnimation> animShortFart_;
    std::shared_ptr<CoordinatedAnimation> animMediumFart_;
    std::shared_ptr<CoordinatedAnimation> animLongFart_;
    std::shared_ptr<CoordinatedAnimation> animSad_;
    std::shared_ptr<CoordinatedAnimation> animPoint_;
    std::shared_ptr<CoordinatedAnimation> animReset_;
    std::shared_ptr<RepeatedAnimationWithIntro> animFollow_;
    std::shared_ptr<SoundAnimation> currAnimation_;
    bool hasResult_ = false;
    int pointerAnimations_ = 0;
    double lastDrag_ = 0;
    std::vector<platform::NotificationCenter::Token> observers_;
};

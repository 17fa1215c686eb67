#pragma once

// SimpleAnimationViewController: the lighter sibling of the main scene, for screens that show an
// animated character without listening: one full-screen image view on which frame animations
// play with their sounds through the controller's own sound player, an idle loop that plays a
// random animation when nothing else runs, taps and drags on the character, and pausing and
// resuming with the application's activity. What the character does is a subclass's: the
// thirteen character hooks must be overridden; the base bodies raise the internal-inconsistency
// NamedException naming the hook.
//
// Creation: create<T>(delegate) makes the controller with its view not built; loading the view
// loads the animations and builds the scene, which resumes and starts the idle loop at once.
// Main thread only, except playbackQueueStarted, which the player posts on its own thread and
// which hands the start time to the main loop.

#include "scene/RewardsBubbleHost.h"
#include "scene/animation/SoundAnimationDelegate.h"
#include "shell/QZViewController.h"

#include "platform/graphics/Geometry.h"
#include "platform/ui/input/Responder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageView;
struct Notification;
class Touch;
} // namespace platform

class AQPlayerFile;
class AQSoundPlayer;
class SoundAnimation;
class TouchS;

class SimpleAnimationViewController : public QZViewController,
                                      public SoundAnimationDelegate,
                                      public RewardsBubbleHost {
public:
    static constexpr float kRandomAnimationDelay = 2.0f;
    static constexpr int kRandomAnimationDelayAddedTime = 10;
    static constexpr int kRandomAnimationDelayVariableTime = 15;
    // A drag needs this long since touch-down (seconds) and more than this squared distance.
    static constexpr float kMinMoveTime = 0.1f;
    static constexpr int kMinMoveDistanceSquared = 25;

    template <class T = SimpleAnimationViewController>
    static std::shared_ptr<T> create(std::weak_ptr<platform::Object> delegate = {}) {
        auto controller = std::make_shared<T>();
        controller->setDelegate(std::move(delegate));
        return controller;
    }
    SimpleAnimationViewController();
    ~SimpleAnimationViewController() override;

    // ---- character hooks: every subclass overrides them
    virtual void pauseCharacterAnimations();
    virtual void resumeCharacterAnimations();
    virtual void playCharacterRandomAnimation(bool idleTimeElapsed);
    // The animation to play for the one asked, or null to play nothing.
    virtual std::shared_ptr<SoundAnimation> playCharacterAnimation(const std::shared_ptr<SoundAnimation>& animation);
    virtual bool characterAnimationDidFinish(const std::shared_ptr<SoundAnimation>& animation);
    // Fills animations().
    virtual void loadCharacterAnimations();
    virtual bool canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>& animation);
    virtual bool shouldResetIdleAnimationTimer(const std::shared_ptr<SoundAnimation>& animation);
    virtual void setStartImage();
    virtual void initCharacterViews();
    virtual void processCharacterTouchWithPoint(platform::Point point);
    virtual void touchesInCharacterMoved(const std::shared_ptr<platform::Touch>& touch,
                                         const std::shared_ptr<TouchS>& touchTs, platform::Point point);
    virtual void touchesInCharacterEndedAfterMoved(const std::shared_ptr<platform::Touch>& touch,
                                                   const std::shared_ptr<TouchS>& touchTs, platform::Point point);
    // YES in the base.
    virtual bool shouldStopPlayingAudioAfterAnimation(const std::shared_ptr<SoundAnimation>& animation);

    // ---- sounds
    // The file plays at half amplitude beside the root sound.
    void playAdditionalSound(const std::shared_ptr<AQPlayerFile>& file);
    void stopPlayingAdditionalSound(const std::shared_ptr<AQPlayerFile>& file);
    bool animationPlayAQPlayerFile(const std::shared_ptr<AQPlayerFile>& file) override;
    bool animationPlaySound(const std::string& path) override;
    // Removes the root sound and stops the queue when no other source is queued.
    void stopPlayingAudio();

    // ---- views and life cycle
    void viewDealloc();
    virtual void viewDidUnload();
    void viewDidLoad() override;
    virtual void initViews();
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::optional<bool> isViewVisibleForRewards() override { return isViewControllerVisible_; }
    void loadAnimations();
    void pauseAnimations();
    void resumeAnimations();
    void processNotificationWillTerminate(const platform::Notification& notification);
    void processNotificationBecomeActive(const platform::Notification& notification);
    void processNotificationResignActive(const platform::Notification& notification);

    // ---- playing and the idle loop
    void playRandomAnimation();
    bool canPlayAnimation(const std::shared_ptr<SoundAnimation>& animation);
    void playAnimation(const std::shared_ptr<SoundAnimation>& animation);
    // Whether the idle interval had run out; keep NO starts a new one (10 to 24 s).
    bool resetIdleAnimationTimer(bool keep);
    void scheduleAppLoop();
    bool appLoopIsRootAudioFileRunning() const;
    void appLoop();
    bool animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) override;
    // On the player's thread: the start time is handed to the current animation on the main loop.
    void playbackQueueStarted(double referenceDateSeconds);

    // ---- touches
    void playAnimtionWithTouchS(const std::shared_ptr<SoundAnimation>& animation, const std::shared_ptr<TouchS>& touchS,
                                platform::Point currentPos);
    void processTouchWithPoint(platform::Point point);
    void processTouch(const std::shared_ptr<platform::Touch>& touch);
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    std::shared_ptr<TouchS> getTouchByUITouch(const std::shared_ptr<platform::Touch>& touch) const;
    static float pointDistanceSquared(platform::Point a, platform::Point b);
    void doTouchesCleanup();

    // ---- accessors
    std::shared_ptr<platform::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }
    std::vector<std::shared_ptr<SoundAnimation>>& animations() { return animations_; }
    void setAnimations(std::vector<std::shared_ptr<SoundAnimation>> animations) { animations_ = std::move(animations); }
    std::shared_ptr<SoundAnimation> currAnimation() const { return currAnimation_.lock(); }
    void setCurrAnimation(const std::shared_ptr<SoundAnimation>& animation) { currAnimation_ = animation; }
    const std::shared_ptr<platform::ImageView>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<platform::ImageView> image) { backgroundImage_ = std::move(image); }
    const std::shared_ptr<AQSoundPlayer>& audioController() const { return audioController_; }
    void setAudioController(std::shared_ptr<AQSoundPlayer> player) { audioController_ = std::move(player); }
    const std::shared_ptr<platform::ImageView>& myAnimatedView() const { return myAnimatedView_; }
    void setMyAnimatedView(std::shared_ptr<platform::ImageView> view) { myAnimatedView_ = std::move(view); }
    const std::shared_ptr<AQPlayerFile>& rootSoundFile() const { return rootSoundFile_; }
    const std::vector<std::shared_ptr<TouchS>>& touchesArray() const { return touchesArray_; }
    bool didViewUnload() const { return didViewUnload_; }
    bool animationsPaused() const { return animationsPaused_; }
    bool didAppResignActive() const { return didAppResignActive_; }
    bool isViewControllerVisible() const { return isViewControllerVisible_; }
    bool isDisappearing() const { return isDisappearing_; }
    double idleAnimTime() const { return idleAnimTime_; }
    int idleNextInterval() const { return idleNextInterval_; }
    float randomAnimationDelay() const { return randomAnimationDelay_; }

    std::string className() const override { return "SimpleAnimationViewController"; }

protected:
    std::shared_ptr<platform::ImageView> myAnimatedView_;
    std::shared_ptr<platform::ImageView> backgroundImage_;
    std::vector<std::shared_ptr<TouchS>> touchesArray_;
    bool didViewUnload_ = true;
    std::weak_ptr<SoundAnimation> currAnimation_;
    std::vector<std::shared_ptr<SoundAnimation>> animations_;
    double idleAnimTime_ = 0;
    int idleNextInterval_ = 0;
    std::shared_ptr<AQSoundPlayer> audioController_;
    bool didAppResignActive_ = false;
    bool animationsPaused_ = false;
    bool animationsPausedBeforeSleep_ = false;
    int randomAnimationDelayAddedTime_ = 0;
    int randomAnimationDelayVariableTime_ = 0;
    float randomAnimationDelay_ = 0;
    std::weak_ptr<platform::Object> delegate_;
    bool isViewControllerVisible_ = false;
    bool isDisappearing_ = false;
    std::shared_ptr<AQPlayerFile> rootSoundFile_;

private:
    // Adds the file to the player at half amplitude; a throw of the player is printed.
    void addToPlayer(const std::shared_ptr<AQPlayerFile>& file);
    void observeNotifications();

    bool animationsLoaded_ = false;
};

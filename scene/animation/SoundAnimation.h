#pragma once

// SoundAnimation: a list of frame files shown one after another on a view at 10 frames per
// second, with sounds started at chosen frames, every frame step handed to the performance
// recorder so a recorded video shows what the user saw. The owner implements
// SoundAnimationDelegate and plays the sounds the animation asks for. The animation kinds derive
// from it and override nextFramePath, playSound, shouldPlayNextFrame, resetCurrentFrame and play.
//
// Timing: play() runs a repeating 0.1 s timer on the main run loop. Each tick takes every frame
// step that has fallen due since play() on Clock::monotonic() (so setting the wall clock neither
// stalls an animation nor fires a burst of steps); a late tick runs the missed steps (their
// sounds, delegate messages and recorder entries) but decodes and shows only the last.
//
// The class also keeps the engine's class-wide state (animations bundle, device folder, resting
// image, shared frame cache); SceneGlobals::resetForTesting() puts it back.
//
//   auto wave = SoundAnimation::initWithFolder("wave", SoundList{{"meow"}});
//   wave->setDelegate(scene);
//   wave->play(imageView);
//
// Main thread only. The run loop's timer keeps a playing animation (and its view) alive until
// the animation ends or is paused.

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"
#include "scene/animation/PermutationGenerator.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
class ImageView;
class Timer;
} // namespace platform

class AnimationImageTarget;
class ImageViewTarget;
class MemImageCache;
class SoundAnimationDelegate;

// A sound entry: a name or a path, or the null marker of an entry that is not a string.
using SoundEntry = std::optional<std::string>;
// A sound list: absent (no sounds) or its entries.
using SoundList = std::optional<std::vector<SoundEntry>>;

class SoundAnimation : public platform::Object {
public:
    static constexpr double kFrameInterval = 0.1;

    // ---- class-wide state
    // The animations bundle becomes the folder at path (the start-up preparation points it at the
    // extracted animations).
    static void setAnimationsBasePathOverride(const std::string& path);
    static bool isRetinaAnimationGraphics();
    static void setCallWillPlayNextFrame(bool call);
    static bool callWillPlayNextFrame();
    // Nothing stores "" for nil.
    static void setDefaultAppID(const std::optional<std::string>& appId);
    static std::string defaultAppID();
    // Keeps the path and loads the scene's resting image from it (at scale 2 with retina graphics).
    static void setAnimationStartImagePath(const std::string& path);
    static std::optional<std::string> animationStartImagePath();
    static std::shared_ptr<platform::Image> animationStartImage();

    // The image of the file (null when unreadable); with retina graphics the same bitmap at scale 2.
    static std::shared_ptr<platform::Image> loadImageFromPathRetina(const std::string& path, bool dontUpscale);
    static std::shared_ptr<platform::Image> loadImageFromPathRetina(const std::string& path);

    // "AnimationsTuftinIpad/" on a tablet; "AnimationsTuftin/" on a retina phone (which sets the
    // retina flag); "AnimationsTuftinLow/" otherwise. The app id is not used.
    static std::string getAnimationsFolder(const std::string& appId = {});
    static std::string getAnimationsFolderName(const std::string& appId);
    // The animations bundle's folder joined with the device folder (ending in a slash).
    static std::string getAnimationsFolderFullPath(const std::string& appId = {});
    // The paths of the files of that type ("png" or "jpg") in <device folder><name> of the
    // animations bundle, in file-name order; empty for a folder that does not exist.
    static std::vector<std::string> getImagesFromFolderAndImageType(const std::string& name, const std::string& type,
                                                                    const std::string& appId = {},
                                                                    bool useDocsFolder = false);

    // <storage folder>/SoundsTuftin/<name>.wav; the folder itself for no name. Existence is not
    // checked: the owner's player deals with a missing file.
    static std::string getPathForUncompressedSound(const std::optional<std::string>& name);
    static std::string getFolderNameForUncompressedSound();
    static std::string getSoundPath(const std::string& name);
    static std::string getSoundPathInDocuments(const std::string& name);
    // Nothing for nothing; else the sound path of each name and the null marker for the others.
    static SoundList getSoundPathsFromNames(const SoundList& names, const std::string& appId = {});

    // Releases the shared frame cache; the next cached load makes a new one.
    static void clearStaticContent();
    static void enableImageCache(bool enable);
    // The frame through the shared frame cache, keyed by folder name + file name
    // (…/wave/0007.png is "wave0007.png").
    static std::shared_ptr<platform::Image> loadCachedImageWithPath(const std::string& path);
    static std::string cacheKeyForPath(const std::string& path);
    // The shared frame cache; null until the first cached load.
    static std::shared_ptr<MemImageCache> sharedFrameCache();

    // ---- creation: every initialiser makes an animation of class T (SoundAnimation or a kind
    // that uses the base initialisers) and runs after construction, so overrides take part.
    SoundAnimation();

    template <class T = SoundAnimation>
    static std::shared_ptr<T> initWithFolder(const std::string& folder, const SoundList& sounds, bool pngs = false,
                                             bool loadImagesPaths = true, const std::string& appId = {}) {
        auto animation = std::make_shared<T>();
        animation->setUpWithFolder(folder, sounds, pngs, loadImagesPaths, appId);
        return animation;
    }
    template <class T = SoundAnimation>
    static std::shared_ptr<T> initWithFolderInDocs(const std::string& folder, const SoundList& sounds, bool pngs,
                                                   bool loadImagesPaths, bool inDocs) {
        auto animation = std::make_shared<T>();
        animation->useDocsFolder_ = inDocs;
        animation->setUpWithFolder(folder, sounds, pngs, loadImagesPaths, {});
        return animation;
    }
    // One sound name; none gives no sound list.
    template <class T = SoundAnimation>
    static std::shared_ptr<T> initWithFolderAndSound(const std::string& folder, const std::optional<std::string>& sound) {
        return initWithFolder<T>(folder, sound ? SoundList{{*sound}} : SoundList{});
    }
    // The folder's frames at the given indices, in the given order; an index the folder does not
    // have is skipped and logged.
    template <class T = SoundAnimation>
    static std::shared_ptr<T> initWithFolderAndFrameIndexArray(const std::string& folder, const std::vector<int>& indices,
                                                               const SoundList& sounds) {
        auto animation = initWithFolder<T>(folder, sounds);
        animation->selectFrames(indices, 0);
        return animation;
    }
    template <class T = SoundAnimation>
    static std::shared_ptr<T> initWithFolderAnd1BasedFrameIndexArray(const std::string& folder,
                                                                     const std::vector<int>& indices,
                                                                     const SoundList& sounds) {
        auto animation = initWithFolder<T>(folder, sounds);
        animation->selectFrames(indices, 1);
        return animation;
    }
    // Frames from..to, both included, limited to the folder's frames.
    template <class T = SoundAnimation>
    static std::shared_ptr<T> initWithFolder(const std::string& folder, int fromFrame, int toFrame,
                                             const SoundList& sounds) {
        auto animation = initWithFolder<T>(folder, sounds);
        animation->selectFrameRange(fromFrame, toFrame);
        return animation;
    }

    // Class factories: always a SoundAnimation, even through a kind's name.
    static std::shared_ptr<SoundAnimation> animationWithFolder(const std::string& folder, const SoundList& sounds);
    static std::shared_ptr<SoundAnimation> animationWithFolderAndSound(const std::string& folder,
                                                                       const std::optional<std::string>& sound);
    static std::shared_ptr<SoundAnimation> animationWithFolder(const std::string& folder, int fromFrame, int toFrame,
                                                               const SoundList& sounds);

    ~SoundAnimation() override;

    // ---- playing
    // Starts a run on the view (not retained beyond the run's timer), replacing any timer, and
    // takes the first frame step at once. Kinds override this one.
    virtual void play(const std::shared_ptr<AnimationImageTarget>& view);
    // The same on an image view, which the animation does not keep alive.
    void play(const std::shared_ptr<platform::ImageView>& view);
    // The timer's tick: every step due since play().
    virtual void playNextFrame(const std::shared_ptr<AnimationImageTarget>& view);
    // Asks the delegate to play the sound at path (ignored for the null marker or without a
    // delegate that plays sounds); a pending waitForSoundSync turns into waiting for the sound.
    void audioQueuePlayFile(const SoundEntry& path);
    // The sound's output started at t (seconds since the reference date): the animation is
    // timed as if it had started getSoundSyncFixedCorrection() before, and waits no longer.
    void doSoundSyncWithTimeInterval(double referenceDateSeconds);
    // Shows frame 0 on the view of the last run.
    void resetAnimation();
    void resetFrameNumber() { currentFrame_ = 0; }
    static std::string getShortPath(const std::string& path);
    void loadAllImagesIntoCacheNow();
    void addCurrentFrameToRecording();

    // ---- frame-list editing (each builds a new list; indices that do not exist are skipped and
    // logged)
    void extendAnimationAtEndWithFrame(const std::string& path, int count);
    void extendAnimationAtBeginningWithFrame(const std::string& path, int count);
    void extendFrameAtIndex(int index, int repeatCount);
    void extendAnimationAtFrame(int index, const SoundAnimation& other, int fromFrame, int toFrame);
    void extendAnimationAtBeginningWithAnimation(const SoundAnimation& other, int fromFrame, int toFrame);
    void extendAnimationAtEndWithAnimation(const SoundAnimation& other, int fromFrame, int toFrame);
    void extendAnimationAtFrameWithAnimationFrame(int index, const SoundAnimation& other, int frame, int count);
    void extendAnimationAtEndWithAnimationFrame(const SoundAnimation& other, int frame, int count);
    void extendAnimationAtBeginningWithAnimation(const SoundAnimation& other);
    void extendAnimationAtEndWithAnimation(const SoundAnimation& other);
    void extendAnimationAtEndWithReverseAnimation(const SoundAnimation& other);
    void extendAnimationAtEndWithLastFrames(int lastFrames, int repeat);
    // Keeps frames 0..n-1 and returns the rest.
    std::vector<std::string> deleteAnimationFramesFrom(int frame);

    // ---- hooks of the kinds
    // The frame list of a folder for this animation's image type.
    virtual std::vector<std::string> getImagesFromFolder(const std::string& folder, const std::string& appId = {});
    virtual SoundEntry getNextSoundPath();
    virtual void playSound();
    // The path of the frame to take now (it may move currentFrame); nothing when there is none,
    // which also ends the animation.
    virtual SoundEntry nextFramePath();
    virtual std::shared_ptr<platform::Image> loadImageWithPath(const std::string& path);
    virtual void addNewAnimationRecordingImage(const std::string& path);
    virtual void onAnimationFinished() {}
    // How far the step just taken is from its 10-frames-per-second slot, in seconds.
    virtual double getTimestampCorrection();
    virtual int animationTimeFrameNumber();
    // The path just taken, after the index moved: false ends the animation after this step.
    virtual bool shouldPlayNextFrame(const SoundEntry& path);
    virtual void shouldCallWillPlayFrame();
    virtual void setNextFrameIndex();
    virtual void resetCurrentFrame();
    virtual double getSoundSyncFixedCorrection();
    // Another animation of the group is played; kinds that loop reset themselves.
    virtual void checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) { (void)other; }

    // ---- properties
    const SoundList& soundFilenames() const { return soundFilenames_; }
    void setSoundFilenames(SoundList names) { soundFilenames_ = std::move(names); }
    const std::vector<SoundEntry>& soundIDs() const { return soundIDs_; }
    const std::string& imagesFolderName() const { return imagesFolderName_; }
    void setImagesFolderName(std::string name) { imagesFolderName_ = std::move(name); }
    const std::vector<std::string>& images() const { return images_; }
    void setImages(std::vector<std::string> images) { images_ = std::move(images); }
    int imageCount() const { return static_cast<int>(images_.size()); }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count) { repeatCount_ = count; }
    int currentFrame() const { return currentFrame_; }
    void setCurrentFrame(int frame) { currentFrame_ = frame; }
    bool animationPaused() const { return animationPaused_; }
    void setAnimationPaused(bool paused) { animationPaused_ = paused; }
    // The replay of a recorded performance: the scene puts no resting picture back after it.
    virtual bool isRecordingReplay() const { return false; }
    bool animationFrozen() const { return animationFrozen_; }
    void setAnimationFrozen(bool frozen) { animationFrozen_ = frozen; }
    bool animationFinished() const { return animationFinished_; }
    std::shared_ptr<SoundAnimationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SoundAnimationDelegate>& delegate) { delegate_ = delegate; }
    int soundFrameStart() const { return soundFrameStart_; }
    void setSoundFrameStart(int frame) { soundFrameStart_ = frame; }
    bool isCachedAnimation() const { return isCachedAnimation_; }
    void setIsCachedAnimation(bool cached) { isCachedAnimation_ = cached; }
    bool loadPngImages() const { return loadPngImages_; }
    int layerIndex() const { return layerIndex_; }
    void setLayerIndex(int layer) { layerIndex_ = layer; }
    std::shared_ptr<AnimationImageTarget> layerView() const { return layerView_.lock(); }
    int animationFrameCount() const { return animationFrameCount_; }
    bool waitForSoundSync() const { return waitForSoundSync_; }
    void setWaitForSoundSync(bool wait) { waitForSoundSync_ = wait; }
    bool waitingForSoundSync() const { return waitingForSoundSync_; }
    void setWaitingForSoundSync(bool waiting) { waitingForSoundSync_ = waiting; }
    bool usePermutationForSounds() const { return usePermutationForSounds_; }
    void setUsePermutationForSounds(bool use) { usePermutationForSounds_ = use; }
    const std::shared_ptr<PermutationGenerator<SoundEntry>>& permutationForSounds() const { return permutationForSounds_; }
    bool doNotRecord() const { return doNotRecord_; }
    void setDoNotRecord(bool doNotRecord) { doNotRecord_ = doNotRecord; }
    bool canListen() const { return canListen_; }
    void setCanListen(bool can) { canListen_ = can; }
    bool isListeningAnimationMultiframe() const { return isListeningAnimationMultiframe_; }
    void setIsListeningAnimationMultiframe(bool multiframe) { isListeningAnimationMultiframe_ = multiframe; }
    int animationStartFrame() const { return animationStartFrame_; }
    void setAnimationStartFrame(int frame) { animationStartFrame_ = frame; }
    int stopAtFrame() const { return stopAtFrame_; }
    void setStopAtFrame(int frame) { stopAtFrame_ = frame; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int animationWillPlayFrameNumber() const { return animationWillPlayFrameNumber_; }
    void setAnimationWillPlayFrameNumber(int frame) { animationWillPlayFrameNumber_ = frame; }
    bool useDocsFolder() const { return useDocsFolder_; }
    bool continueFromCurrentFrame() const { return continueFromCurrentFrame_; }
    void setContinueFromCurrentFrame(bool c) { continueFromCurrentFrame_ = c; }
    bool playCurrentFrame() const { return playCurrentFrame_; }
    void setPlayCurrentFrame(bool play) { playCurrentFrame_ = play; }
    // Monotonic clock seconds at which the first frame of the run was due.
    double animationStartTime() const { return animationStartTime_; }

    std::string className() const override { return "SoundAnimation"; }

protected:
    // The designated initialiser's work.
    void setUpWithFolder(const std::string& folder, const SoundList& sounds, bool pngs, bool loadImagesPaths,
                         const std::string& appId);
    void selectFrames(const std::vector<int>& indices, int base);
    void selectFrameRange(int fromFrame, int toFrame);
    // The frame at currentFrame; nothing outside the list.
    SoundEntry frameAt(int index) const;
    // Sends a sound request to the delegate (nothing without one). A pending waitForSoundSync
    // turns into waiting for the sound, unless `send` answers that the delegate does not implement
    // the message.
    void sendSoundRequest(const std::function<bool(SoundAnimationDelegate&)>& send);
    // A uniformly random entry of the list handed to audioQueuePlayFile; nothing for an empty list.
    void playRandomSound(const std::vector<SoundEntry>& sounds);
    // The sound of a segmented kind: a start sound at soundFrameStart, else one of `repeated` at
    // repeatedFrame, else one of `ended` at endedFrame.
    void playSegmentSound(const std::vector<SoundEntry>& repeated, int repeatedFrame,
                          const std::vector<SoundEntry>& ended, int endedFrame);
    // The sound paths of a name list; empty for none.
    static std::vector<SoundEntry> soundPathList(const SoundList& names);
    void stopTimer();
    void finishAnimation();
    std::shared_ptr<SoundAnimation> self() { return sharedAs<SoundAnimation>(); }

    SoundList soundFilenames_;
    std::vector<SoundEntry> soundIDs_;
    std::string imagesFolderName_;
    std::vector<std::string> images_;
    int repeatCount_ = 1;
    int repeatCountCurrent_ = 0;
    int currentFrame_ = 0;
    bool animationPaused_ = true;
    bool animationFrozen_ = false;
    bool animationStart_ = false;
    bool animationFinished_ = false;
    std::weak_ptr<SoundAnimationDelegate> delegate_;
    std::shared_ptr<platform::Timer> timer_;
    int soundFrameStart_ = 0;
    bool isCachedAnimation_ = false;
    bool loadPngImages_ = false;
    int layerIndex_ = 0;
    std::weak_ptr<AnimationImageTarget> layerView_;
    std::shared_ptr<ImageViewTarget> imageViewTarget_; // the image view of the last run, held weakly
    double animationStartTime_ = 0;
    int animationFrameCount_ = 0;
    bool waitForSoundSync_ = false;
    bool waitingForSoundSync_ = false;
    bool usePermutationForSounds_ = false;
    std::shared_ptr<PermutationGenerator<SoundEntry>> permutationForSounds_;
    bool doNotRecord_ = false;
    bool canListen_ = false;
    bool isListeningAnimationMultiframe_ = false;
    int animationStartFrame_ = 0;
    int stopAtFrame_ = 0;
    int tag_ = 0;
    int animationWillPlayFrameNumber_ = 0;
    bool useDocsFolder_ = false;
    bool continueFromCurrentFrame_ = false;
    bool playCurrentFrame_ = false;

private:
    void insertFrames(int index, const std::vector<std::string>& frames);
    bool takeFrameStep(const std::shared_ptr<AnimationImageTarget>& view);
};

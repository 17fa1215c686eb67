#pragma once

// The scene engine's process-wide state, in one place so that tests can put it back.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

struct AnimationClassState; // scene/detail/AnimationClassState.h
struct ToyState;            // scene/detail/ToyState.h
struct AudioEngineState;    // scene/detail/AudioEngineState.h
class RewardsBubbleManager;

// The audio engine's settings: written once at launch before any audio object exists, read by
// the recorder, player, voice processor and file sources (from their audio threads too).
struct AudioEngineSettings {
    std::atomic<int> recordSampleRate{22050};
    std::atomic<int> upsampleFactor{1}; // output samples per recorded sample
    std::atomic<bool> clipMixing{false};
};

// The base scene's once-per-run steps (main thread).
struct SceneRunFlags {
    bool micPopupConsidered = false;     // the microphone flow ran once this run
    bool vorlixDetectionConsidered = false;
    // Handed from upgradeVannicCharacterViaAlertView to the next upgrade screen, then cleared.
    bool upgradeOpenedViaAlertView = false;
    // The add-on storage folder that overlay frame paths start with: computed on first use and
    // kept for the run, as the storage place does not change while the app runs.
    std::optional<std::string> addonStoragePrefix;
};

class SceneGlobals {
public:
    SceneGlobals();
    ~SceneGlobals();

    static SceneGlobals& shared();
    // Test-only: every value back to its start.
    static void resetForTesting();

    AudioEngineSettings audio;
    SceneRunFlags run;

    // The frame animation engine's class-wide state (main thread).
    AnimationClassState& animation() { return *animation_; }

    // The toy sound player and its chained codes (main thread).
    ToyState& toys() { return *toys_; }

    // The audio engine's live players and shared session listener. The reset forgets the
    // listener (and its delegate), never the live players.
    AudioEngineState& audioEngine() { return *audioEngine_; }

    // The reward bubbles on screen (main thread); made on first use.
    std::shared_ptr<RewardsBubbleManager> rewardsBubbleManager;

private:
    std::unique_ptr<AnimationClassState> animation_;
    std::unique_ptr<ToyState> toys_;
    std::unique_ptr<AudioEngineState> audioEngine_;
};

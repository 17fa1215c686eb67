/*
 * Builds the process-wide scene state on the first call of shared() and puts it back to its
 * starting values between tests. The constructor and destructor stand here, where the types behind
 * the unique_ptr members are complete.
 */
#include "scene/SceneGlobals.h"

#include "scene/RewardsBubbleManager.h"
#include "scene/audio/AudioSessionListener.h"
#include "scene/detail/AnimationClassState.h"
#include "scene/detail/AudioEngineState.h"
#include "scene/detail/ToyState.h"

SceneGlobals::SceneGlobals()
    : animation_(std::make_unique<AnimationClassState>()), toys_(std::make_unique<ToyState>()),
      audioEngine_(std::make_unique<AudioEngineState>()) {}

SceneGlobals::~SceneGlobals() = default;

SceneGlobals& SceneGlobals::shared() {
    static SceneGlobals globals;
    return globals;
}

void SceneGlobals::resetForTesting() {
    // Atomics make the settings struct non-assignable, so each value is copied over from a
    // default-built one; a new setting needs its own line here.
    const AudioEngineSettings fresh;
    AudioEngineSettings& audio = shared().audio;
    audio.recordSampleRate = fresh.recordSampleRate.load();
    audio.upsampleFactor = fresh.upsampleFactor.load();
    audio.clipMixing = fresh.clipMixing.load();
    shared().animation() = AnimationClassState{};
    shared().run = SceneRunFlags{};
    // The shared toy player goes with its queue.
    shared().toys() = ToyState{};
    shared().audioEngine().sessionListener.reset();
    shared().rewardsBubbleManager.reset();
}

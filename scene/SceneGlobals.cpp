#include "scene/SceneGlobals.h"

#include "scene/AudioSessionListener.h"
#include "scene/detail/AnimationClassState.h"
#include "scene/detail/AudioEngineState.h"

SceneGlobals::SceneGlobals()
    : animation_(std::make_unique<AnimationClassState>()),
      audioEngine_(std::make_unique<AudioEngineState>()) {}

SceneGlobals::~SceneGlobals() = default;

SceneGlobals& SceneGlobals::shared() {
    static SceneGlobals globals;
    return globals;
}

void SceneGlobals::resetForTesting() {
    const AudioEngineSettings fresh;
    AudioEngineSettings& audio = shared().audio;
    audio.recordSampleRate = fresh.recordSampleRate.load();
    audio.upsampleFactor = fresh.upsampleFactor.load();
    audio.clipMixing = fresh.clipMixing.load();
    shared().animation() = AnimationClassState{};
    shared().audioEngine().sessionListener.reset();
}

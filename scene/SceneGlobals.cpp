#include "scene/SceneGlobals.h"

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
}

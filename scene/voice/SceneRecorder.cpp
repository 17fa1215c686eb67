/*
 * Answers requests for the recorder through two installed function pointers, falling back to an
 * idle recorder or to null.
 */
#include "scene/voice/SceneRecorder.h"

#include <atomic>

namespace {

// Read from the player's queue thread: plain function pointers, swapped atomically.
std::atomic<SceneRecorder::Source> installedShared{nullptr};
std::atomic<SceneRecorder::Source> installedSharedIfMade{nullptr};

const std::shared_ptr<SceneRecorder>& idleRecorder() {
    // Made on first use and kept, so callers of shared() have an object to call even with no
    // source installed.
    static const auto idle = std::make_shared<SceneRecorder>();
    return idle;
}

} // namespace

std::shared_ptr<SceneRecorder> SceneRecorder::shared() {
    // Loaded once, so the pointer tested is the one called even if install runs in between.
    if (const Source source = installedShared.load())
        return source();
    return idleRecorder();
}

std::shared_ptr<SceneRecorder> SceneRecorder::sharedIfMade() {
    if (const Source source = installedSharedIfMade.load())
        return source();
    return nullptr;
}

void SceneRecorder::install(Source shared, Source sharedIfMade) {
    installedShared = shared;
    installedSharedIfMade = sharedIfMade;
}

/*
 * Answers questions about the platform audio session, sets its category and speaker routing, and
 * passes interruptions on to one delegate. Delegate calls work on a single lazily made listener
 * held in SceneGlobals, whose own state is a weak delegate pointer. Session values are read from
 * the platform on each call and not cached.
 */
#include "scene/audio/AudioSessionListener.h"

#include "scene/SceneGlobals.h"
#include "scene/detail/AudioEngineState.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/DeviceProfile.h"

#include <cstdio>

using platform::AudioSessionCategory;
using platform::AudioSystem;

std::shared_ptr<AudioSessionListener> AudioSessionListener::sharedListener() {
    auto& listener = SceneGlobals::shared().audioEngine().sessionListener;
    if (!listener)
        listener = std::make_shared<AudioSessionListener>();
    return listener;
}

// Locking the weak pointer gives a strong one that keeps the delegate alive during the call; a
// delegate already destroyed gives null and the state is dropped.
void AudioSessionListener::callDelegate(std::uint32_t state) {
    if (auto d = delegate())
        d->asInterruptionListener(state);
}

void AudioSessionListener::setDelegate(std::weak_ptr<AudioSessionListenerDelegate> delegate) {
    sharedListener()->delegate_ = std::move(delegate);
}

std::shared_ptr<AudioSessionListenerDelegate> AudioSessionListener::delegate() {
    return sharedListener()->delegate_.lock();
}

void AudioSessionListener::setCorrectSessionType(bool force) {
    auto& session = AudioSystem::session();
    AudioSessionCategory current{};
    // The category is read first, so when it cannot be read the session is left as it is.
    if (session.category(current) != platform::kAudioNoError) {
        std::fprintf(stderr, "couldn't set audio category!\n");
        return;
    }
    // With force set the input is not queried at all; a failed query counts as no input and so
    // selects media playback.
    const AudioSessionCategory wanted =
        force || hasAudioInput() ? AudioSessionCategory::playAndRecord : AudioSessionCategory::mediaPlayback;
    if (wanted != current && session.setCategory(wanted) != platform::kAudioNoError)
        std::fprintf(stderr, "couldn't set audio category!\n");
}

void AudioSessionListener::fixAudioRouteIfNeeded() {
    AudioSystem::session().setOverrideCategoryDefaultToSpeaker(true);
}

bool AudioSessionListener::hasAudioInput() {
    bool available = false;
    if (AudioSystem::session().audioInputAvailable(available) != platform::kAudioNoError)
        return false;
    return available;
}

std::optional<std::string> AudioSessionListener::getAudioRoute() {
    std::string route;
    // An empty optional keeps a failed read apart from a route that is an empty string.
    if (AudioSystem::session().audioRoute(route) != platform::kAudioNoError)
        return std::nullopt;
    return route;
}

float AudioSessionListener::getVolume() {
    float volume = 0;
    if (AudioSystem::session().currentHardwareOutputVolume(volume) != platform::kAudioNoError)
        return 0;
    return volume;
}

bool AudioSessionListener::isPodTouch() {
    const std::string model = platform::DeviceProfile::current().modelIdentifier();
    return model == "iPod1,1" || model == "iPod2,1" || model == "iPod3,1";
}

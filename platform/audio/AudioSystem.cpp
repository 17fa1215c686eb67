/*
 * Keeps one process-wide record of the installed device, a fallback device and the session.
 * device() prefers the installed device, then a virtual one tied to the current manual clock, else
 * answers null. The mutex covers the two device pointers, and calls into the session are made
 * without holding it.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/time/Clock.h"

#include <mutex>

namespace platform {

namespace {

struct SystemState {
    std::mutex mutex; // guards the fields below; taken after the session's
    std::shared_ptr<AudioDevice> installed;
    std::shared_ptr<VirtualAudioDevice> fallback; // the default for the manual clock it was made for
    AudioSession session;
};

SystemState& state() {
    static SystemState* s = new SystemState; // never destroyed: queue threads may outlive static destruction
    return *s;
}

} // namespace

std::shared_ptr<AudioDevice> AudioSystem::device() {
    SystemState& s = state();
    // Declared before the lock, so it is destroyed after the mutex is released and a replaced
    // fallback is not torn down under it.
    std::shared_ptr<VirtualAudioDevice> stale;
    std::lock_guard lock(s.mutex);
    if (s.installed)
        return s.installed;
    auto manual = std::dynamic_pointer_cast<ManualClock>(Clock::sharedPtr());
    if (!manual)
        return nullptr;
    if (!s.fallback || s.fallback->clock() != manual) {
        stale = std::move(s.fallback);
        VirtualAudioDevice::open({}, s.fallback, manual);
    }
    return s.fallback;
}

void AudioSystem::setDevice(std::shared_ptr<AudioDevice> device) {
    {
        std::lock_guard lock(state().mutex);
        state().installed = std::move(device);
    }
    // Runs after the block has released the mutex: the session's lock comes first in the order, so
    // taking it with this one held could deadlock.
    state().session.deviceChanged();
}

AudioSession& AudioSystem::session() {
    return state().session;
}

void AudioSystem::resetForTesting() {
    // These outlive the locked block, so the references are dropped only after the session has
    // been reset.
    std::shared_ptr<AudioDevice> installed;
    std::shared_ptr<VirtualAudioDevice> fallback;
    {
        std::lock_guard lock(state().mutex);
        installed = std::move(state().installed);
        fallback = std::move(state().fallback);
    }
    state().session.reset();
}

} // namespace platform

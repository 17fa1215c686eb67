/*
 * Keeps the simulated audio session's settings in one State under one mutex and tells listeners
 * when input availability or the route changes. Setters that can affect either go through
 * changeAndReport, which compares the values before and after the change and posts the differences
 * to the main run loop. Listeners are held by shared pointers, so they can be collected under the
 * lock and called after it is released. Record-permission replies run on a separate executor, and
 * a reset swaps out both the state and that executor.
 */
#include "platform/audio/AudioSession.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/ThreadExecutor.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The microphone and the speaker override matter only for playAndRecord. There, input without the
// override gives "ReceiverAndMicrophone"; losing the input turns that into "Receiver".
std::string routeFor(AudioSessionCategory category, bool toSpeaker, bool input) {
    if (category != AudioSessionCategory::playAndRecord)
        return "Speaker";
    if (input)
        return toSpeaker ? "SpeakerAndMicrophone" : "ReceiverAndMicrophone";
    return toSpeaker ? "Speaker" : "Receiver";
}

} // namespace

struct AudioSession::Impl {
    using Listener = std::pair<AudioSessionProperty, std::shared_ptr<PropertyListener>>;

    // What a reset sets back.
    struct State {
        bool initialized = false;
        // Shared so that a call already posted to the main loop keeps its listener alive after a
        // reset.
        std::shared_ptr<InterruptionListener> interruption;
        bool active = false;
        AudioSessionCategory category = AudioSessionCategory::soloAmbient;
        double preferredRate = 44100;
        bool toSpeaker = false;
        // Empty means that the current device decides.
        std::optional<bool> inputOverride;
        // The availability last reported, so a device change reports only a real change.
        std::optional<bool> knownInput;
        float volume = 1.0f;
        RecordPermission permission = RecordPermission::granted;
        std::shared_ptr<PermissionQuestion> question;
        std::vector<Listener> listeners;
    };

    mutable std::mutex mutex; // guards the fields below; taken before AudioSystem's
    // Mutable because audioInputAvailable, a const call, records the availability it reports.
    mutable State state;
    // Permission answers run here; replacing it waits for those still running.
    std::unique_ptr<ThreadExecutor> permissionThreads = std::make_unique<ThreadExecutor>();

    // The caller holds mutex, which is not recursive. AudioSystem::device() is called with it
    // held, hence the lock order given above. Without a device there is no input.
    bool inputLocked() const {
        if (state.inputOverride)
            return *state.inputOverride;
        auto device = AudioSystem::device();
        return device && device->hasInput();
    }
    std::string routeLocked() const { return routeFor(state.category, state.toSpeaker, inputLocked()); }

    // The caller holds mutex. The result keeps the order of registration, and a listener added
    // twice appears twice.
    std::vector<std::shared_ptr<PropertyListener>> listenersLocked(AudioSessionProperty property) const {
        std::vector<std::shared_ptr<PropertyListener>> found;
        for (const auto& [p, listener] : state.listeners)
            if (p == property)
                found.push_back(listener);
        return found;
    }

    // Applies change under the lock, then reports what it changed to the listeners on the main loop.
    template <class Change> void changeAndReport(Change change, std::optional<AudioSessionRouteChangeReason> reason) {
        std::vector<std::shared_ptr<PropertyListener>> inputListeners, routeListeners;
        Value inputValue, routeValue;
        {
            std::lock_guard lock(mutex);
            // When deviceChanged arrives, the device may already be the new one, so asking it
            // would hide the change. The recorded value is therefore the "before"; with none
            // recorded, the present availability takes its place.
            const bool oldInput = state.knownInput.value_or(inputLocked());
            const std::string oldRoute = routeFor(state.category, state.toSpeaker, oldInput);
            // Runs with mutex held, so change must write state directly and not call the session's
            // locking methods.
            change();
            const bool newInput = inputLocked();
            // Recorded even without listeners, so that the next comparison starts from this value.
            state.knownInput = newInput;
            if (newInput != oldInput) {
                inputListeners = listenersLocked(AudioSessionProperty::audioInputAvailable);
                inputValue = newInput;
            }
            // Availability can change without the route: under soloAmbient a lost microphone
            // reaches the input listeners, but the route stays "Speaker". Under playAndRecord the
            // same loss also changes the route.
            if (routeFor(state.category, state.toSpeaker, newInput) != oldRoute) {
                // Callers that pass no reason are reporting a change of input, so its direction
                // supplies one: input now present gives newDeviceAvailable, otherwise
                // oldDeviceUnavailable.
                auto why = reason.value_or(newInput ? AudioSessionRouteChangeReason::newDeviceAvailable
                                                    : AudioSessionRouteChangeReason::oldDeviceUnavailable);
                routeListeners = listenersLocked(AudioSessionProperty::audioRouteChange);
                routeValue = Dictionary{{"Reason", Value(std::int64_t(why))}, {"OldRoute", Value(oldRoute)}};
            }
        }
        // Posted after the lock is released, with availability ahead of the route. Lists left
        // empty above post nothing.
        post(AudioSessionProperty::audioInputAvailable, std::move(inputListeners), std::move(inputValue));
        post(AudioSessionProperty::audioRouteChange, std::move(routeListeners), std::move(routeValue));
    }

    static void post(AudioSessionProperty property, std::vector<std::shared_ptr<PropertyListener>> listeners,
                     Value value) {
        if (listeners.empty())
            return;
        // The task owns its listeners and value, so a listener registered after this point does
        // not hear of this change.
        RunLoop::main().post([property, listeners = std::move(listeners), value = std::move(value)] {
            for (const auto& listener : listeners)
                (*listener)(property, value);
        });
    }

    void interrupt(std::uint32_t interruptionState) {
        std::shared_ptr<InterruptionListener> listener;
        {
            std::lock_guard lock(mutex);
            // Only the beginning touches active. The end does not restore it, so the app has to
            // call setActive(true) again.
            if (interruptionState == kAudioSessionBeginInterruption)
                state.active = false;
            listener = state.interruption;
        }
        if (listener)
            RunLoop::main().post([listener, interruptionState] { (*listener)(interruptionState); });
    }
};

AudioSession& AudioSession::shared() {
    return AudioSystem::session();
}

AudioSession::AudioSession() : impl_(std::make_unique<Impl>()) {}

AudioSession::~AudioSession() = default;

OSStatus AudioSession::initialize(InterruptionListener listener) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->state.initialized)
        return kAudioSessionAlreadyInitializedError;
    impl_->state.initialized = true;
    // An empty listener is accepted: the session counts as initialized, and interruptions then go
    // unreported.
    if (listener)
        impl_->state.interruption = std::make_shared<InterruptionListener>(std::move(listener));
    return kAudioNoError;
}

bool AudioSession::isInitialized() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state.initialized;
}

OSStatus AudioSession::setActive(bool active) {
    std::lock_guard lock(impl_->mutex);
    // Only the flag is stored; no device is started or stopped here.
    impl_->state.active = active;
    return kAudioNoError;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state.active;
}

OSStatus AudioSession::category(AudioSessionCategory& category) const {
    std::lock_guard lock(impl_->mutex);
    category = impl_->state.category;
    return kAudioNoError;
}

OSStatus AudioSession::setCategory(AudioSessionCategory category) {
    // Reported only if the route text differs: soloAmbient to mediaPlayback stays "Speaker" and is
    // silent, while soloAmbient to playAndRecord leaves "Speaker" for a receiver route, unless the
    // override is on and there is no input.
    impl_->changeAndReport([&] { impl_->state.category = category; }, AudioSessionRouteChangeReason::categoryChange);
    return kAudioNoError;
}

OSStatus AudioSession::preferredHardwareSampleRate(double& rate) const {
    std::lock_guard lock(impl_->mutex);
    rate = impl_->state.preferredRate;
    return kAudioNoError;
}

OSStatus AudioSession::setPreferredHardwareSampleRate(double rate) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative rates.
    if (!(rate > 0))
        return kAudioSessionUnsupportedPropertyError;
    std::lock_guard lock(impl_->mutex);
    impl_->state.preferredRate = rate;
    return kAudioNoError;
}

OSStatus AudioSession::overrideCategoryDefaultToSpeaker(bool& toSpeaker) const {
    std::lock_guard lock(impl_->mutex);
    toSpeaker = impl_->state.toSpeaker;
    return kAudioNoError;
}

OSStatus AudioSession::setOverrideCategoryDefaultToSpeaker(bool toSpeaker) {
    impl_->changeAndReport([&] { impl_->state.toSpeaker = toSpeaker; }, AudioSessionRouteChangeReason::override);
    return kAudioNoError;
}

OSStatus AudioSession::audioInputAvailable(bool& available) const {
    std::lock_guard lock(impl_->mutex);
    available = impl_->inputLocked();
    // What the caller has now been told becomes the baseline for the next change report.
    impl_->state.knownInput = available;
    return kAudioNoError;
}

OSStatus AudioSession::audioRoute(std::string& route) const {
    std::lock_guard lock(impl_->mutex);
    route = impl_->routeLocked();
    return kAudioNoError;
}

OSStatus AudioSession::currentHardwareOutputVolume(float& volume) const {
    std::lock_guard lock(impl_->mutex);
    volume = impl_->state.volume;
    return kAudioNoError;
}

OSStatus AudioSession::addPropertyListener(AudioSessionProperty property, PropertyListener listener) {
    if (!listener)
        return kAudioParamError;
    // Rejects other values cast to the enum, since changeAndReport notifies for these two only.
    if (property != AudioSessionProperty::audioRouteChange && property != AudioSessionProperty::audioInputAvailable)
        return kAudioSessionUnsupportedPropertyError;
    std::lock_guard lock(impl_->mutex);
    impl_->state.listeners.emplace_back(property, std::make_shared<PropertyListener>(std::move(listener)));
    return kAudioNoError;
}

bool AudioSession::canRequestRecordPermission() const {
    return DeviceProfile::current().offers(DeviceProfile::kRecordPermission);
}

// Each accepted request follows one of two paths. An undetermined permission with a question set
// goes to the main loop, and the reply waits for the user's answer; otherwise the reply is queued
// at once with the permission held. Both paths run reply on permissionThreads, not in the caller's
// stack.
OSStatus AudioSession::requestRecordPermission(RecordPermissionReply reply) {
    if (!reply)
        return kAudioParamError;
    if (!canRequestRecordPermission())
        return kAudioSessionRecordPermissionUnavailableError;
    std::lock_guard lock(impl_->mutex);
    auto& state = impl_->state;
    if (state.permission == RecordPermission::undetermined && state.question) {
        // The system asks the user on the main loop; the answer is kept for the next requests.
        RunLoop::main().post([this, question = state.question, reply = std::move(reply)]() mutable {
            (*question)([this, reply = std::move(reply)](bool granted) {
                // The lock taken by the request is not held here: this runs later, when the
                // question delivers its answer. Taking it again guards both the stored permission
                // and the executor pointer, which reset replaces.
                std::lock_guard lock(impl_->mutex);
                impl_->state.permission = granted ? RecordPermission::granted : RecordPermission::denied;
                impl_->permissionThreads->execute([reply, granted] { reply(granted); });
            });
        });
        return kAudioNoError;
    }
    // With no question to ask, undetermined settles as granted, and recordPermission reports that
    // from now on.
    if (state.permission == RecordPermission::undetermined)
        state.permission = RecordPermission::granted;
    // The outcome is captured as a plain bool under the lock, so a later setRecordPermission does
    // not alter a reply already queued.
    impl_->permissionThreads->execute(
        [reply = std::move(reply), granted = state.permission == RecordPermission::granted] {
            reply(granted);
        });
    return kAudioNoError;
}

RecordPermission AudioSession::recordPermission() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state.permission;
}

void AudioSession::setRecordPermission(RecordPermission permission, PermissionQuestion question) {
    auto asked = question ? std::make_shared<PermissionQuestion>(std::move(question)) : nullptr;
    std::lock_guard lock(impl_->mutex);
    impl_->state.permission = permission;
    // Replaced on each call, so setting a permission without a question also drops the earlier
    // question.
    impl_->state.question = std::move(asked);
}

void AudioSession::setInputAvailableForTesting(std::optional<bool> available) {
    // No reason is passed, so a resulting route change is reported as a device arriving or
    // leaving, just as for a real device.
    impl_->changeAndReport([&] { impl_->state.inputOverride = available; }, std::nullopt);
}

void AudioSession::setHardwareOutputVolumeForTesting(float volume) {
    std::lock_guard lock(impl_->mutex);
    impl_->state.volume = volume;
}

void AudioSession::setRecordPermissionForTesting(bool granted) {
    setRecordPermission(granted ? RecordPermission::granted : RecordPermission::denied);
}

void AudioSession::beginInterruptionForTesting() {
    impl_->interrupt(kAudioSessionBeginInterruption);
}

void AudioSession::endInterruptionForTesting() {
    impl_->interrupt(kAudioSessionEndInterruption);
}

void AudioSession::deviceChanged() {
    // Nothing in state needs changing: the empty change only makes changeAndReport compare the
    // recorded availability with the device's present one.
    impl_->changeAndReport([] {}, std::nullopt);
}

// Swaps in a default State as a whole, so a field added to State is reset too. Listeners are
// dropped without being told of the reset.
void AudioSession::reset() {
    std::unique_ptr<ThreadExecutor> threads;
    Impl::State old;
    {
        std::lock_guard lock(impl_->mutex);
        // A fresh executor goes in under the same lock, so a request made while the old one is
        // finishing has somewhere to run.
        threads = std::exchange(impl_->permissionThreads, std::make_unique<ThreadExecutor>());
        old = std::exchange(impl_->state, Impl::State{});
    }
    // Outside the lock: a running answer may call into the session. The old listeners go here too.
    threads.reset();
}

} // namespace platform

#pragma once

// AudioSession: the app's audio session, simulated: its category, activation, preferred rate,
// speaker override, input availability, route and hardware volume; listeners for route and
// input-availability changes; interruptions; record permission. One shared session
// (AudioSystem::session()); tests inject interruptions, input availability and permission
// answers through the ...ForTesting calls and reset it with AudioSystem::resetForTesting().
//
// Input is available when the current device has a microphone, unless a test says otherwise.
// The route is text: "SpeakerAndMicrophone" or "ReceiverAndMicrophone" (play-and-record with
// input, by the speaker override), "Speaker" or "Receiver" (play-and-record without input),
// "Speaker" for the other categories. A change of category, override or input availability
// that changes the route is reported to the route listeners, with a reason dictionary.
//
// Thread-safe. Interruption and property listeners are called on the main run loop (posted,
// never inline); a record-permission answer arrives on a thread of its own.

#include "platform/audio/AudioStatus.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// initialize() called a second time.
constexpr OSStatus kAudioSessionAlreadyInitializedError = OSStatus(fourCharCode("init"));
// A property that has no listeners, or a value out of range.
constexpr OSStatus kAudioSessionUnsupportedPropertyError = OSStatus(fourCharCode("pty?"));
// Record permission cannot be asked on this device (DeviceProfile::kRecordPermission is off).
constexpr OSStatus kAudioSessionRecordPermissionUnavailableError = OSStatus(fourCharCode("prm?"));

// Interruption states given to the interruption listener.
constexpr std::uint32_t kAudioSessionBeginInterruption = 1;
constexpr std::uint32_t kAudioSessionEndInterruption = 0;

enum class AudioSessionCategory { soloAmbient, mediaPlayback, playAndRecord };

enum class AudioSessionProperty : std::uint32_t {
    audioRouteChange = fourCharCode("roch"),    // value: a dictionary with "Reason" and "OldRoute"
    audioInputAvailable = fourCharCode("aiav"), // value: the new availability (bool)
};

// The "Reason" of a route change.
enum class AudioSessionRouteChangeReason : std::int64_t {
    newDeviceAvailable = 1,
    oldDeviceUnavailable = 2,
    categoryChange = 3,
    override = 4,
};

// What the device's settings hold for the app's use of the microphone.
enum class RecordPermission { undetermined, granted, denied };

class AudioSession {
public:
    using InterruptionListener = std::function<void(std::uint32_t state)>;
    using PropertyListener = std::function<void(AudioSessionProperty property, const Value& value)>;
    using RecordPermissionReply = std::function<void(bool granted)>;
    // Shows the system's question about the microphone and calls answer once the user answered.
    using PermissionQuestion = std::function<void(std::function<void(bool granted)> answer)>;

    // AudioSystem::session().
    static AudioSession& shared();

    AudioSession();
    ~AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    // A second call answers kAudioSessionAlreadyInitializedError and keeps the first listener.
    OSStatus initialize(InterruptionListener listener);
    bool isInitialized() const;
    OSStatus setActive(bool active);
    bool isActive() const;

    // soloAmbient until set.
    OSStatus category(AudioSessionCategory& category) const;
    OSStatus setCategory(AudioSessionCategory category);
    // 44,100 until set; a rate that is not positive answers kAudioSessionUnsupportedPropertyError.
    OSStatus preferredHardwareSampleRate(double& rate) const;
    OSStatus setPreferredHardwareSampleRate(double rate);
    OSStatus overrideCategoryDefaultToSpeaker(bool& toSpeaker) const;
    OSStatus setOverrideCategoryDefaultToSpeaker(bool toSpeaker);
    OSStatus audioInputAvailable(bool& available) const;
    OSStatus audioRoute(std::string& route) const;
    // 1.0 until a test sets it.
    OSStatus currentHardwareOutputVolume(float& volume) const;
    OSStatus addPropertyListener(AudioSessionProperty property, PropertyListener listener);

    // Whether this device can ask for record permission at all.
    bool canRequestRecordPermission() const;
    // Asks; the answer reaches reply on another thread: the permission held, or for an
    // undetermined one the user's answer to the system question (run on the main loop; granted
    // when no question is set), which the permission then keeps.
    // kAudioSessionRecordPermissionUnavailableError, and no reply, when it cannot be asked.
    OSStatus requestRecordPermission(RecordPermissionReply reply);
    // granted until set. The question, when given, is what an undetermined permission asks.
    RecordPermission recordPermission() const;
    void setRecordPermission(RecordPermission permission, PermissionQuestion question = {});

    // Test hooks. An availability of nullopt follows the device again.
    void setInputAvailableForTesting(std::optional<bool> available);
    void setHardwareOutputVolumeForTesting(float volume);
    void setRecordPermissionForTesting(bool granted);
    // The session is deactivated at the beginning; the listener hears of both ends.
    void beginInterruptionForTesting();
    void endInterruptionForTesting();

    // AudioSystem's: the device changed, so input availability may have.
    void deviceChanged();
    // AudioSystem's: back to the state of a new session (pending permission answers are waited for).
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform

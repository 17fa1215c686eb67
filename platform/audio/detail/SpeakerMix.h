#pragma once

// SpeakerMix: the virtual speaker's file. Sounds are added at their sample index (44,100 Hz from
// the device's opening) and summed; samples before a given index are final and are written as
// mono 16-bit WAV, clipped, with silence where nothing was added. Private to the audio library;
// used under the device's lock.

#include "platform/audio/AudioStatus.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace platform {
class ExtAudioFile;
}

namespace platform::detail {

class SpeakerMix {
public:
    static OSStatus create(const std::string& path, int rate, std::unique_ptr<SpeakerMix>& mix);
    ~SpeakerMix();

    // Sums n samples in from index at; what falls before the written part is dropped.
    void add(std::int64_t at, const std::int16_t* samples, std::size_t n);
    // Writes the samples before index end once at least `minimum` of them wait.
    OSStatus writeUpTo(std::int64_t end, std::size_t minimum);
    // Writes through end (and all that was added) and closes: the file takes its name.
    OSStatus finish(std::int64_t end);

private:
    SpeakerMix() = default;

    std::unique_ptr<ExtAudioFile> file_;
    std::deque<std::int32_t> pending_; // the samples from written_ on
    std::int64_t written_ = 0;
};

} // namespace platform::detail

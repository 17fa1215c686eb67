#pragma once

// LoopedRead: reads 16-bit mono packets of a sound file around a loop section, the way the
// player's main file source and its file sources do. Each read lands after the previous one in
// `out`; `position` (packets) moves as the rules say. Private to the scene library.

#include "platform/audio/AudioStatus.h"

#include <cstdint>

namespace platform {
class AudioFile;
}

class LoopedRead {
public:
    LoopedRead(platform::AudioFile& file, std::int64_t& position, std::int16_t* out)
        : file_(file), position_(position), out_(out) {}

    // Reads `packets` at the position and advances it by the packets read.
    bool plain(int packets);
    // A plain read while it ends before loopEnd; else the part up to loopEnd (the position first
    // lowered to it), the rest from loopStart, and the position becomes loopStart + the rest.
    // `wrapped` tells which.
    bool acrossLoopEnd(int packets, std::int64_t loopStart, std::int64_t loopEnd, bool& wrapped);
    // For a position before loopStart: a read that would cross it takes the part up to loopStart,
    // the rest from loopEnd on, and the position becomes loopEnd + the rest (the loop is skipped).
    bool skippingLoop(int packets, std::int64_t loopStart, std::int64_t loopEnd);

    // Packets read so far.
    int count() const { return count_; }
    // The status of the read that failed, else 0.
    platform::OSStatus status() const { return status_; }

private:
    bool at(std::int64_t start, int packets);

    platform::AudioFile& file_;
    std::int64_t& position_;
    std::int16_t* out_;
    int count_ = 0;
    platform::OSStatus status_ = platform::kAudioNoError;
};

/*
 * Turns one request for packets into one or two file reads around a loop. The reads append to the
 * same buffer through the running count, and the caller's position moves after they succeed. A
 * failed read stops the sequence and leaves its status behind.
 */
#include "scene/detail/LoopedRead.h"

#include "platform/audio/AudioFile.h"

#include <algorithm>

bool LoopedRead::at(std::int64_t start, int packets) {
    if (packets <= 0)
        return true;
    std::uint32_t io = std::uint32_t(packets);
    status_ = file_.readPackets(start, io, out_ + count_);
    if (status_ != platform::kAudioNoError)
        return false;
    // The file writes back how many packets it delivered, so a short read counts for less than was
    // asked.
    count_ += int(io);
    return true;
}

bool LoopedRead::plain(int packets) {
    const int before = count_;
    if (!at(position_, packets))
        return false;
    position_ += count_ - before;
    return true;
}

bool LoopedRead::acrossLoopEnd(int packets, std::int64_t loopStart, std::int64_t loopEnd, bool& wrapped) {
    wrapped = false;
    // With loopEnd 100 and 10 packets, position 89 reads plainly; position 90 ends exactly on
    // loopEnd and already wraps, with a rest of 0.
    if (position_ < loopEnd - packets)
        return plain(packets);
    wrapped = true;
    position_ = std::min(position_, loopEnd);
    const int first = int(loopEnd - position_);
    const int rest = packets - first;
    if (!at(position_, first) || !at(loopStart, rest))
        return false;
    position_ = loopStart + rest;
    return true;
}

bool LoopedRead::skippingLoop(int packets, std::int64_t loopStart, std::int64_t loopEnd) {
    if (packets <= loopStart - position_)
        return plain(packets);
    const int first = int(loopStart - position_);
    const int rest = packets - first;
    if (!at(position_, first) || !at(loopEnd, rest))
        return false;
    position_ = loopEnd + rest;
    return true;
}

#pragma once

// AudioFile: a sound file read by packets from any index, as the player's sources read it.
// WAV, CAF and AIFF (anything libsndfile reads). Linear PCM packets are frames, delivered as
// dataFormat() describes: native-endian 16-bit integers, or 32-bit floats for wider and float
// sources. Every call answers a status (AudioStatus.h).
//
// Reads and close may come from different threads: each call is atomic with respect to the others.

#include "platform/audio/AudioStatus.h"
#include "platform/audio/AudioStreamFormat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AudioFile {
public:
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // "nof?" when nothing is at the path; "dta?" when it is not a sound file libsndfile reads.
    static OSStatus openURL(const std::string& path, std::unique_ptr<AudioFile>& file);

    OSStatus dataFormat(AudioStreamFormat& format) const;
    // Total packets in the file.
    OSStatus packetCount(std::int64_t& packets) const;

    // Reads up to ioPackets packets starting at startPacket into data (ioPackets * bytesPerPacket
    // bytes of room). ioPackets answers the packets read: fewer near the end, 0 at or past it.
    // outBytes, when given, answers the bytes written.
    OSStatus readPackets(std::int64_t startPacket, std::uint32_t& ioPackets, void* data,
                         std::uint32_t* outBytes = nullptr);

    // Later calls answer "cls?".
    OSStatus close();

private:
    struct Impl;
    explicit AudioFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform

#pragma once

// Writes AAC packets into a CAF file: the description, the decoder configuration as an MPEG-4
// elementary stream descriptor ('kuki'), the packet table with the encoder's priming and remainder
// frames ('pakt'), then the packets ('data'). FFmpeg encodes the packets but has no CAF muxer for
// AAC, so the container is written here. Private to the audio library.

#include "platform/audio/AudioStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

class CafAacWriter {
public:
    CafAacWriter(double sampleRate, std::uint32_t channels, std::vector<std::uint8_t> audioSpecificConfig,
                 std::uint32_t bitRate);

    void addPacket(const std::uint8_t* data, std::size_t size);
    // Writes the whole file: `validFrames` input frames, of which the first packets carry
    // `primingFrames` of encoder delay.
    OSStatus write(const std::string& path, std::int64_t validFrames, std::uint32_t primingFrames) const;

private:
    double sampleRate_;
    std::uint32_t channels_;
    std::vector<std::uint8_t> config_;
    std::uint32_t bitRate_;
    std::vector<std::uint8_t> data_;
    std::vector<std::uint32_t> sizes_;
    std::uint32_t largestPacket_ = 0;
};

// The packet table's frame counts of a CAF file: frames that play, and encoder delay before them.
// False when the file has no readable packet table.
bool readCafPacketTable(const std::string& path, std::int64_t& validFrames, std::uint32_t& primingFrames);

} // namespace platform::detail

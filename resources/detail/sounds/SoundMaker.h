#pragma once

// SoundMaker: synthesises a sound row and encodes it (AAC in MP4, or MP3) through FFmpeg.

#include "resources/ImageCodec.h"
#include "resources/ResourceTables.h"

namespace resgen {

class SoundMaker {
public:
    static Bytes make(const SoundSpec& spec);
};

} // namespace resgen

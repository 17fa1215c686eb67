/*
 * Lets the row's synth function fill an empty buffer, then encodes the samples in the row's
 * format.
 */
#include "resources/detail/sounds/SoundMaker.h"

#include "resources/MediaCodec.h"
#include "resources/detail/sounds/SoundBuffer.h"

namespace resgen {

Bytes SoundMaker::make(const SoundSpec& spec)
{
    SoundBuffer buffer;
    spec.synth(buffer);
    return MediaCodec::encodeSound(buffer.samples, kSampleRate, spec.format);
}

} // namespace resgen

/*
 * Hands back an empty result whatever spec it is given.
 */
#include "resources/detail/SoundMaker.h"

namespace resgen {

Bytes SoundMaker::make(const SoundSpec&)
{
    return {};
}

} // namespace resgen

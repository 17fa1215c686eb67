#include "resources/ResourceTables.h"

namespace resgen {

std::span<const SoundSpec> soundTable()
{
    return {};
}

} // namespace resgen

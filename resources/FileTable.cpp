#include "resources/ResourceTables.h"

namespace resgen {

std::span<const FileSpec> fileTable()
{
    return {};
}

} // namespace resgen

// JSON text as the app reads server answers and its own files: parsed to a Value, written back
// (plain and pretty), and the written text must parse again.

#include "FuzzSupport.h"

#include "platform/foundation/data/Json.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::Json;
    const auto value = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value)
        return 0;
    for (bool pretty : {false, true})
        if (!Json::parse(Json::serialize(*value, pretty)))
            std::abort();
    return 0;
}

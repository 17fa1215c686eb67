// Property lists (binary and XML) as the app reads its own files: parsed to a Value, written back
// in both formats, and the written bytes must read again (a file the app saves is one it can load;
// a list longer than the reader takes is never saved, see PropertyList::writeFile).

#include "FuzzSupport.h"

#include "platform/foundation/data/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::PropertyList;
    const auto value = PropertyList::parse(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
        const auto written = PropertyList::serialize(*value, format);
        if (!written.empty() && written.size() <= PropertyList::kMaximumDocumentLength &&
            !PropertyList::parse(written))
            std::abort();
    }
    return 0;
}

// Addresses as servers and pages hand them over: the input is an address, then (after the first
// line break) a reference resolved against it. Every parsed or resolved address must parse again
// from its own text, and encoding then decoding text must give it back.

#include "FuzzSupport.h"

#include "platform/foundation/data/Url.h"

#include <cstdlib>
#include <string_view>

namespace {

void exercise(const platform::Url& url) {
    if (!platform::Url::parse(url.absoluteString()))
        std::abort();
    (void)url.path();
    (void)url.pathComponents();
    (void)url.lastPathComponent();
    (void)url.pathExtension();
    (void)url.isFileUrl();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::Url;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\n');
    const std::string_view base = input.substr(0, split);
    const std::string_view reference = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    if (const auto decoded = Url::percentDecode(base); decoded && Url::percentDecode(Url::percentEncode(*decoded)) != decoded)
        std::abort();
    const auto url = Url::parse(base);
    if (!url)
        return 0;
    exercise(*url);
    if (const auto resolved = url->resolve(reference))
        exercise(*resolved);
    return 0;
}

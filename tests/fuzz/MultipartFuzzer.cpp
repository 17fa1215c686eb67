// What the fake services read of the clients' uploads: a multipart body under its content type
// (the input's first line), and a form body ("key=value&...").

#include "FuzzSupport.h"

#include "platform/testing/servers/FakeServices.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::testing::FakeServices;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\n');
    const std::string contentType = input.substr(0, split);
    const std::string body = split == std::string::npos ? std::string() : input.substr(split + 1);
    if (const auto parts = FakeServices::parseMultipart(contentType, body))
        for (const auto& part : *parts)
            (void)FakeServices::parseForm(part.body);
    (void)FakeServices::parseForm(input);
    return 0;
}

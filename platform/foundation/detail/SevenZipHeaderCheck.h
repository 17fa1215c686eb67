#pragma once

// SevenZipHeaderCheck: looks at what a 7z archive's header asks for before the reader is let at
// it. The reader sizes its tables from the counts the header states and its decoders from the
// dictionary sizes the coders state, so a header of a hundred bytes can make it ask for
// gigabytes. The check walks the header (decoding it first when it is packed, with a dictionary
// no larger than the header itself) and refuses counts, dictionaries and header lengths beyond
// the limits below. It decides nothing about the data: an archive it lets through may still be
// damaged, which the reader then says.
//
// Any thread; reads the file, holds nothing.

#include <cstdint>
#include <string>

namespace platform::detail {

class SevenZipHeaderCheck {
public:
    // The animation archives hold some 650 entries behind a header of about 20 KB, packed with
    // a 1 MiB dictionary; these limits are two orders of magnitude above that and keep what
    // the reader may set aside for its tables to some tens of megabytes.
    static constexpr std::uint64_t kMaximumHeaderLength = 4 * 1024 * 1024;
    static constexpr std::uint64_t kMaximumCount = 100'000;
    static constexpr std::uint64_t kMaximumDictionary = 64 * 1024 * 1024;

    enum class Verdict {
        Acceptable,  // within the limits
        Malformed,   // truncated or not shaped as a 7z header
        TooDemanding // asks for more than the limits allow, packs its header in a way not read here,
                     // or does not start with the signature (a foreign file, or one behind a prefix)
    };
    struct Result {
        Verdict verdict = Verdict::Acceptable;
        std::string reason;
    };

    static Result check(const std::string& path);
};

} // namespace platform::detail

#pragma once

// HtmlParseGuard: runs gumbo's parser so that an assertion it fails on a hostile page ends that
// parse, not the program. Debian builds libgumbo with its assertions, and a page can reach one
// (52 bytes do: "<table><svg><th><desc><template></template></table>" aborts it). While a guarded
// parse runs on a thread, a failed assertion on that thread leaves gumbo's frames at once, with
// what it allocated left to the allocator the options name (so that must be an arena that frees
// it all); anywhere else an assertion fails as it always does.
//
//   GumboOutput* output = HtmlParseGuard::parse(options, html); // nullptr: gumbo gave up on it
//
// Any thread; each parse is its thread's own.

#include <string_view>

struct GumboInternalOptions;
struct GumboInternalOutput;

namespace platform::detail {

class HtmlParseGuard {
public:
    static GumboInternalOutput* parse(const GumboInternalOptions& options, std::string_view html);
};

} // namespace platform::detail

#include "platform/ui/detail/HtmlParseGuard.h"

#include <gumbo.h>

#include <cassert>
#include <csetjmp>
#include <cstdlib>

#include <dlfcn.h>

namespace platform::detail {

namespace {

// Where a failed assertion on this thread goes: back into the guarded parse running on it.
thread_local std::jmp_buf* tRecovery = nullptr;

} // namespace

GumboOutput* HtmlParseGuard::parse(const GumboOptions& options, std::string_view html) {
    std::jmp_buf recovery;
    GumboOutput* volatile output = nullptr;
    // Nothing here has a destructor for the jump to skip; gumbo's frames are C.
    if (setjmp(recovery) == 0) {
        tRecovery = &recovery;
        output = gumbo_parse_with_options(&options, html.data(), html.size());
    }
    tRecovery = nullptr;
    return output;
}

} // namespace platform::detail

// The C library's assertion handler, taken over for the guarded parses (libgumbo calls it through
// the dynamic linker, which finds this one first); every other failed assertion goes on to the C
// library's, which reports it and aborts.
extern "C" [[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                           const char* function) noexcept {
    if (std::jmp_buf* recovery = platform::detail::tRecovery) {
        platform::detail::tRecovery = nullptr;
        std::longjmp(*recovery, 1);
    }
    using Handler = void (*)(const char*, const char*, unsigned int, const char*);
    static const auto original = reinterpret_cast<Handler>(dlsym(RTLD_NEXT, "__assert_fail"));
    if (original)
        original(assertion, file, line, function);
    std::abort();
}

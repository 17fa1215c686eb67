#pragma once

// PageLockdown: the page helper's confinement, as a browser confines the process that runs its
// page engine. The engine reads hostile pages and was not made for them, so the helper is treated
// as already taken over: once it is warm (its libraries and fonts loaded) and before it reads a
// page, it gives up for good every authority drawing a page does not need.
//
// - No new privileges (PR_SET_NO_NEW_PRIVS), so no program it could run gains any.
// - Files (Landlock): reading beneath the font folders fontconfig names (and its caches) only, so a
//   page in any script still finds its fallback faces; nothing written, made or run anywhere.
// - System calls (a seccomp filter, libseccomp): only those drawing a page makes on the
//   descriptors and memory it has. Refused with EPERM: opening files other than to read them
//   (and Landlock decides which), sockets and connections, new processes and programs, signals to
//   any process but itself, ptrace and reading or writing other processes' memory, raising or
//   setting any limit, and whatever else is not listed.
// A sanitized build's runtime keeps what it needs to report (reading its own maps and the
// program's files to symbolize), nothing more.
//
//   if (auto why = PageLockdown::apply(); !why.empty()) { log(why); _exit(notConfined); }
//
// Process-wide and for good; call it from the helper's only thread (under a sanitizer, the
// runtime's own threads get the system-call filter too).

#include <string>
#include <vector>

namespace platform::detail {

class PageLockdown {
public:
    // Confines this process; "" when it is, else why not (the system refused a part of it: the
    // process must not go on to read a page).
    static std::string apply();
    // The folders beneath which it may still read: the font folders and caches fontconfig uses.
    static std::vector<std::string> readableFolders();
};

} // namespace platform::detail

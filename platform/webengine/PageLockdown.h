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
//   const auto folders = PageLockdown::readableFolders();
//   if (auto why = PageLockdown::apply(folders); !why.empty()) { log(why); _exit(notConfined); }
//
// For good. The files' confinement is each thread's own (a thread started later has its
// starter's): a thread that lives on past apply() takes it itself first (confineThisThread). The
// system-call filter is the whole process's, threads a sanitizer's runtime started included.

#include <string>
#include <vector>

namespace platform::detail {

class PageLockdown {
public:
    // Confines this process (the files for the calling thread); "" when it is, else why not (the
    // system refused a part of it: the process must not go on to read a page).
    static std::string apply(const std::vector<std::string>& folders);
    // No new privileges and reading only beneath the folders, for the calling thread.
    static std::string confineThisThread(const std::vector<std::string>& folders);
    // The folders beneath which it may still read: the font folders and caches fontconfig uses.
    // Loads fontconfig's configuration, which is read from other folders.
    static std::vector<std::string> readableFolders();
};

} // namespace platform::detail

#include "platform/webengine/PageLockdown.h"

#include <fontconfig/fontconfig.h>
#include <seccomp.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::detail {

namespace {

// Landlock's interface as the kernel defines it; fields past what a kernel knows are not given to
// it (the size says which).
struct RulesetAttributes {
    std::uint64_t handledFiles;
    std::uint64_t handledNetwork; // version 4 on
    std::uint64_t scoped;         // version 6 on
};
struct PathBeneath {
    std::uint64_t allowed;
    std::int32_t parent;
} __attribute__((packed));
constexpr unsigned kCreateRulesetVersion = 1;
constexpr int kRulePathBeneath = 1;
constexpr std::uint64_t kReadFile = 1ULL << 2, kReadDirectory = 1ULL << 3;

// Every access to files the kernel's version knows of, so each is refused unless a rule allows it.
std::uint64_t fileAccesses(long version) {
    std::uint64_t all = (1ULL << 13) - 1; // executing, writing, reading, removing, making
    if (version >= 2)
        all |= 1ULL << 13; // moving and linking across folders
    if (version >= 3)
        all |= 1ULL << 14; // truncating
    if (version >= 5)
        all |= 1ULL << 15; // device ioctls
    return all;
}

std::string failed(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Reading beneath the folders only, and (where the kernel can say so) no TCP, no abstract socket
// and no signal out of this process.
std::string restrictFiles(const std::vector<std::string>& folders) {
    const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateRulesetVersion);
    if (version < 1)
        return failed("the system has no file confinement (Landlock)");
    RulesetAttributes attributes{fileAccesses(version), 0, 0};
    std::size_t size = sizeof attributes.handledFiles;
    if (version >= 4) {
        attributes.handledNetwork = 3; // binding and connecting TCP ports
        size += sizeof attributes.handledNetwork;
    }
    if (version >= 6) {
        attributes.scoped = 3; // abstract unix sockets and signals
        size += sizeof attributes.scoped;
    }
    const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0)
        return failed("the file confinement cannot be made");
    for (const auto& folder : folders) {
        const int fd = ::open(folder.c_str(), O_PATH | O_CLOEXEC | O_DIRECTORY);
        if (fd < 0)
            continue;
        const PathBeneath rule{kReadFile | kReadDirectory, fd};
        const long added = ::syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &rule, 0);
        ::close(fd);
        if (added != 0) {
            ::close(ruleset);
            return failed("the font folder " + folder + " cannot be let through");
        }
    }
    const long restricted = ::syscall(SYS_landlock_restrict_self, ruleset, 0);
    ::close(ruleset);
    return restricted == 0 ? std::string() : failed("the file confinement cannot be taken");
}

// The system calls drawing a page makes, on what the helper already has.
std::string filterCalls() {
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return "the system-call filter cannot be made";
    // Threads a sanitizer's runtime started are filtered too.
    ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1);
    int error = 0;
    auto allow = [&](int call, std::initializer_list<scmp_arg_cmp> conditions = {}) {
        if (error == 0)
            error = ::seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, static_cast<unsigned>(conditions.size()),
                                             conditions.size() ? conditions.begin() : nullptr);
    };
    for (const int call : {
             // its socket, its descriptors and its memory
             SCMP_SYS(read), SCMP_SYS(readv), SCMP_SYS(pread64), SCMP_SYS(write), SCMP_SYS(writev),
             SCMP_SYS(sendmsg), SCMP_SYS(sendto), SCMP_SYS(recvmsg), SCMP_SYS(recvfrom), SCMP_SYS(poll),
             SCMP_SYS(ppoll), SCMP_SYS(close), SCMP_SYS(lseek), SCMP_SYS(fstat), SCMP_SYS(newfstatat),
             SCMP_SYS(statx), SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(access), SCMP_SYS(faccessat),
             SCMP_SYS(faccessat2), SCMP_SYS(getdents64), SCMP_SYS(readlink), SCMP_SYS(readlinkat),
             SCMP_SYS(dup), SCMP_SYS(fcntl), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap),
             SCMP_SYS(mprotect), SCMP_SYS(madvise), SCMP_SYS(brk), SCMP_SYS(futex), SCMP_SYS(getrandom),
             // time, and who it is
             SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(nanosleep),
             SCMP_SYS(clock_nanosleep), SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(getppid),
             SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid), SCMP_SYS(getegid), SCMP_SYS(uname),
             SCMP_SYS(getrusage), SCMP_SYS(sysinfo), SCMP_SYS(sched_getaffinity), SCMP_SYS(sched_yield),
             // signals to itself and its ending
             SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack),
             SCMP_SYS(restart_syscall), SCMP_SYS(exit), SCMP_SYS(exit_group),
         })
        allow(call);
    // Files are opened to be read only (and Landlock says which).
    constexpr scmp_datum_t kWriting = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | (O_TMPFILE & ~O_DIRECTORY);
    allow(SCMP_SYS(open), {SCMP_A1(SCMP_CMP_MASKED_EQ, kWriting, O_RDONLY)});
    allow(SCMP_SYS(openat), {SCMP_A2(SCMP_CMP_MASKED_EQ, kWriting, O_RDONLY)});
    // Its own limits may be read, never set.
    allow(SCMP_SYS(prlimit64), {SCMP_A0(SCMP_CMP_EQ, 0), SCMP_A2(SCMP_CMP_EQ, 0)});
    allow(SCMP_SYS(getrlimit));
    // A signal to itself only (abort(), raise(), a crash passed on).
    const auto self = static_cast<scmp_datum_t>(::getpid());
    allow(SCMP_SYS(tgkill), {SCMP_A0(SCMP_CMP_EQ, self)});
    allow(SCMP_SYS(kill), {SCMP_A0(SCMP_CMP_EQ, self)});
    // Threads (pango starts one to load fonts), never a process: clone3's flags cannot be read by
    // the filter, so it answers "not here" and the C library falls back to clone, whose can.
    allow(SCMP_SYS(clone), {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD | CLONE_VM, CLONE_THREAD | CLONE_VM)});
    if (error == 0)
        error = ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    allow(SCMP_SYS(set_robust_list));
    allow(SCMP_SYS(rseq));
    allow(SCMP_SYS(prctl), {SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME)});
#ifdef TUFTIN_SANITIZED
    allow(SCMP_SYS(sched_getparam));
    // UndefinedBehaviorSanitizer asks whether memory can be read by writing it into a pipe of its
    // own: refused, every object's type check would fail.
    allow(SCMP_SYS(pipe));
    allow(SCMP_SYS(pipe2));
#endif
    if (error == 0)
        error = ::seccomp_load(filter);
    ::seccomp_release(filter);
    if (error != 0) {
        errno = -error;
        return failed("the system-call filter cannot be taken");
    }
    return {};
}

void addFolder(std::set<std::string>& folders, const char* path) {
    char resolved[PATH_MAX];
    if (path && ::realpath(path, resolved))
        folders.insert(resolved);
}

} // namespace

std::vector<std::string> PageLockdown::readableFolders() {
    std::set<std::string> folders;
    FcConfig* config = FcConfigGetCurrent();
    for (FcStrList* list : {FcConfigGetFontDirs(config), FcConfigGetCacheDirs(config)}) {
        if (!list)
            continue;
        while (FcChar8* folder = FcStrListNext(list))
            addFolder(folders, reinterpret_cast<const char*>(folder));
        FcStrListDone(list);
    }
    // A face may be a link into another folder: where it really is must be readable too.
    if (FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem)) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            char resolved[PATH_MAX];
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
                !::realpath(reinterpret_cast<const char*>(file), resolved))
                continue;
            std::string folder(resolved);
            folder.resize(std::max<std::size_t>(1, folder.rfind('/')));
            folders.insert(folder);
        }
    }
#ifdef TUFTIN_SANITIZED
    // The runtime reads its maps and the program's files to say where a fault was.
    addFolder(folders, "/proc/self");
    addFolder(folders, "/usr/lib");
    addFolder(folders, "/lib");
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) > 0)
        addFolder(folders, std::string(self).substr(0, std::string(self).rfind('/')).c_str());
#endif
    // Folders beneath others need no rule of their own.
    std::vector<std::string> kept;
    for (const auto& folder : folders)
        if (kept.empty() || folder.compare(0, kept.back().size() + 1, kept.back() + "/") != 0)
            kept.push_back(folder);
    return kept;
}

std::string PageLockdown::confineThisThread(const std::vector<std::string>& folders) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return failed("no new privileges cannot be set");
    return restrictFiles(folders);
}

std::string PageLockdown::apply(const std::vector<std::string>& folders) {
    if (auto why = confineThisThread(folders); !why.empty())
        return why;
    return filterCalls();
}

} // namespace platform::detail

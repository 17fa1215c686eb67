#pragma once

// InstalledHost<Host>: the one host of its kind a library calls out through: the application's
// installed subclass, or else a base Host that answers as an app without the later libraries.
// Main thread only; the installed host is kept for the run (install(nullptr) puts the base back).
//
//   class ShellHost { public: static ShellHost& shared() { return InstalledHost<ShellHost>::shared(); } ... };

#include <memory>

template <class Host> class InstalledHost {
public:
    static Host& shared() {
        static Host base;
        auto& host = slot();
        return host ? *host : base;
    }
    static void install(std::shared_ptr<Host> host) { slot() = std::move(host); }

private:
    static std::shared_ptr<Host>& slot() {
        static std::shared_ptr<Host> host;
        return host;
    }
};

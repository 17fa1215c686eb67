#pragma once

// LazyFunctions<Table>: a table of function pointers filled from a few shared libraries the first
// time it is asked for, so a dependency is loaded when a feature first needs it rather than at
// start-up. `make` resolves every pointer of a new Table, or answers nullptr with the reason.
// get() is thread-safe from any thread and opens the libraries once; a table that could not be
// made stays missing (the reason is logged once). Table and libraries live until the process ends.
//
//   static LazyFunctions<Gles> lazy({"libEGL.so.1"}, &Gles::make);
//   if (const Gles* gles = lazy.get()) ... else report(lazy.loadError());

#include "platform/core/Log.h"
#include "platform/core/SharedLibraries.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

template <class Table> class LazyFunctions {
public:
    using Make = Table* (*)(const SharedLibraries& libraries, std::string& error);

    LazyFunctions(std::vector<std::string> sonames, Make make) : sonames_(std::move(sonames)), make_(make) {}

    const Table* get() {
        std::call_once(once_, [this] {
            SharedLibraries libraries;
            const bool opened = libraries.open(sonames_, error_);
            Table* table = opened ? make_(libraries, error_) : nullptr;
            if (!table) {
                // Opened but lacking a function: a library of another version, as unusable.
                failure_ = opened ? LibraryFailure{sonames_.empty() ? std::string() : sonames_.front(), false, error_}
                                  : libraries.failure();
                Log::error(error_);
                return;
            }
            table_.store(table, std::memory_order_release);
        });
        return table_.load(std::memory_order_acquire);
    }
    // Whether get() has made the table already (start-up probes ask without opening anything).
    bool isLoaded() const { return table_.load(std::memory_order_acquire) != nullptr; }
    // Why the table could not be made ("" when it was).
    std::string loadError() {
        get();
        return error_;
    }
    // Which library stood in the way, and how (nothing when the table was made).
    std::optional<LibraryFailure> loadFailure() {
        get();
        return failure_;
    }

private:
    std::vector<std::string> sonames_;
    Make make_;
    std::once_flag once_;
    std::atomic<const Table*> table_{nullptr};
    std::string error_;
    std::optional<LibraryFailure> failure_;
};

} // namespace platform

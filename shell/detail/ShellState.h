#pragma once

// The per-run state of the shell library, in one place (see shell/ShellState.h). Set once per
// run from the main thread; the lock keeps a stray call from another thread safe.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class VessioAppDelegate;

namespace shell::detail {

struct ShellState {
    std::recursive_mutex mutex; // guards every field below
    std::optional<std::string> appUUID;
    // Outer empty: not computed yet; inner empty: the platform has no vendor id this run.
    std::optional<std::optional<std::string>> vendorId;
    std::optional<bool> doNotBackupFlagSupported;
    // The delegate getDelegate() made when the application has none of its own.
    std::shared_ptr<VessioAppDelegate> appDelegate;
    // The status-bar switch the marketing library sets (QZBaseViewController::statusBarZeroSize).
    bool statusBarZeroSize = false;
};

ShellState& shellState();

} // namespace shell::detail

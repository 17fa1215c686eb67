#pragma once

// The shell's process-wide state, in one place so that tests can put it back.

#include "shell/settings/QZSettingsItemButton.h"

#include <memory>

class QZSettingsController;

class ShellGlobals {
public:
    static ShellGlobals& shared();
    // Test-only: the settings registry is made anew on next use and no confirmation hook is set.
    static void resetForTesting();

    // The shared settings registry (always a QZTuftinSettingsController), made on first use.
    std::shared_ptr<QZSettingsController> settingsController;
    // Asks the user to confirm a Button setting; installed by the user interface.
    QZSettingsItemButton::ConfirmationHook settingsConfirmationHook;
};

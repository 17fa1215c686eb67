/*
 * Holds one process-wide instance, built on first use and never destroyed.
 */
#include "shell/ShellGlobals.h"

#include "shell/settings/QZSettingsController.h"

ShellGlobals& ShellGlobals::shared() {
    static auto* globals = new ShellGlobals();
    return *globals;
}

void ShellGlobals::resetForTesting() {
    shared() = ShellGlobals();
}

#pragma once

// The process-wide state of the core library (shared Random, log sinks, terminate hook) sits in
// one place. Tests reset it in TearDown so cases do not leak into each other. Class
// registrations are kept: they are made once, like the classes themselves.

namespace platform {

void resetCoreStateForTesting();

} // namespace platform

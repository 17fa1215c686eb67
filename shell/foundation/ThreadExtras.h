#pragma once

// Additions to the platform's thread type.

// Raises NamedException (internal inconsistency, "Not running on main thread") when called off
// the main thread; does nothing on it. The sharing flows check it before each step of their
// user-interface state machine.
void ensureMainThread();

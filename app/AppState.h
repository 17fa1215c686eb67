#pragma once

// The program's process-wide state (the application delegate's once-per-run flags) sits in one
// place. Tests reset it in TearDown so cases do not leak into each other; a reset also stands
// for a new process on the same home, and so resets the shell's state too.

void resetAppStateForTesting();

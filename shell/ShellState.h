#pragma once

// The shell library's process-wide state (per-run caches such as the installation id, and
// once-per-run flags) sits in one place. Tests reset it in TearDown so cases do not leak into
// each other; a reset also stands for a new process on the same home.

void resetShellStateForTesting();

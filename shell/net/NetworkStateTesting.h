#pragma once

// Test-only: forgets every request (registered, waiting, running: their transfers stop), the
// activity count, the proxy state (read again from "hphs.txt" on next use), the server hosts and
// the shared reachability observer. The Application's flag belongs to the UI state.

void resetShellNetworkStateForTesting();

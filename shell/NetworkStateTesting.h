#pragma once

// Test-only: forgets every request (registered, waiting, running: their transfers stop), the
// activity count and flag, the proxy state (read again from "hphs.txt" on next use), the server
// hosts, the application bridge and the shared reachability observer.

void resetShellNetworkStateForTesting();

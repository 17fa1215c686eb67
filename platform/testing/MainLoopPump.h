#pragma once

// runMainLoopUntil: runs the main run loop until the predicate holds, bounded in real time so that
// a lost callback fails a test instead of hanging it. On a manual clock time does not move: the
// loop runs what is posted and waits for background activity (transfers in flight), and returns
// once the predicate holds, or nothing is left to wait for, or the real-time bound has passed.
// On the system clock it runs for at most the bound.

#include <functional>

namespace platform::testing {

bool runMainLoopUntil(const std::function<bool()>& predicate, double realSecondsBound = 20);

} // namespace platform::testing

#pragma once

// The mini-games' process-wide state, in one place so that tests can put it back.

#include <memory>
#include <string>
#include <vector>

class TuftinResourceManager;

class MinigamesGlobals {
public:
    static MinigamesGlobals& shared();
    // Test-only: no shared downloader.
    static void resetForTesting();

    std::shared_ptr<TuftinResourceManager> resourceManager;
};

#pragma once

// The mini-games' process-wide state, in one place so that tests can put it back.

#include <memory>

class QZTuftinScores;
class TuftinResourceManager;

class MinigamesGlobals {
public:
    static MinigamesGlobals& shared();
    // Test-only: no shared downloader, no scores loaded.
    static void resetForTesting();

    std::shared_ptr<TuftinResourceManager> resourceManager;
    std::shared_ptr<QZTuftinScores> scores;
};

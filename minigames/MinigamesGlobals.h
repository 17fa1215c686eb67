#pragma once

// The mini-games' process-wide state, in one place so that tests can put it back.

#include <memory>
#include <string>

namespace platform {
class Image;
}

class QZTuftinScores;
class TuftinResourceManager;

class MinigamesGlobals {
public:
    static MinigamesGlobals& shared();
    // Test-only: no shared downloader, no scores loaded.
    static void resetForTesting();

    std::shared_ptr<TuftinResourceManager> resourceManager;
    std::shared_ptr<QZTuftinScores> scores;

    // The puzzle pages' masked picture of the picture in progress, with the picture path and part
    // mask it was made from: a page built with other progress makes it anew.
    struct MaskedPuzzlePicture {
        std::string path;
        unsigned mask = 0;
        std::shared_ptr<platform::Image> image;
    };
    std::shared_ptr<MaskedPuzzlePicture> maskedPuzzlePicture;
};

#pragma once

// QZPuzzleGallerySharingEventObserver: the share screen's analytics for a puzzle picture. On top of
// the default events, a finished publish logs "PuzzleShared" with one argument: the service's event
// name set to the picture's pack folder and file name ("puzzle0003/0002.jpg"), just before the
// default "ShareMenuCompleted". Main thread only.

#include "sharing/core/QZAnalyticsSharingEventObserver.h"

#include <memory>
#include <string>

class QZPuzzleGallerySharingEventObserver : public QZAnalyticsSharingEventObserver {
public:
    static constexpr const char* kSharedEvent = "PuzzleShared";

    static std::shared_ptr<QZPuzzleGallerySharingEventObserver> initWithPuzzleImagePath(std::string path);
    std::string className() const override { return "QZPuzzleGallerySharingEventObserver"; }

    const std::string& puzzleImagePath() const { return puzzleImagePath_; }
    void setPuzzleImagePath(std::string path) { puzzleImagePath_ = std::move(path); }

    void fillOnPublishFinishEventArguments(platform::Dictionary& args, const std::string& eventName,
                                           const Flow& flow) override;

    // The last two components of a path joined by "/" (the whole path when it has one).
    static std::string packAndFileName(const std::string& path);

private:
    std::string puzzleImagePath_;
};

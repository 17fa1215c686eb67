/*
 * Adds a puzzle event to the analytics of a finished publish, naming the picture by the tail of
 * its path.
 */
#include "minigames/puzzles/QZPuzzleGallerySharingEventObserver.h"

#include "marketing/analytics/QZAnalitics.h"

std::shared_ptr<QZPuzzleGallerySharingEventObserver>
QZPuzzleGallerySharingEventObserver::initWithPuzzleImagePath(std::string path) {
    auto observer = std::make_shared<QZPuzzleGallerySharingEventObserver>();
    observer->puzzleImagePath_ = std::move(path);
    return observer;
}

void QZPuzzleGallerySharingEventObserver::fillOnPublishFinishEventArguments(platform::Dictionary& args,
                                                                            const std::string& eventName,
                                                                            const Flow& flow) {
    // The inherited step fills args; the puzzle event has a dictionary of its own and leaves args
    // alone.
    QZAnalyticsSharingEventObserver::fillOnPublishFinishEventArguments(args, eventName, flow);
    QZAnalitics::event(kSharedEvent, platform::Dictionary{{eventName, platform::Value(packAndFileName(puzzleImagePath_))}});
}

std::string QZPuzzleGallerySharingEventObserver::packAndFileName(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const auto last = trimmed.rfind('/');
    // A slash at 0 must stop here: last - 1 would wrap around, and the next search would find that
    // same slash again.
    if (last == std::string::npos || last == 0)
        return trimmed;
    const auto before = trimmed.rfind('/', last - 1);
    // "/images/puzzle0003/0002.jpg" gives "puzzle0003/0002.jpg".
    return before == std::string::npos ? trimmed : trimmed.substr(before + 1);
}

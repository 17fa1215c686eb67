#pragma once

// MinigameStatus: what the mini-games read of the character status and spend from it: the
// toothpaste wallet, the wheel's prize lists and last spin, the unrolled-paper flag, the
// toilet-paper picture's URLs, the puzzle manager and puzzle progress (QZPuzzleData). The product's
// status (character/TuftinCharacterStatus) implements it; the games find it with current(), the
// application delegate's character status. Main thread only.

#include "minigames/QZPuzzleData.h"
#include "store/status/QZCharacterStatusWithRewards.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZPuzzleManager;

class MinigameStatus : public QZCharacterStatusWithRewards, public QZPuzzleData {
public:
    // The application delegate's character status; null before launch, or when it is not the
    // product's.
    static std::shared_ptr<MinigameStatus> current();

    // The wallet: unlimited above 999998 toothpastes.
    virtual int toothpasteCount() const = 0;
    virtual bool hasInfinityPack() const = 0;
    // Unless unlimited: -n, save, post.
    virtual void payToothpastesForPuzzleUnlock(int n) = 0;
    // A wheel prize: unless unlimited, +n, logged, posted, saved.
    virtual void didWonToothPaste(int n) = 0;

    // The daily wheel: its prize lists and the time of the last spin.
    virtual const std::optional<std::vector<std::string>>& wheelOrderNormal() const = 0;
    virtual const std::optional<std::vector<std::string>>& wheelOrderPush() const = 0;
    virtual void resetLastRewardTime(bool save) = 0;

    // The toilet: the paper was unrolled, and the paper picture's URL and the one downloaded.
    virtual void setDidTuftinUnrollPaper(bool done) = 0;
    virtual const std::optional<std::string>& toiletPaperUrl() const = 0;
    virtual const std::optional<std::string>& toiletPaperLastUrl() const = 0;
    virtual void setToiletPaperLastUrl(std::optional<std::string> url) = 0;

    // The puzzles' manager bound to the status (null when none is).
    virtual const std::shared_ptr<QZPuzzleManager>& puzzleManager() const = 0;

    // Writes the archive now (a pending delayed save stays pending).
    virtual void writeStatus() = 0;
};

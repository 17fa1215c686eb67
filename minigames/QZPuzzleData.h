#pragma once

// QZPuzzleData: where the puzzle library keeps its progress. The character status adopts it:
// the number of completed pictures, the revealed parts of the picture in progress (a 9-bit mask
// of a 3 x 3 grid, row-major) and the gallery page last seen.

class QZPuzzleData {
public:
    virtual ~QZPuzzleData() = default;

    virtual unsigned packsInBundle() const = 0;
    virtual unsigned puzzlesInPack() const = 0;
    virtual unsigned unlockedPuzzles() const = 0;
    virtual unsigned revealedPuzzleParts() const = 0;
    virtual unsigned lastPageSeen() const = 0;
    virtual void setUnlockedPuzzles(unsigned count) = 0;
    virtual void setRevealedPuzzleParts(unsigned mask) = 0;
    virtual void setLastPageSeen(unsigned page) = 0;
    virtual void saveData() = 0;
};

/*
 * Stands in for stored puzzle progress in tests: the setters write straight to public fields,
 * which a test can also preset or read without going through the interface.
 */
#pragma once

// A puzzle progress store in memory, with the pack shape given, counting its saves.

#include "minigames/QZPuzzleData.h"

class CountingPuzzleData : public QZPuzzleData {
public:
    CountingPuzzleData(unsigned packs, unsigned perPack) : packs_(packs), perPack_(perPack) {}

    unsigned packsInBundle() const override { return packs_; }
    unsigned puzzlesInPack() const override { return perPack_; }
    unsigned unlockedPuzzles() const override { return unlocked; }
    unsigned revealedPuzzleParts() const override { return revealed; }
    unsigned lastPageSeen() const override { return page; }
    void setUnlockedPuzzles(unsigned count) override { unlocked = count; }
    void setRevealedPuzzleParts(unsigned mask) override { revealed = mask; }
    void setLastPageSeen(unsigned value) override { page = value; }
    // Writes nothing anywhere; the setters do not count as saves, so a test can tell a change that
    // was saved from one that was only made.
    void saveData() override { ++saves; }

    unsigned unlocked = 0;
    unsigned revealed = 0;
    unsigned page = 0;
    int saves = 0;

private:
    unsigned packs_;
    unsigned perPack_;
};

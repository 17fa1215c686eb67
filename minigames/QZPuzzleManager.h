#pragma once

// QZPuzzleManager: puzzle progress over a QZPuzzleData store. The pictures come in packs
// (packsInBundle x puzzlesInPack of them); the picture with index unlockedPuzzles is the one in
// progress, cut into 9 parts that are revealed a few at a time.
//
// The manager holds its data weakly: the status that passes itself owns the manager.
//
//   auto manager = std::make_shared<QZPuzzleManager>();
//   manager->setData(status);
//   manager->revealPuzzlePartsRandomly();

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZPuzzleData;

class QZPuzzleManager : public platform::Object {
public:
    static constexpr unsigned kPartsPerPuzzle = 9;

    std::string className() const override { return "QZPuzzleManager"; }

    void setData(std::weak_ptr<QZPuzzleData> data) { data_ = std::move(data); }
    std::shared_ptr<QZPuzzleData> data() const { return data_.lock(); }

    // Pictures available: packs x pictures per pack.
    unsigned availablePuzzles() const;
    // Reveals 1, 2 or 3 hidden parts of the picture in progress (chances 4/7, 2/7, 1/7, at most
    // the hidden ones) at random; when none stays hidden the picture is unlocked (unlocked + 1,
    // mask 0). Saves and sends "PuzzleTileCompleted". Answers the number of parts revealed;
    // nothing happens when every picture is unlocked already.
    unsigned revealPuzzlePartsRandomly();
    // Every picture unlocked and no part of a next one revealed, then saveData.
    void unlockAllPuzzles();
    // No part revealed and every picture unlocked.
    bool areAllPuzzlesUnlocked() const;

private:
    std::weak_ptr<QZPuzzleData> data_;
};

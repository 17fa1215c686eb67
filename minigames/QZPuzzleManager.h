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

#include <array>
#include <memory>
#include <optional>
#include <string>

class QZPuzzleData;

class QZPuzzleManager : public platform::Object {
public:
    static constexpr unsigned kPartsPerPuzzle = 9;

    std::string className() const override { return "QZPuzzleManager"; }

    void setData(std::weak_ptr<QZPuzzleData> data) { data_ = std::move(data); }
    std::shared_ptr<QZPuzzleData> data() const { return data_.lock(); }

    using PartArray = std::array<bool, kPartsPerPuzzle>;

    // The picture file of a puzzle index (its pack and image), or nothing when missing.
    std::optional<std::string> getPuzzlePath(unsigned index) const;
    unsigned getPackForPuzzle(unsigned index) const;
    unsigned getImageForPuzzle(unsigned index) const;
    // Pictures available: packs x pictures per pack.
    unsigned availablePuzzlesCount() const;
    unsigned availablePuzzles() const { return availablePuzzlesCount(); }
    // Reveals 1, 2 or 3 hidden parts of the picture in progress (chances 4/7, 2/7, 1/7, at most
    // the hidden ones) at random; when none stays hidden the picture is unlocked (unlocked + 1,
    // mask 0). Saves and sends "PuzzleTileCompleted". Answers the number of parts revealed;
    // nothing happens (and nothing is drawn) when every picture is unlocked already.
    unsigned revealPuzzlePartsRandomly();
    // Completes the picture in progress whatever its mask, then saveData.
    void unlockNextPuzzle();
    // Every picture unlocked and no part of a next one revealed, then saveData.
    void unlockAllPuzzles();
    // No part revealed and every picture unlocked.
    bool areAllPuzzlesUnlocked() const;

    // Entry k is bit k of the mask; higher bits are ignored.
    static PartArray partsNumberToArray(unsigned mask);
    static unsigned arrayToPartsNumber(const PartArray& parts);

    // The bundle's picture of that pack and image, else the one placed in Documents, else nothing.
    static std::optional<std::string> puzzlePathForPack(unsigned pack, unsigned image);
    // Documents/"puzzle%.4d".
    static std::string tempPathForPack(unsigned pack);
    // "puzzles<IPad|IPhone><Retina on a retina phone>/puzzle%.4d", inside the bundle.
    static std::string bundlePathForPuzzles(unsigned pack);

private:
    std::weak_ptr<QZPuzzleData> data_;
};

/*
 * Turns puzzle numbers into picture files and moves the player's progress forward in the
 * QZPuzzleData store. Progress is a count of completed pictures plus a part mask for the next one,
 * and completing a picture raises the count and clears the mask. The methods that change progress
 * write both values and then save. Without a store they do nothing, and the counts read as 0.
 */
#include "minigames/QZPuzzleManager.h"

#include "marketing/analytics/QZAnalitics.h"
#include "minigames/MinigamesConstants.h"
#include "minigames/QZPuzzleData.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"

namespace {

// 1 in 7 reveals three parts, 2 in 7 two, 4 in 7 one.
unsigned partCountFor(std::uint32_t draw) {
    switch (draw % 7) {
    case 0:
        return 3;
    case 1:
    case 2:
        return 2;
    default:
        return 1;
    }
}

} // namespace

std::optional<std::string> QZPuzzleManager::getPuzzlePath(unsigned index) const {
    // With 10 puzzles in a pack, index 23 is image 3 of pack 2; both count from 0.
    return puzzlePathForPack(getPackForPuzzle(index), getImageForPuzzle(index));
}

unsigned QZPuzzleManager::getPackForPuzzle(unsigned index) const {
    const auto store = data();
    // A pack size of 0 gives pack 0 instead of a division by zero; getImageForPuzzle does the
    // same.
    return store && store->puzzlesInPack() ? index / store->puzzlesInPack() : 0;
}

unsigned QZPuzzleManager::getImageForPuzzle(unsigned index) const {
    const auto store = data();
    return store && store->puzzlesInPack() ? index % store->puzzlesInPack() : 0;
}

unsigned QZPuzzleManager::availablePuzzlesCount() const {
    const auto store = data();
    return store ? store->packsInBundle() * store->puzzlesInPack() : 0;
}

unsigned QZPuzzleManager::revealPuzzlePartsRandomly() {
    const auto store = data();
    if (!store || store->unlockedPuzzles() >= availablePuzzlesCount())
        return 0;
    const unsigned unlocked = store->unlockedPuzzles();
    auto parts = partsNumberToArray(store->revealedPuzzleParts());
    unsigned hidden = 0;
    for (bool revealed : parts)
        hidden += revealed ? 0 : 1;

    auto& random = platform::Random::shared();
    unsigned count = partCountFor(random.next32()); // drawn even when nothing is hidden
    unsigned revealed = 0;
    while (count > 0 && hidden > 0) {
        // Picks the k-th hidden part, counting from 0. With parts 0 and 2 revealed and k = 1, the
        // loop passes part 1 and reveals part 3.
        unsigned k = random.next32() % hidden;
        for (unsigned part = 0; part < kPartsPerPuzzle; ++part) {
            if (parts[part])
                continue;
            if (k-- == 0) {
                parts[part] = true;
                break;
            }
        }
        --hidden;
        --count;
        ++revealed;
    }
    // A finished picture is stored as a raised count with an empty mask, not as a full mask. Draws
    // left over are dropped: with one part hidden and three drawn, one is revealed and the next
    // picture starts untouched.
    if (hidden == 0) {
        store->setRevealedPuzzleParts(0);
        store->setUnlockedPuzzles(unlocked + 1);
    } else {
        store->setRevealedPuzzleParts(arrayToPartsNumber(parts));
        store->setUnlockedPuzzles(unlocked);
    }
    store->saveData();
    platform::Dictionary args;
    // A running tile number over all pictures, based on the count from before the reveal. With
    // nine parts each, two pictures done and four parts still hidden, it is 2 * 9 + 5 = 23.
    args.set("tile", platform::format("%d", static_cast<int>(unlocked * kPartsPerPuzzle + (kPartsPerPuzzle - hidden))));
    QZAnalitics::event(kPuzzleTileCompletedEvent, args);
    return revealed;
}

void QZPuzzleManager::unlockNextPuzzle() {
    const auto store = data();
    if (!store)
        return;
    store->setUnlockedPuzzles(store->unlockedPuzzles() + 1);
    // Parts already revealed belonged to the picture just unlocked, so the next one starts with
    // none.
    store->setRevealedPuzzleParts(0);
    store->saveData();
}

void QZPuzzleManager::unlockAllPuzzles() {
    const auto store = data();
    if (!store)
        return;
    store->setUnlockedPuzzles(availablePuzzlesCount());
    store->setRevealedPuzzleParts(0);
    store->saveData();
}

bool QZPuzzleManager::areAllPuzzlesUnlocked() const {
    const auto store = data();
    // This is the state unlockAllPuzzles writes, and the one reached when the last picture is
    // completed by reveals.
    return store && store->revealedPuzzleParts() == 0 && store->unlockedPuzzles() == availablePuzzlesCount();
}

QZPuzzleManager::PartArray QZPuzzleManager::partsNumberToArray(unsigned mask) {
    PartArray parts{};
    // Bit k stands for part k, so mask 5 gives parts 0 and 2. Higher bits are ignored, and
    // arrayToPartsNumber uses the same order.
    for (unsigned k = 0; k < kPartsPerPuzzle; ++k)
        parts[k] = (mask >> k) & 1u;
    return parts;
}

unsigned QZPuzzleManager::arrayToPartsNumber(const PartArray& parts) {
    unsigned mask = 0;
    for (unsigned k = 0; k < kPartsPerPuzzle; ++k)
        if (parts[k])
            mask |= 1u << k;
    return mask;
}

std::optional<std::string> QZPuzzleManager::puzzlePathForPack(unsigned pack, unsigned image) {
    // Padded to four digits, so image 3 is looked up as "0003"; the files must be named that way.
    const auto name = platform::format("%.4d", static_cast<int>(image));
    // The bundle is tried first, so a picture shipped with the application wins over one of the
    // same number in the documents folder.
    if (auto path = platform::Bundle::main().pathForResource(name, "jpg", bundlePathForPuzzles(pack));
        path && platform::FileSystem::exists(*path))
        return path;
    auto placed = tempPathForPack(pack) + "/" + name + ".jpg";
    if (platform::FileSystem::exists(placed))
        return placed;
    return std::nullopt;
}

std::string QZPuzzleManager::tempPathForPack(unsigned pack) {
    // Despite the method's name the folder lies under the documents path, for example "puzzle0002"
    // for pack 2.
    return QZUtils::documentsPath(platform::format("puzzle%.4d", static_cast<int>(pack)));
}

std::string QZPuzzleManager::bundlePathForPuzzles(unsigned pack) {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    // Tablets get no "Retina" suffix whatever their screen: pack 2 is "puzzlesIPad/puzzle0002"
    // there and "puzzlesIPhoneRetina/puzzle0002" on a retina phone.
    const bool retina = QZUtils::isRetinaDisplay() && !tablet;
    return platform::format("puzzles%@%@/puzzle%.4d", tablet ? "IPad" : "IPhone", retina ? "Retina" : "",
                            static_cast<int>(pack));
}

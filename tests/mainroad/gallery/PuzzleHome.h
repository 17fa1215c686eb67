#pragma once

// A home of a user with three completed puzzle pictures (and two parts of the fourth), written with
// the real status class, for the program runs that open the puzzle gallery.

#include "character/TuftinCharacterStatus.h"

#include "platform/foundation/files/Sandbox.h"

#include <string>

namespace mainroad {

inline void prepareThreePictureHome(const std::string& home) {
    platform::Sandbox::setHome(home);
    auto status = TuftinCharacterStatus::newStatus();
    status->setUnlockedPuzzles(3);
    status->setRevealedPuzzleParts(0x11);
    status->setLastPageSeen(0);
    TuftinCharacterStatus::saveStatus(status);
}

} // namespace mainroad

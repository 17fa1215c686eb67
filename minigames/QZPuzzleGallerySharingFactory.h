#pragma once

// QZPuzzleGallerySharingFactory: makes the puzzle gallery's picture share screens. The gallery is
// given one by its opener; until the gallery shares pictures it is only held.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZPuzzleGallerySharingFactory : public platform::Object {
public:
    static std::shared_ptr<QZPuzzleGallerySharingFactory> create() {
        return std::make_shared<QZPuzzleGallerySharingFactory>();
    }
    std::string className() const override { return "QZPuzzleGallerySharingFactory"; }
};

#pragma once

// What the end-to-end tests of the tuftin program share: the fake maker server serving a grid
// document from a file, and the toothpaste count a run left in its home's saved status.

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/testing/servers/MakerServer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::testing {

// Serves the grid document of the file (its gate open) and starts; false when the file cannot be
// read or the server does not start.
inline bool startServingGrid(MakerServer& server, const std::string& gridFile) {
    const auto grid = FileSystem::readText(gridFile);
    if (!grid)
        return false;
    server.setGridDocument(*grid);
    server.gate().open();
    return server.start();
}

// The "ToothpasteCount" of the status archive in the home's Documents; nothing without one.
inline std::optional<std::int64_t> savedToothpaste(const std::string& home) {
    const auto root = PropertyList::readFile(home + "/Documents/characterStatus.plist");
    const auto* dictionary = root ? root->dictionary() : nullptr;
    const auto* objects = dictionary ? dictionary->find("$objects") : nullptr;
    if (!objects || !objects->array())
        return std::nullopt;
    for (const auto& object : *objects->array())
        if (const auto* count = object.dictionary() ? object.dictionary()->find("ToothpasteCount") : nullptr)
            return count->asInt();
    return std::nullopt;
}

} // namespace platform::testing

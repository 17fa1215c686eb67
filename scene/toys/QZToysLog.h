#pragma once

// QZToysLog: when each sound-code toy was last heard, kept in the user-defaults store under
// "character_<name>" as single-precision seconds since 1970, and sent with the grid requests as
// "toy<name>".

#include <functional>
#include <optional>
#include <string>

class QZToysLog {
public:
    static constexpr int kToyCount = 3;

    // 0 "Quillo", 1 "Lorrel", 2 "Tuftin"; none for another index.
    static std::optional<std::string> getToyNameForCharacter(int index);
    // "character_<name>"; none for another index.
    static std::optional<std::string> getToyKeyForCharacter(int index);

    // Stores the current time for toy `index` and saves the store; an unknown index is ignored.
    static void seenToy(int index);
    // The stored time of toy `index` (0 when never seen).
    static float lastSeenTime(int index);

    // For each toy seen (a stored time above 0): the grid's optional parameter "toy<name>" with
    // the time printed "%.0f". The grid is the one that asks (any type with
    // addOptionalUrlParameter(value, name)), so the toy log needs no grid of its own.
    template <class Grid> static void addToysUsageParams(Grid& grid) {
        forEachToyUsageParam([&grid](const std::string& value, const std::string& name) {
            grid.addOptionalUrlParameter(value, name);
        });
    }
    static void
    forEachToyUsageParam(const std::function<void(const std::string& value, const std::string& name)>& add);
};

#pragma once

// QZSessionCounter: the launch count, kept in the user defaults under "qzer_sct".

#include <cstdint>

class QZSessionCounter {
public:
    // The stored count; 0 before the first launch was counted.
    static std::int64_t getCount();
    // At most once per run: count one more launch and write it through.
    static void increaseCount();
};

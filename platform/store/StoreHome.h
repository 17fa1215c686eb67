#pragma once

// StoreHome: the store-home identity of the app home: a random name kept in
// "Library/store-home.txt", made at the first start over a store folder and kept from then on.
// The store journal names it with each payment, so that only this home settles, credits and
// finishes it, whichever other homes share the store folder. A copy of the home is the same home
// to the store. A file that holds no identity is set aside as "store-home.txt.bad" (logged) and a
// new one made; a home where none can be saved gets "" (the store then names no home).
// Main thread, after the home is set (Sandbox).

#include <string>

namespace platform {

class StoreHome {
public:
    static constexpr const char* kFileName = "store-home.txt";

    static std::string identity();
    static std::string path();
};

} // namespace platform

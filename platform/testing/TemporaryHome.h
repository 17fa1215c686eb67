#pragma once

// TemporaryHome: for the lifetime of the object the app home is a fresh temporary folder with an
// empty user-defaults store. On exit the defaults store is forgotten, the file system's fault
// hooks and stamps are cleared, and the folder is removed.
//
//   platform::testing::TemporaryHome home;
//   UserDefaults::standard().setBool("k", true);   // lands in home.path()/Library/Preferences

#include "platform/testing/ScratchFolder.h"

#include <filesystem>
#include <string>

namespace platform::testing {

class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }
    std::string file(const std::string& name) const { return folder_.file(name); }

private:
    ScratchFolder folder_;
};

} // namespace platform::testing

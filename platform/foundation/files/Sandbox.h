#pragma once

// Sandbox: the app home and its standard folders.
//   <home>/Documents, <home>/Library/Caches, <home>/Library/Preferences, <home>/tmp
// The program sets the home from --home (default $XDG_DATA_HOME/tuftin); tests point it at a
// temporary folder. Folders are created on first use.

#include <string>

namespace platform {

class Sandbox {
public:
    static void setHome(const std::string& path);
    static const std::string& home();
    static std::string documentsPath();
    static std::string cachesPath();
    static std::string preferencesPath();
    static std::string libraryPath();
    static std::string temporaryPath();
    // $XDG_DATA_HOME/tuftin, else ~/.local/share/tuftin.
    static std::string defaultHome();
};

} // namespace platform

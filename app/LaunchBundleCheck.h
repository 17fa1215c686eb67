#pragma once

// LaunchBundleCheck: whether a bundle folder holds what the launch reads for the current device:
// Info.plist, the device's animation archive (or its frames already as a folder) and the
// compressed sounds. Checked before the program touches the home, so a missing or half-made
// bundle is one clear error instead of a launch without frames, sounds or pictures.
// Main thread; reads DeviceProfile::current().

#include <string>

class LaunchBundleCheck {
public:
    // Empty when the folder is usable, else the first missing item, as a path inside the folder
    // ("the folder itself" when there is no folder).
    static std::string firstMissingItem(const std::string& bundlePath);
    // One line for the user: the folder, the missing item and how to make the bundle.
    static std::string problem(const std::string& bundlePath);
};

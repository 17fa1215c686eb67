#pragma once

// The toilet kitten's generated folders of one device's animation archive, extracted where the
// animations are looked up (the start-up preparation does this for the program), so the toilet
// screen draws real frames in tools and tests that run it alone.

#include "scene/animation/SoundAnimation.h"

#include "platform/foundation/files/Archive7z.h"
#include "platform/foundation/files/FileSystem.h"

#include <string>

namespace tools {

// Points the animations at `animations` and fills it; false when the archive cannot be read.
inline bool extractToiletKitten(const std::string& bundleDir, const std::string& animations, bool tablet) {
    SoundAnimation::setAnimationsBasePathOverride(animations);
    const std::string folder = SoundAnimation::getAnimationsFolderFullPath();
    auto archive =
        platform::Archive7z::open(bundleDir + (tablet ? "/AnimationsTuftinIpad.7z" : "/AnimationsTuftin.7z"));
    if (!archive)
        return false;
    platform::Archive7z::Entry entry;
    while (archive->nextEntry(entry)) {
        if (entry.kind != platform::Archive7z::EntryKind::File || !entry.name ||
            entry.name->rfind("tuftinToiletPaper", 0) != 0)
            continue;
        const std::string out = folder + *entry.name;
        platform::FileSystem::createDirectories(out.substr(0, out.rfind('/')));
        if (archive->extractEntry(out) != platform::Archive7z::Status::Ok)
            return false;
    }
    return true;
}

} // namespace tools

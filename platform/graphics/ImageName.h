#pragma once

// Image names to bundle files, as pure functions of the name, the device and a predicate that
// tells whether a file exists (so the rules are tested without files).
//
// Named lookup (resolveImageName), the platform's named-image rule:
//  - a name without an extension means ".png"; an explicit extension is kept;
//  - a name whose base already ends in "@2x" is that file only, at scale 2;
//  - on a retina device "name@2x.ext" (scale 2) is preferred, then "name.ext" (scale 1);
//  - on other devices "name.ext" (scale 1), then "name@2x.ext" (scale 2) where only that exists.
// The scale is the file's: 2 for a file whose base ends in "@2x", 1 otherwise.
//
// Device-family lookup (resolveUniversalImageName):
//  - on a retina tablet "name_ipad.ext" is looked up first;
//  - then, on any tablet, "name@2x.ext";
//  - on a phone, the name unchanged.
// A non-retina tablet never looks at the "_ipad" form. Each step is a named lookup as above.
//
// Names that callers pick by device family themselves ("niceButtonIpad.png",
// "select_ON_iPad.png") are built with familyImageName.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ImageNameDevice {
    bool retina = false;
    bool tablet = false;
};

struct ResolvedImageName {
    std::string fileName;
    double scale = 1;

    friend bool operator==(const ResolvedImageName&, const ResolvedImageName&) = default;
};

using ImageFileExists = std::function<bool(const std::string& fileName)>;

// The name with suffix put before its extension ("a/b.png" + "_ipad" -> "a/b_ipad.png"); a name
// without an extension gets ".png".
std::string imageNameWithSuffix(std::string_view name, std::string_view suffix);

// On a tablet the name with tabletSuffix before the extension ("Ipad", "_ipad", "_iPad"); on a
// phone the name itself.
std::string familyImageName(std::string_view name, bool tablet, std::string_view tabletSuffix);

std::optional<ResolvedImageName> resolveImageName(std::string_view name, ImageNameDevice device,
                                                  const ImageFileExists& exists);
std::optional<ResolvedImageName> resolveUniversalImageName(std::string_view name, ImageNameDevice device,
                                                           const ImageFileExists& exists);

} // namespace platform

/*
 * Splits an image name into base and extension, builds candidate file names by putting a suffix
 * between the two, and asks the caller's predicate which of them exists. The tablet lookup
 * rewrites the name first and hands it to the plain lookup, so the "@2x" preference and the scale
 * are decided in one place. No state is kept between calls.
 */
#include "platform/graphics/ImageName.h"

namespace platform {

namespace {

constexpr std::string_view kRetinaSuffix = "@2x";

struct SplitName {
    std::string base;      // folders and the name before the extension
    std::string extension; // with its dot
};

SplitName split(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot in a folder name, or a leading dot of a hidden file, is no extension.
    const std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
    // For "icons.v2/star" the last dot is at 5 and the file name starts at 9, so the whole name is
    // the base and ".png" is added.
    if (dot == std::string_view::npos || dot <= fileStart)
        return {std::string(name), ".png"};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

} // namespace

std::string imageNameWithSuffix(std::string_view name, std::string_view suffix) {
    const SplitName parts = split(name);
    return parts.base + std::string(suffix) + parts.extension;
}

std::string familyImageName(std::string_view name, bool tablet, std::string_view tabletSuffix) {
    return tablet ? imageNameWithSuffix(name, tabletSuffix) : std::string(name);
}

std::optional<ResolvedImageName> resolveImageName(std::string_view name, ImageNameDevice device,
                                                  const ImageFileExists& exists) {
    if (name.empty() || !exists)
        return std::nullopt;
    const SplitName parts = split(name);
    const ResolvedImageName plain{parts.base + parts.extension, endsWith(parts.base, kRetinaSuffix) ? 2.0 : 1.0};
    if (endsWith(parts.base, kRetinaSuffix))
        return exists(plain.fileName) ? std::optional(plain) : std::nullopt;
    const ResolvedImageName retina{parts.base + std::string(kRetinaSuffix) + parts.extension, 2.0};
    const ResolvedImageName& first = device.retina ? retina : plain;
    const ResolvedImageName& second = device.retina ? plain : retina;
    if (exists(first.fileName))
        return first;
    if (exists(second.fileName))
        return second;
    return std::nullopt;
}

std::optional<ResolvedImageName> resolveUniversalImageName(std::string_view name, ImageNameDevice device,
                                                           const ImageFileExists& exists) {
    if (!device.tablet)
        return resolveImageName(name, device, exists);
    if (device.retina) {
        if (auto found = resolveImageName(imageNameWithSuffix(name, "_ipad"), device, exists))
            return found;
    }
    return resolveImageName(imageNameWithSuffix(name, kRetinaSuffix), device, exists);
}

} // namespace platform

#pragma once

// ResourceTables: everything the bundle holds, as tables. Adding an image, a sound, an animation
// folder or a bundle file is one row here; the generator, --check, the contact sheet and the tests
// all read the same rows.
//
// Sizes are in points of the device the name belongs to. A phone name is written at 1x and as
// "@2x" (twice the pixels); a tablet name at 1 pixel per point. Rows flagged Exact hold their
// pixels as given, under the plain name only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace resgen {

class Canvas;
class FrameList;
struct ImageSpec;
struct SoundBuffer;

enum class Device { Phone, Tablet };

struct SizePt {
    double w = 0;
    double h = 0;
};

// ---- images

enum class ImageFormat { Png, Jpeg, GreyMask };

enum ImageFlags : unsigned {
    kNoFlags = 0,
    kTapTarget = 1u << 0, // at least 40 pt on phones, 80 on tablets
    kExact = 1u << 1,     // plain name(s) only, sizes in pixels
};

// Draws one image into a canvas already scaled to points (w x h).
using ImagePainter = void (*)(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

struct ImageSpec {
    std::string_view phoneName;  // "" = no phone variant; "name.png" -> name.png and name@2x.png
    std::string_view tabletName; // "" = no tablet variant
    SizePt phone;
    SizePt tablet;
    ImageFormat format = ImageFormat::Png;
    ImagePainter paint = nullptr;
    int param = 0;              // which variant of a painter's family
    std::string_view text = {}; // a painter's caption or symbol
    unsigned flags = kNoFlags;
};

std::span<const ImageSpec> imageTable();

// One file an image row produces.
struct ImageFile {
    std::string path; // relative to the bundle
    int pixelWidth = 0;
    int pixelHeight = 0;
    const ImageSpec* spec = nullptr;
    Device device = Device::Phone;
    double scale = 1; // pixels per point
};

// The files of every row, for the devices asked for.
std::vector<ImageFile> imageFiles(bool phone, bool tablet);

// "name.png" -> "name@2x.png"
std::string retinaName(std::string_view name);

// ---- animation folders

// Fills a folder's frames (key poses, easing) for one device-independent script.
using PoseScript = void (*)(FrameList& frames);

struct RectPt {
    double x = 0, y = 0, w = 0, h = 0;
};

// Where a coordinated folder's kitten stands on the screen (points of each device). The one
// rectangle sizes the drawn frames and fills the coordinate files, so they always agree.
struct KittenPlacement {
    RectPt phone;
    RectPt tablet;
};

struct FolderSpec {
    std::string_view name;
    int minFrames = 0; // what the code that plays it needs
    PoseScript script = nullptr;
    // Set: a coordinated folder of transparent PNG frames of the kitten alone with "coords.csv"
    // (points) and "coordsIpad.csv" (the archive's pixels on a phone, points on a tablet).
    // Null: full-screen JPEG frames.
    const KittenPlacement* placement = nullptr;
};

// The rectangle of a placement on a device, in points.
inline const RectPt& placedRect(const KittenPlacement& placement, Device device)
{
    return device == Device::Phone ? placement.phone : placement.tablet;
}

std::span<const FolderSpec> folderTable();

struct ArchiveSpec {
    std::string_view path; // bundle-relative
    Device device;
    int pixelWidth;
    int pixelHeight;
};

std::span<const ArchiveSpec> archiveTable();

// ---- sounds

enum class SoundFormat { M4a, Mp3 };

using SoundSynth = void (*)(SoundBuffer& out);

struct SoundSpec {
    std::string_view path; // bundle-relative, e.g. "SoundsM4A/lol.m4a"
    SoundFormat format = SoundFormat::M4a;
    SoundSynth synth = nullptr;
    int loopStart = -1; // file samples; -1: no loop
    int loopEnd = -1;
};

constexpr int kSampleRate = 22050;
// A looped sound runs at least this far past its loop end.
constexpr int kLoopTailSamples = 4410;

std::span<const SoundSpec> soundTable();

// ---- other bundle files (property list, strings, pages, movies)

struct BundleFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Writes its files into `out` for the devices asked for.
using FileMaker = void (*)(std::vector<BundleFile>& out, bool phone, bool tablet);

struct FileSpec {
    std::string_view name; // what --only matches
    FileMaker make = nullptr;
};

std::span<const FileSpec> fileTable();

} // namespace resgen

#pragma once

// A synthetic performance recorded through the recorder's public API on the manual clock, for
// the video export tool, its tests and the export benchmark; and one recorded from given animation
// frames, shaped as the app's recordings are (buildFrameCycleRecording).
//
// Base images are colours that name their index (baseColor), one new image every 0.5 s, drawn at
// the device's animation scale, with a light grain in 4 x 4 blocks so that the encoders have
// detail to spend their bits on (a flat colour costs next to nothing). One overlay layer is a 40 x 40 point
// red square that moves 10 points right and 5 down every 0.2 s and is hidden by a nil entry at 60 % of the
// recording (or, for the benchmark, shown on every other frame). The soundtrack, handed over in
// 0.1 s pieces as the player would, is a quiet 440 Hz tone with a 50 ms 1 kHz click at every
// whole second.

#include "scene/animation/SoundAnimation.h"
#include "sharing/recording/AnimRecording.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// Saturated colours far apart, so that each survives JPEG and H.264 and names its index.
inline platform::Color baseColor(int index) {
    static const int table[][3] = {{0, 0, 255},   {0, 200, 0},   {255, 255, 0}, {0, 255, 255}, {255, 0, 255},
                                   {128, 0, 255}, {255, 128, 0}, {0, 128, 128}, {128, 128, 0}, {0, 64, 160}};
    const auto& c = table[index % 10];
    return platform::Color::rgb255(c[0], c[1], c[2]);
}
inline constexpr int kBaseColorCount = 10;

// The colour index nearest to an RGB pixel (0..255 each).
inline int nearestBaseColor(int red, int green, int blue) {
    int best = 0;
    double bestDistance = 1e18;
    for (int i = 0; i < kBaseColorCount; ++i) {
        const auto c = baseColor(i);
        const double dr = c.red * 255 - red, dg = c.green * 255 - green, db = c.blue * 255 - blue;
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The index a base image's file name carries ("base_007.png" or "base_007.jpg" -> 7); -1 for
// anything else.
inline int baseIndexOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    int index = -1;
    char type[4] = {};
    const bool named = std::sscanf(name.c_str(), "base_%d.%3s", &index, type) == 2;
    return named && (std::string(type) == "png" || std::string(type) == "jpg") ? index : -1;
}

struct SyntheticOptions {
    double seconds = 4.05;
    bool endCard = true;
    bool overlayEveryOtherFrame = false;
    // Base images as JPEG files, as the scene's animation frames are (else PNG).
    bool jpegBases = false;
};

struct SyntheticRecording {
    std::string folder;
    std::vector<std::string> basePaths;
    std::string squarePath;
    std::optional<std::string> endCardPath;
    double hideSquareAt = 0; // recording time of the nil entry (none when every other frame)
};

// The end card's colour: none of the base colours, nor the square's red.
inline platform::Color endCardColor() {
    return platform::Color::rgb255(255, 240, 200);
}

inline bool writeSolid(const std::string& path, int width, int height, platform::Color color) {
    const auto image = platform::Image::filled(width, height, color);
    return image && platform::FileSystem::writeFileAtomically(path, image->encodePng());
}

// The colour with a grain of up to +-20 per channel in 4 x 4 blocks, the same for the same seed;
// a JPEG file when `jpeg`, else a PNG file.
inline bool writeGrained(const std::string& path, int width, int height, platform::Color color, unsigned seed,
                         bool jpeg = false) {
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    const int base[3] = {int(color.red * 255), int(color.green * 255), int(color.blue * 255)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t h = (std::uint32_t(x / 4) * 73856093u) ^ (std::uint32_t(y / 4) * 19349663u) ^ (seed * 83492791u);
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            const int grain = int(h % 41) - 20;
            std::uint32_t word = 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                word |= std::uint32_t(std::clamp(base[c] + grain, 0, 255)) << (16 - 8 * c);
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = word;
        }
    const auto image = platform::Image::create(width, height, std::move(pixels));
    return image && platform::FileSystem::writeFileAtomically(path, jpeg ? image->encodeJpeg(0.9) : image->encodePng());
}

// One tenth of the soundtrack (the tone, and the click at whole seconds) handed over as the player
// does; `piece` holds a tenth's samples.
inline void addSoundTenth(AnimRecording& recording, int tenth, std::vector<std::int16_t>& piece) {
    constexpr int kRate = AnimRecording::kAudioRate;
    const int first = tenth * (kRate / 10);
    for (int i = 0; i < kRate / 10; ++i) {
        const int n = first + i;
        const double s = double(n) / kRate;
        const bool click = n % kRate < kRate / 20;
        const double value =
            click ? 8000 * std::sin(2 * M_PI * 1000 * s) : 1500 * std::sin(2 * M_PI * 440 * s);
        piece[std::size_t(i)] = std::int16_t(std::lround(value));
    }
    recording.addAudio(piece.data(), int(piece.size()));
}

// Records into `recording` (which must be idle) while advancing `clock`; images go to `folder`.
// Stops the recording at options.seconds. Empty result folder on a write failure.
inline SyntheticRecording buildSyntheticRecording(AnimRecording& recording, platform::ManualClock& clock,
                                                  const std::string& folder, const SyntheticOptions& options) {
    SyntheticRecording made;
    // The animation folder sets the animation scale of the device (2 on retina phones).
    (void)SoundAnimation::getAnimationsFolder();
    const double scale = SoundAnimation::isRetinaAnimationGraphics() ? 2 : 1;
    const auto screen = platform::DeviceProfile::current().screenSize();
    const int width = int(screen.width * scale), height = int(screen.height * scale);
    platform::FileSystem::createDirectories(folder + "/synthetic");
    const int bases = int(std::ceil(options.seconds / 0.5)) + 1;
    for (int k = 0; k < bases; ++k) {
        const std::string path =
            platform::format("%s/synthetic/base_%03d.%s", folder, k, options.jpegBases ? "jpg" : "png");
        if (!writeGrained(path, width, height, baseColor(k), unsigned(k) + 1, options.jpegBases))
            return {};
        made.basePaths.push_back(path);
    }
    made.squarePath = folder + "/synthetic/square.png";
    if (!writeSolid(made.squarePath, int(40 * scale), int(40 * scale), platform::Color::rgb255(255, 0, 0)))
        return {};
    if (options.endCard) {
        made.endCardPath = folder + "/synthetic/end_card.png";
        if (!writeSolid(*made.endCardPath, width, height, endCardColor()))
            return {};
        recording.setVideoEndingFrame(made.endCardPath);
    }
    made.folder = folder;
    made.hideSquareAt = options.overlayEveryOtherFrame ? -1 : std::floor(options.seconds * 0.6 * 10) / 10 + 0.05;

    recording.startRecording();
    std::vector<std::int16_t> piece(std::size_t(AnimRecording::kAudioRate / 10));
    const int steps = int(std::round(options.seconds / 0.05));
    bool hidden = false;
    for (int step = 0; step < steps; ++step) {
        const double t = step * 0.05; // times 0.05 s after a tenth boundary on odd steps
        if (step % 2 == 1) {
            const int tenth = step / 2;
            if (tenth % 5 == 0)
                recording.addImage(made.basePaths[std::size_t(tenth / 5)]);
            if (options.overlayEveryOtherFrame) {
                if (tenth % 2 == 0)
                    recording.addImage(made.squarePath, 1, {20.0 + tenth, 30.0 + tenth}, 1.0);
                else
                    recording.addImage(std::nullopt, 1, {0, 0}, 1.0);
            } else if (!hidden && t >= made.hideSquareAt) {
                recording.addImage(std::nullopt, 1, {0, 0}, 1.0);
                hidden = true;
            } else if (!hidden && tenth % 2 == 0) {
                recording.addImage(made.squarePath, 1, {20.0 + 5 * tenth, 30.0 + 2.5 * tenth}, 1.0);
            }
        } else {
            addSoundTenth(recording, step / 2, piece);
        }
        clock.advance(0.05);
    }
    clock.advance(options.seconds - steps * 0.05);
    recording.stopRecording();
    return made;
}

// A recording shaped as the app makes them: the scene's own animation frames (`frames`, JPEG files
// as the bundle holds them) in turn as the base, a new one on four frames of every five, no
// overlay, the soundtrack for the whole length, and `endCard` (when given) as the last picture.
// Records into `recording` (which must be idle) while advancing `clock`. False without frames.
inline bool buildFrameCycleRecording(AnimRecording& recording, platform::ManualClock& clock,
                                     const std::vector<std::string>& frames, double seconds,
                                     const std::optional<std::string>& endCard) {
    if (frames.empty())
        return false;
    if (endCard)
        recording.setVideoEndingFrame(*endCard);
    recording.startRecording();
    std::vector<std::int16_t> piece(std::size_t(AnimRecording::kAudioRate / 10));
    const int tenths = int(std::round(seconds * 10));
    std::size_t next = 0;
    for (int tenth = 0; tenth < tenths; ++tenth) {
        // The sound first, then the picture half a tenth later, as the scene's ticks fall.
        addSoundTenth(recording, tenth, piece);
        clock.advance(0.05);
        if (tenth % 5 != 4)
            recording.addImage(frames[next++ % frames.size()]);
        clock.advance(0.05);
    }
    recording.stopRecording();
    return true;
}

} // namespace tools

#include "sharing/recording/AnimRecordingDelegate.h"

#include "platform/testing/MainLoopPump.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tools {

// Runs the recorder's conversion on a thread of its own while the main run loop is pumped here
// (the conversion waits for its progress reports on it), bounded in real time. False when the
// bound passed (the thread is then detached).
inline bool runConversion(const std::shared_ptr<AnimRecording>& recording,
                          const std::shared_ptr<AnimRecordingDelegate>& delegate, double realSecondsBound = 600) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([recording, delegate, done] {
        recording->writeFilesForVideoEncoding(delegate);
        *done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSecondsBound);
    while (!*done && std::chrono::steady_clock::now() < until)
        platform::testing::runMainLoopUntil([&] { return done->load(); }, 1);
    if (!*done) {
        worker.detach();
        return false;
    }
    worker.join();
    platform::testing::runMainLoopUntil([] { return false; }, 0.01); // what it handed over last
    return true;
}

} // namespace tools

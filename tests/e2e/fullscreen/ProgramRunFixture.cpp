/*
 * Runs the program inside the test's scratch folder and turns the files left there into values a
 * test can compare. A test calls tuftin first, then reads pixels, loudness or the saved count. The
 * scratch folder is the only state between these steps: a second run in one test gets the same
 * home, so saved progress carries over, and the same speaker path, so read a run's sound before
 * starting the next.
 */
#include "ProgramRunFixture.h"

#include "platform/foundation/data/PropertyList.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fullscreen_e2e {

using platform::testing::quoted;

std::string ProgramRunFixture::write(const std::string& name, const std::string& text) const {
    const std::string path = scratch.file(name);
    platform::FileSystem::writeTextAtomically(path, text);
    return path;
}

platform::testing::RunResult ProgramRunFixture::tuftin(const std::string& options, const std::string& script,
                                                       double seconds) const {
    // The cd below lets a script name its screenshots by bare file name and shot find them. The
    // options go into the shell line as they are, so callers quote their values.
    const std::string scriptPath = write("run.script", script);
    return platform::testing::runCommand(
        "cd " + quoted(scratch.path().string()) + " && XDG_STATE_HOME=" + quoted(scratch.file("state")) +
        " " + quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " +
        quoted(home()) + " --speaker " + quoted(scratch.file("speaker.wav")) + " --script " +
        quoted(scriptPath) + " --seconds " + std::to_string(seconds) + " " + options);
}

std::shared_ptr<platform::Image> ProgramRunFixture::shot(const std::string& name) const {
    return platform::Image::fromFile(scratch.file(name));
}

platform::Color colourAt(const platform::Image& image, double x, double y, double pointWidth) {
    // A 640 pixel wide shot of a 320 point screen gives 2, so point (40, 400) reads pixel (80,
    // 800).
    const double scale = image.pixelWidth() / pointWidth;
    return platform::Color::fromPixel(
        image.pixelAt(static_cast<int>(std::lround(x * scale)), static_cast<int>(std::lround(y * scale))));
}

bool near(const platform::Color& a, const platform::Color& b) {
    constexpr double kTolerance = 3.0 / 255;
    return std::abs(a.red - b.red) <= kTolerance && std::abs(a.green - b.green) <= kTolerance &&
           std::abs(a.blue - b.blue) <= kTolerance;
}

int ProgramRunFixture::speakerPeak(double from, double to) const {
    platform::testing::MonoSound sound;
    // -1 rather than 0, so an unreadable recording cannot pass for silence.
    if (platform::testing::readMono16(scratch.file("speaker.wav"), sound) != 0 || sound.rate <= 0)
        return -1;
    const auto at = [&](double seconds) {
        // Clamped to the recording: a span wholly past its end is empty and peaks at 0.
        return std::min(sound.samples.size(), static_cast<std::size_t>(std::max(0.0, seconds) * sound.rate));
    };
    int peak = 0;
    for (std::size_t i = at(from); i < at(to); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(sound.samples[i])));
    return peak;
}

std::optional<long long> ProgramRunFixture::savedToothpaste() const {
    // A keyed archive: the status is the object of "$objects" that holds the count.
    const auto archive = platform::PropertyList::readFile(home() + "/Documents/characterStatus.plist");
    const auto* top = archive ? archive->dictionary() : nullptr;
    const auto* objects = top ? top->get("$objects").array() : nullptr;
    if (!objects)
        return std::nullopt;
    // The first object with the key wins; without one the result is empty, not zero.
    for (const auto& object : *objects)
        if (const auto* fields = object.dictionary())
            if (const auto* count = fields->find("ToothpasteCount"))
                return count->asInt();
    return std::nullopt;
}

} // namespace fullscreen_e2e

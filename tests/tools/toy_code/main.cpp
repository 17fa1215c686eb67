// toy_code N --out CODE.wav
//
// Writes toy code N (0..255) at 44,100 Hz as a mono 16-bit WAV file and prints its eight tone
// indices on one line, then its sample count. A refused number or bad arguments: one error line,
// exit status 2.

#include "platform/testing/media/TestAudioFiles.h"
#include "scene/toys/ToyCodes.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message, int status = 2) {
    std::fprintf(stderr, "toy_code: %s\n", message.c_str());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::string number, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (number.empty() && !a.starts_with("--"))
            number = a;
        else
            return fail("unexpected argument " + a + " (usage: toy_code N --out CODE.wav)");
    }
    if (number.empty() || out.empty())
        return fail("a code number and --out are required (usage: toy_code N --out CODE.wav)");
    int n = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (error != std::errc{} || end != number.data() + number.size())
        return fail("code " + number + " is not a number");

    std::vector<std::int16_t> samples(std::size_t(ToyCodeLength(kToyCodeRate)));
    const int written = SynthesizeToyCode(n, samples.data(), int(samples.size()), kToyCodeRate);
    if (written == 0)
        return fail("code " + number + " refused: toy codes are 0..255");
    samples.resize(std::size_t(written));
    if (platform::OSStatus status = platform::testing::writeWav16(out, samples, kToyCodeRate))
        return fail("cannot write " + out + " (" + platform::formatAudioStatus(status) + ")", 1);

    const auto tones = ToyCodeTones(n);
    for (std::size_t k = 0; k < tones.size(); ++k)
        std::printf(k + 1 < tones.size() ? "%d " : "%d\n", int(tones[k]));
    std::printf("%d samples\n", written);
    return 0;
}

// toy_answer --toys 0,1,2|none --out ANSWER.wav [--noise AMPLITUDE]
//
// Writes what the microphone hears when the named toys answer the query code: a detection asked
// at time 0 records from 0.8 s on, and toy k answers in its 0.2 s slot 1.23 s + k * 0.2 s into
// that recording with both tones of its pair, over low noise (amplitude 30 unless given; 0 makes
// the rest digital silence). 3 s at 44,100 Hz, mono 16-bit.
//
// The answer times and tones are written here on purpose, not taken from the detector, so that a
// wrong number on either side shows. Bad arguments: one error line, exit status 2.

#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kFileSeconds = 3.0;
constexpr double kLeadSeconds = 0.8;       // from the request to the recording's start
constexpr double kFirstSlotSeconds = 1.23; // toy 0's slot, from the recording's start
constexpr double kSlotSeconds = 0.2;
constexpr double kToneAmplitude = 4000;
constexpr double kTonePairs[3][2] = {{1000, 4000}, {1300, 3700}, {1000, 4000}};

int fail(const std::string& message, int status = 2) {
    std::fprintf(stderr, "toy_answer: %s\n", message.c_str());
    return status;
}

bool parseNumber(const std::string& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// "0,2" -> {0, 2}; "none" -> {}. Answers an error text, empty when fine.
std::string parseToys(const std::string& list, std::set<int>& toys) {
    if (list == "none")
        return {};
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        int toy = 0;
        if (!parseNumber(item, toy) || toy < 0 || toy > 2)
            return "--toys takes toy numbers 0..2 separated by commas, or none; not " + list;
        toys.insert(toy);
    }
    if (toys.empty())
        return "--toys takes toy numbers 0..2 separated by commas, or none; not " + list;
    return {};
}

std::size_t sampleAt(double seconds) {
    return std::size_t(std::lround(seconds * kRate));
}

} // namespace

int main(int argc, char** argv) {
    std::string toyList, out, noiseText = "30";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--toys" && i + 1 < argc)
            toyList = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--noise" && i + 1 < argc)
            noiseText = argv[++i];
        else
            return fail("unexpected argument " + a +
                        " (usage: toy_answer --toys 0,1,2|none --out ANSWER.wav [--noise A])");
    }
    if (toyList.empty() || out.empty())
        return fail("--toys and --out are required");
    std::set<int> toys;
    if (std::string error = parseToys(toyList, toys); !error.empty())
        return fail(error);
    int noiseAmplitude = 0;
    if (!parseNumber(noiseText, noiseAmplitude) || noiseAmplitude < 0 || noiseAmplitude > 1000)
        return fail("--noise takes an amplitude 0..1000, not " + noiseText);

    std::vector<std::int16_t> samples(sampleAt(kFileSeconds), 0);
    if (noiseAmplitude > 0)
        samples = platform::testing::noise(kFileSeconds, kRate, noiseAmplitude, 17);
    samples.resize(sampleAt(kFileSeconds), 0);
    for (int toy : toys) {
        const std::size_t start = sampleAt(kLeadSeconds + kFirstSlotSeconds + toy * kSlotSeconds);
        for (double frequency : kTonePairs[toy]) {
            const auto tone = platform::testing::tone(frequency, kSlotSeconds, kRate, kToneAmplitude);
            for (std::size_t i = 0; i < tone.size() && start + i < samples.size(); ++i)
                samples[start + i] = std::int16_t(std::clamp(samples[start + i] + tone[i], -32768, 32767));
        }
    }
    if (platform::OSStatus status = platform::testing::writeWav16(out, samples, kRate))
        return fail("cannot write " + out + " (" + platform::formatAudioStatus(status) + ")", 1);
    return 0;
}

// voice_process --in IN.wav --out TAKE.wav [--mode 1] [--longer-silence] [--levels L.txt]
//
// Runs a sound file through the voice processor the way the recorder does: 22,050 Hz mono in
// buffers of 2,206 samples, a flush at the first buffer that ends a take, a restart after each
// take, and silence after the file. Writes the normalised takes one after another at 22,050 Hz and
// prints one line per take. Bad input: one error line, exit status 2.

#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/TalkChunkSink.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kBuffer = 2206;

class LevelSink : public TalkChunkSink {
public:
    std::recursive_mutex& talkLock() override { return lock_; }
    void setAudioChunks(const int* chunks, int count, int) override { levels.assign(chunks, chunks + count); }
    std::vector<int> levels;

private:
    std::recursive_mutex lock_;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "voice_process: %s\n", message.c_str());
    return 2;
}

struct Options {
    std::string in, out, levels;
    int mode = 0;
    bool longerSilence = false;
};

// Answers an error text, empty when the arguments are fine.
std::string parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        std::string mode;
        if (a == "--in" && value(o.in)) {
        } else if (a == "--out" && value(o.out)) {
        } else if (a == "--levels" && value(o.levels)) {
        } else if (a == "--mode" && value(mode)) {
            if (mode != "0" && mode != "1")
                return "--mode takes 0 or 1, not " + mode;
            o.mode = mode == "1";
        } else if (a == "--longer-silence") {
            o.longerSilence = true;
        } else {
            return "unexpected argument " + a + " (usage: --in IN.wav --out TAKE.wav [--mode 1] [--longer-silence] [--levels L.txt])";
        }
    }
    if (o.in.empty() || o.out.empty())
        return "--in and --out are required";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (std::string error = parse(argc, argv, options); !error.empty())
        return fail(error);
    platform::testing::MonoSound input;
    if (platform::OSStatus err = platform::testing::readMono16(options.in, input, kRate))
        return fail("cannot read " + options.in + ": " + platform::testing::readErrorText(err));

    SetRecordSampleRate(kRate);
    auto processor = std::make_shared<SoundProcessing>(SoundProcessing::kTakeSeconds * kRate, SoundProcessing::kBlockSize);
    auto sink = std::make_shared<LevelSink>();
    processor->setTalkAnimation(sink);
    processor->SetVoiceMode(options.mode);
    processor->SetLongerSilence(options.longerSilence);

    std::vector<std::int16_t> takes;
    std::vector<std::vector<int>> levels;
    std::vector<std::int16_t> buffer(kBuffer);
    std::vector<std::int16_t> take(std::size_t(processor->capacity()));
    std::size_t position = 0;
    std::size_t startSample = 0;
    bool inTake = false;
    int silenceAfterFile = 0;
    // After the file the microphone hears silence, long enough for a take in progress to end.
    while (position < input.samples.size() || (inTake && silenceAfterFile <= processor->silentBufferLimit() + 1)) {
        std::fill(buffer.begin(), buffer.end(), 0);
        if (position < input.samples.size()) {
            const std::size_t n = std::min<std::size_t>(kBuffer, input.samples.size() - position);
            std::copy_n(input.samples.begin() + std::ptrdiff_t(position), n, buffer.begin());
        } else {
            ++silenceAfterFile;
        }
        {
            std::lock_guard talk(sink->talkLock());
            processor->ProcessInputBuffer(buffer.data(), kBuffer);
        }
        if (processor->talkStarted() && !inTake) {
            inTake = true;
            startSample = position;
        }
        position += kBuffer;
        if (!processor->takeEnded())
            continue;
        processor->FlushInput();
        const int length = processor->ReadProcessedSamples(take.data(), int(take.size()));
        takes.insert(takes.end(), take.begin(), take.begin() + length);
        levels.push_back(sink->levels);
        std::printf("take %zu: input %.3f-%.3f s, processed %d samples (%.3f s), trim %d, peak %d, chunks %zu\n",
                    levels.size(), double(startSample) / kRate, double(position) / kRate, length,
                    double(length) / kRate, processor->trailingTrim(),
                    platform::testing::peakMagnitude(take.data(), std::size_t(length)), sink->levels.size());
        // The recorder restarts: the next buffer resets the processor.
        processor->setClearRequested(true);
        processor->setTakeEnded(false);
        inTake = false;
    }

    if (platform::OSStatus err = platform::testing::writeWav16(options.out, takes, kRate))
        return fail("cannot write " + options.out + " (status " + platform::formatAudioStatus(err) + ")");
    if (!options.levels.empty()) {
        std::ofstream out(options.levels);
        for (std::size_t t = 0; t < levels.size(); ++t) {
            if (t > 0)
                out << "\n";
            for (int level : levels[t])
                out << level << "\n";
        }
        if (!out)
            return fail("cannot write " + options.levels);
    }
    return 0;
}

/*
 * Computes mouth levels from sound samples just before a talk is played. Samples are read from the
 * first sound, cut into tenths of a second, reduced to one level each and stored as the base
 * class's chunks. Playback then ends with the list, where the base class would go on showing a
 * closed mouth.
 */
#include "scene/voice/TalkAnimationFromFile.h"

#include "scene/audio/AudioEngineSettings.h"
#include "scene/audio/EAFRead.h"

#include <algorithm>
#include <cstdlib>

namespace {

// 32 bins of 1024 cover the magnitudes of 16-bit samples, 0 to 32767; the one larger value, 32768,
// is put in the last bin.
constexpr int kLevelBins = 32;
constexpr int kBinWidth = 1024;

} // namespace

std::shared_ptr<TalkAnimationFromFile> TalkAnimationFromFile::init(const SoundList& sounds) {
    return initWithImagesType(0, kDefaultFolder, sounds);
}

std::shared_ptr<TalkAnimationFromFile> TalkAnimationFromFile::initWithImagesType(int imagesType,
                                                                                 const std::string& folder,
                                                                                 const SoundList& sounds,
                                                                                 bool useDocs) {
    return make<TalkAnimationFromFile>(imagesType, folder, sounds, useDocs);
}

void TalkAnimationFromFile::play(const std::shared_ptr<AnimationImageTarget>& view) {
    calcAudioChunks();
    TalkAnimation::play(view);
}

SoundEntry TalkAnimationFromFile::nextFramePath() {
    // Held across the check and the fetch so the list cannot change between them. Both calls lock
    // again, which needs the recursive mutex.
    std::lock_guard lock(talkLock());
    currentFrame_ = 1;
    if (isTalkAnimationOutOfSoundBins())
        return std::nullopt;
    return TalkAnimation::nextFramePath();
}

void TalkAnimationFromFile::calcAudioChunksFromFile() {
    std::vector<std::int16_t> samples;
    const SoundEntry path = soundIDs_.empty() ? std::nullopt : soundIDs_.front();
    // With no sound the count is -1, which makes the next call clear the chunks, as a failed read
    // does.
    const int read = path ? readAudioFromFile(*path, samples) : -1;
    calcAudioChunksFromBuffer(samples.data(), read);
}

void TalkAnimationFromFile::calcAudioChunksFromBuffer(const std::int16_t* samples, int count) {
    if (!samples || count <= 0) {
        setAudioChunks(std::vector<int>{});
        return;
    }
    std::vector<int> levels = chunkLevels(samples, count, RecordSampleRate());
    levels.insert(levels.end(), kClosingChunks, 0);
    setAudioChunks(levels.data(), static_cast<int>(levels.size()), 0);
}

int TalkAnimationFromFile::readAudioFromFile(const std::string& path, std::vector<std::int16_t>& buffer) {
    buffer.clear();
    const int rate = RecordSampleRate();
    auto reader = EAFRead::create();
    if (reader->openFileForRead(path, rate, 1) != platform::kAudioNoError)
        return -1;
    // Room for kMaxSeconds of mono samples; the rest of a longer file is not read.
    buffer.resize(static_cast<std::size_t>(kMaxSeconds) * static_cast<std::size_t>(rate));
    std::int16_t* channels[] = {buffer.data()};
    const int read = reader->readShortsConsecutive(static_cast<int>(buffer.size()), channels);
    reader->closeFile();
    buffer.resize(static_cast<std::size_t>(std::max(read, 0)));
    return read;
}

// A chunk's level is its loudest bin holding more than recordRate / 500 samples, so a few stray
// peaks do not open the mouth. At 44100 a chunk is 4410 samples and a bin needs at least 89: with
// 100 samples near 5000 and the rest quiet, bin 4 wins and the level is 4096. A trailing part
// shorter than a chunk is dropped.
std::vector<int> TalkAnimationFromFile::chunkLevels(const std::int16_t* samples, int count, int recordRate) {
    const int chunkLength = recordRate / 10;
    if (!samples || count <= 0 || chunkLength <= 0)
        return {};
    const int threshold = recordRate / 500;
    const int chunks = count / chunkLength;
    std::vector<int> levels;
    levels.reserve(static_cast<std::size_t>(chunks));
    for (int c = 0; c < chunks; ++c) {
        int histogram[kLevelBins] = {};
        const std::int16_t* chunk = samples + static_cast<std::ptrdiff_t>(c) * chunkLength;
        for (int i = 0; i < chunkLength; ++i)
            ++histogram[std::min(std::abs(static_cast<int>(chunk[i])) / kBinWidth, kLevelBins - 1)];
        int level = 0;
        // Bin 0 is not tested: a chunk with no louder bin over the threshold keeps level 0.
        for (int bin = kLevelBins - 1; bin > 0; --bin) {
            if (histogram[bin] > threshold) {
                level = bin;
                break;
            }
        }
        levels.push_back(level * kBinWidth);
    }
    return levels;
}

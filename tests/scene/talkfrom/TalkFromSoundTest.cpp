// Talk animations whose mouth levels come from a sound file or an in-memory source: the chunk
// levels, the level-to-frame mapping of the chat-script kind, failed reads, and the source handed
// to the owner's player.

#include "scene/voice/TalkAnimationFromBufferChatScript.h"

#include "../animation/AnimationTestSupport.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"
#include "scene/audio/AQPlayerBuffer.h"

#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace ts = platform::testing;
using animation_test::AnimationTest;

namespace {

using Samples = std::vector<std::int16_t>;
constexpr int kRate = 22050;
constexpr int kChunk = kRate / 10;

// An owner that also plays sound sources, or (playsSources false) only sound files.
class SourceOwner : public animation_test::Owner {
public:
    explicit SourceOwner(bool playsSources = true) : playsSources_(playsSources) {}
    bool animationPlayAQPlayerFile(const std::shared_ptr<AQPlayerFile>& file) override {
        if (!playsSources_)
            return false;
        sources.push_back(file);
        return true;
    }
    std::vector<std::shared_ptr<AQPlayerFile>> sources;

private:
    bool playsSources_;
};

// Whole chunks; each is made of groups of (count, value) samples from its start, then zeros.
using Group = std::pair<int, std::int16_t>;
Samples chunksOf(const std::vector<std::vector<Group>>& chunks) {
    Samples s;
    for (const auto& groups : chunks) {
        Samples chunk;
        for (const auto& [count, value] : groups)
            chunk.insert(chunk.end(), static_cast<std::size_t>(count), value);
        chunk.resize(kChunk, 0);
        ts::append(s, chunk);
    }
    return s;
}

std::vector<int> repeated(int value, int count) {
    return std::vector<int>(static_cast<std::size_t>(count), value);
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class TalkFromSoundTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        makeFrames("talk", 16);
        player = std::make_shared<SourceOwner>();
    }

    // The sound of that name, written where animations look for it.
    std::string writeSound(const std::string& name, const Samples& samples, int rate) {
        const std::string path = SoundAnimation::getPathForUncompressedSound(name);
        platform::FileSystem::createDirectories(SoundAnimation::getPathForUncompressedSound(std::nullopt));
        EXPECT_EQ(ts::writeWav16(path, samples, rate), platform::kAudioNoError);
        return path;
    }

    std::shared_ptr<TalkAnimationFromFile> fileTalk(const std::string& soundName) {
        auto talk = TalkAnimationFromFile::initWithImagesType(1, "talk", SoundList{{soundName}});
        talk->setDelegate(player);
        return talk;
    }

    std::shared_ptr<SourceOwner> player;
};

} // namespace

TEST_F(TalkFromSoundTest, ChatScriptOpensTheMouthAtQuieterLevels) {
    const struct {
        int mode;
        int level;
        int frame;
    } cases[] = {
        {0, 499, 0},
        {0, -499, 0},
        {0, 500, 1},
        {0, -500, 1},
        {0, 4499, 1},
        {0, 4500, 2},
        {0, 64000, 15},
        {0, 60499, 15},
        {0, 56499, 14},
        {0, INT_MIN, 15},
        {0, INT_MAX, 15},
        {3, 6500, 2},
        {3, 6499, 1},
        {3, 499, 0},
        // 6,000 per frame for modes 2 to 6 only.
        {1, 8500, 3},
        {2, 8500, 2},
        {6, 8500, 2},
        {7, 8500, 3},
        {-3, 8500, 3},
    };
    auto chat = TalkAnimationFromBufferChatScript::init();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.level));
        chat->setMaxTalkFrameMode(c.mode);
        EXPECT_EQ(chat->getTalkAnimIndexFromAudioVal(c.level), c.frame);
    }
    // The repeated voice keeps its own mapping.
    EXPECT_EQ(TalkAnimation::getTalkAnimIndexFromAudioVal(500), 0);
}

TEST(TalkFromSoundLevelTest, ChunkLevelIsTheHighestBinHoldingMoreThanARateFiveHundredthOfTheSamples) {
    const struct {
        const char* name;
        Samples samples;
        std::vector<int> levels;
    } cases[] = {
        {"45 samples in bin 4", chunksOf({{{45, 5000}}}), {4096}},
        {"44 samples are too few", chunksOf({{{44, 5000}}}), {0}},
        {"negative samples count by magnitude", chunksOf({{{45, -5000}}}), {4096}},
        {"the top bin takes the loudest", chunksOf({{{45, -32768}}, {{45, 32767}}}), {31744, 31744}},
        {"the highest full bin wins",
         chunksOf({{{200, 2100}, {45, 9300}}, {{200, 2100}, {44, 9300}}}),
         {9216, 2048}},
        {"bins are counted apart", chunksOf({{{30, 9300}, {30, 10300}}}), {0}},
        {"a part chunk is left out",
         [] {
             Samples s = chunksOf({{{45, 1024}}});
             s.resize(s.size() + kChunk - 1, 30000);
             return s;
         }(),
         {1024}},
        {"less than a chunk", Samples(kChunk - 1, 20000), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            TalkAnimationFromFile::chunkLevels(c.samples.data(), static_cast<int>(c.samples.size()), kRate),
            c.levels);
    }
    EXPECT_TRUE(TalkAnimationFromFile::chunkLevels(nullptr, 5000, kRate).empty());
    EXPECT_TRUE(TalkAnimationFromFile::chunkLevels(chunksOf({{{45, 5000}}}).data(), -1, kRate).empty());
}

TEST_F(TalkFromSoundTest, ChunksFromAGeneratedWavThenTheTalkPlaysOnceWithItsSound) {
    // Read at the record rate from a file at twice that rate: 0.5 s loud, 0.5 s silent, 0.3 s
    // quieter, and half a chunk of silence that is left out.
    Samples sound = ts::tone(300, 0.5, 44100, 20000);
    ts::append(sound, Samples(22050, 0));
    ts::append(sound, ts::tone(300, 0.3, 44100, 6000));
    ts::append(sound, Samples(2205, 0));
    const std::string path = writeSound("hello", sound, 44100);

    auto talk = fileTalk("hello");
    EXPECT_EQ(talk->repeatCount(), 1);
    talk->calcAudioChunks();
    const std::vector<int> levels =
        join({repeated(19 * 1024, 5), repeated(0, 5), repeated(5 * 1024, 3), repeated(0, 3)});
    ASSERT_EQ(talk->audioChunks(), levels);

    talk->play(view);
    runFor(2.0);
    // 19,456 opens the mouth to frame 11 and 5,120 to frame 3; the run ends after the last chunk.
    EXPECT_EQ(view->shown, join({repeated(11, 5), repeated(0, 5), repeated(3, 3), repeated(0, 3)}));
    EXPECT_EQ(player->sounds, std::vector<std::string>{"hello"}); // once, at the first step
    EXPECT_EQ(player->finished, 1);
    EXPECT_TRUE(talk->animationFinished());

    // Played again, it starts from the first chunk.
    view->shown.clear();
    talk->play(view);
    runFor(2.0);
    EXPECT_EQ(view->shown.size(), levels.size());
    EXPECT_EQ(player->finished, 2);

    Samples read;
    const int frames = TalkAnimationFromFile::readAudioFromFile(path, read);
    EXPECT_NEAR(frames, 28665 + 1102, 16); // converted to the record rate
    EXPECT_EQ(read.size(), static_cast<std::size_t>(frames));
}

TEST_F(TalkFromSoundTest, ReadsAtMostFifteenSeconds) {
    const std::string path = writeSound("long", Samples(16 * kRate, 3000), kRate);
    Samples read;
    EXPECT_EQ(TalkAnimationFromFile::readAudioFromFile(path, read), 15 * kRate);
    auto talk = fileTalk("long");
    talk->calcAudioChunks();
    EXPECT_EQ(talk->audioChunks().size(), 150u + 3);
}

TEST_F(TalkFromSoundTest, AFailedReadGivesNoChunksAndTheTalkEndsAtOnce) {
    const std::string folder = SoundAnimation::getPathForUncompressedSound(std::nullopt);
    platform::FileSystem::createDirectories(folder);
    writeSound("good", ts::tone(300, 0.3, kRate, 20000), kRate);
    std::string good;
    {
        std::ifstream in(SoundAnimation::getPathForUncompressedSound("good"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(folder + "/text.wav") << "just some words\n";
    std::ofstream(folder + "/cut.wav", std::ios::binary) << good.substr(0, 30);
    std::ofstream(folder + "/empty.wav").close();

    for (const char* name : {"missing", "text", "cut", "empty"}) {
        SCOPED_TRACE(name);
        Samples read{1, 2, 3};
        EXPECT_EQ(
            TalkAnimationFromFile::readAudioFromFile(SoundAnimation::getPathForUncompressedSound(name), read),
            -1);
        EXPECT_TRUE(read.empty());

        auto talk = fileTalk(name);
        const int stale[] = {20000, 20000};
        talk->setAudioChunks(stale, 2, 0); // an earlier take's levels are not shown for this sound
        view->shown.clear();
        const int finishedBefore = player->finished;
        talk->play(view);
        EXPECT_TRUE(talk->audioChunks().empty());
        runFor(0.5);
        EXPECT_TRUE(view->shown.empty());
        EXPECT_EQ(player->finished, finishedBefore + 1);
    }

    // No sound at all, and a read's failure answer handed on.
    auto silent = TalkAnimationFromFile::initWithImagesType(1, "talk", SoundList{});
    silent->calcAudioChunks();
    EXPECT_TRUE(silent->audioChunks().empty());
    const Samples some(kChunk, 9000);
    silent->calcAudioChunksFromBuffer(some.data(), -1);
    EXPECT_TRUE(silent->audioChunks().empty());
    // Less than one chunk read: only the closing chunks.
    silent->calcAudioChunksFromBuffer(some.data(), kChunk - 1);
    EXPECT_EQ(silent->audioChunks(), repeated(0, 3));
}

TEST_F(TalkFromSoundTest, BufferTalkHandsItsSourceToThePlayerAndReadsItsSamples) {
    const Samples sound = ts::tone(300, 0.3, kRate, 20000);
    auto buffer = AQPlayerBuffer::create(sound.data(), static_cast<int>(sound.size()));
    auto talk = TalkAnimationFromBuffer::initWithImagesType(1, "talk", buffer);
    talk->setDelegate(player);
    EXPECT_EQ(talk->playerBuffer(), buffer);
    talk->play(view);
    EXPECT_EQ(talk->audioChunks(), join({repeated(19 * 1024, 3), repeated(0, 3)}));
    ASSERT_EQ(player->sources.size(), 1u);
    EXPECT_EQ(player->sources[0], buffer);
    EXPECT_TRUE(player->sounds.empty());
    runFor(1.0);
    EXPECT_EQ(view->shown, join({repeated(11, 3), repeated(0, 3)}));
    EXPECT_EQ(player->finished, 1);

    // A cancelled conversion leaves the buffer unready: the chunks stay as they were.
    const int earlier[] = {5000};
    talk->setAudioChunks(earlier, 1, 0);
    buffer->cancelProcessing();
    talk->calcAudioChunks();
    EXPECT_EQ(talk->audioChunks(), std::vector<int>{5000});

    // Without a buffer nothing is played and nothing breaks.
    auto empty = TalkAnimationFromBuffer::init();
    empty->setDelegate(player);
    empty->play(view);
    runFor(0.5);
    EXPECT_EQ(player->sources.size(), 1u);
}

TEST_F(TalkFromSoundTest, BufferTalkWaitsForItsSoundOnlyWhenTheOwnerPlaysSources) {
    const Samples sound = ts::tone(300, 0.3, kRate, 20000);
    for (bool playsSources : {true, false}) {
        SCOPED_TRACE(playsSources);
        auto listener = std::make_shared<SourceOwner>(playsSources);
        auto talk = TalkAnimationFromBuffer::initWithImagesType(
            1, "talk", AQPlayerBuffer::create(sound.data(), static_cast<int>(sound.size())));
        talk->setDelegate(listener);
        talk->setWaitForSoundSync(true);
        talk->play(view);
        EXPECT_EQ(talk->waitingForSoundSync(), playsSources);
        EXPECT_EQ(talk->waitForSoundSync(), !playsSources);
        talk->setAnimationPaused(true);
        runFor(0.1);
    }
}

TEST_F(TalkFromSoundTest, ChatScriptTalkShowsFramesByItsOwnMapping) {
    const Samples sound = ts::tone(300, 0.2, kRate, 20000); // two chunks at 19,456
    for (const auto& [mode, frame] : {std::pair{0, 5}, std::pair{3, 4}}) {
        SCOPED_TRACE(mode);
        auto talk = TalkAnimationFromBufferChatScript::initWithImagesType(
            1, "talk", AQPlayerBuffer::create(sound.data(), static_cast<int>(sound.size())));
        talk->setMaxTalkFrameMode(mode);
        talk->setDelegate(player);
        view->shown.clear();
        talk->play(view);
        runFor(1.0);
        EXPECT_EQ(view->shown, (std::vector<int>{frame, frame, 0, 0, 0}));
    }
}

// Index initialisers and frame-list editing, with the indices that do not exist.

#include "AnimationTestSupport.h"

#include "scene/animation/MemImageCache.h"
#include "platform/core/Log.h"

using namespace animation_test;

namespace {

// Each test starts with five jpg frames, indices 0 to 4, in the folder "wave", and with a log sink
// that collects every message text in logged. The tests use logged as a yes-or-no sign that an
// edit complained.
class FrameListEditingTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        folder_ = makeFrames("wave", 5, "jpg");
        // The sink writes into this fixture's logged vector, so it must be gone before the fixture
        // is destroyed. TearDown removes it with the id kept here.
        sink_ = platform::Log::addSink([this](platform::LogLevel, const std::string& text) { logged.push_back(text); });
    }
    void TearDown() override {
        platform::Log::removeSink(sink_);
        AnimationTest::TearDown();
    }

    // Turns the image paths back into frame numbers, so that order and repeats can be compared as
    // plain integers. A path from elsewhere works too: "/x/extra/0009.jpg" reads as 9.
    std::vector<int> indicesOf(const SoundAnimation& a) const {
        std::vector<int> indices;
        for (const auto& path : a.images())
            indices.push_back(frameIndexOfPath(path));
        return indices;
    }
    std::shared_ptr<SoundAnimation> wave() { return SoundAnimation::initWithFolder("wave", std::nullopt); }

    std::string folder_;
    platform::Log::SinkId sink_ = 0;
    std::vector<std::string> logged;
};

} // namespace

// An index without a frame is dropped and logged, while the rest keep their order and repeats. The
// 1-based {0, 6, 2} becomes -1, 5 and 1, and of these just 1 lies within 0 to 4. Ranges include
// both ends, so 1 to 3 gives three frames.
TEST_F(FrameListEditingTest, IndexInitialisersSkipFramesTheFolderLacks) {
    struct Case {
        const char* name;
        // The animation is built inside the loop, not while the table is set up, so that the
        // messages of its making come after logged is cleared and count for the right case.
        std::function<std::shared_ptr<SoundAnimation>()> make;
        std::vector<int> frames;
        bool logs;
    } cases[] = {
        {"0-based", [] { return SoundAnimation::initWithFolderAndFrameIndexArray("wave", {4, 0, 0, 2}, std::nullopt); },
         {4, 0, 0, 2}, false},
        {"0-based past the end", [] { return SoundAnimation::initWithFolderAndFrameIndexArray("wave", {1, 5, -1, 3}, std::nullopt); },
         {1, 3}, true},
        {"1-based", [] { return SoundAnimation::initWithFolderAnd1BasedFrameIndexArray("wave", {1, 5}, std::nullopt); },
         {0, 4}, false},
        {"1-based 0 and 6", [] { return SoundAnimation::initWithFolderAnd1BasedFrameIndexArray("wave", {0, 6, 2}, std::nullopt); },
         {1}, true},
        {"range", [] { return SoundAnimation::initWithFolder("wave", 1, 3, std::nullopt); }, {1, 2, 3}, false},
        {"range past the count", [] { return SoundAnimation::initWithFolder("wave", 3, 9, std::nullopt); }, {3, 4}, true},
        {"range of a missing folder", [] { return SoundAnimation::initWithFolder("missing", 0, 2, std::nullopt); }, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        // The result is dereferenced without a check: even the missing folder must give an object,
        // with an empty list.
        EXPECT_EQ(indicesOf(*c.make()), c.frames);
        EXPECT_EQ(!logged.empty(), c.logs);
    }
}

// Runs each edit on a new five-frame list and checks both the resulting order and whether
// something was logged. An insert position past the own count, such as 7 with five frames, changes
// nothing and logs. A source range that runs past the other's end is cut short silently.
TEST_F(FrameListEditingTest, EditingOperations) {
    // The test writes no file here, because the edits work on paths alone. Number 9 can't be
    // mistaken for one of the own frames 0 to 4.
    const std::string extra = "/x/extra/0009.jpg";
    auto other = wave();
    // Positions 0, 1 and 2 of this list carry the numbers 7, 8 and 9, which shows whether an edit
    // picks by position. Range 1 to 9 therefore gives 8 and 9.
    other->setImages({folder_ + "/0007.jpg", folder_ + "/0008.jpg", folder_ + "/0009.jpg"});
    struct Case {
        const char* name;
        // The count is the number of copies added, not the final number: extending frame 2 by 2
        // leaves three of it. The edit called "AtEndWithAnimationFrame" inserts before the last
        // frame, hence 3, 7, 7, 4.
        std::function<void(SoundAnimation&)> edit;
        std::vector<int> frames;
        bool logs;
    } cases[] = {
        {"frame at end", [&](auto& a) { a.extendAnimationAtEndWithFrame(extra, 2); }, {0, 1, 2, 3, 4, 9, 9}, false},
        {"frame at end, no count", [&](auto& a) { a.extendAnimationAtEndWithFrame(extra, -1); }, {0, 1, 2, 3, 4}, false},
        {"frame at beginning", [&](auto& a) { a.extendAnimationAtBeginningWithFrame(extra, 1); }, {9, 0, 1, 2, 3, 4}, false},
        {"extend frame 2", [](auto& a) { a.extendFrameAtIndex(2, 2); }, {0, 1, 2, 2, 2, 3, 4}, false},
        {"extend frame 5", [](auto& a) { a.extendFrameAtIndex(5, 2); }, {0, 1, 2, 3, 4}, true},
        {"other's range at 1", [&](auto& a) { a.extendAnimationAtFrame(1, *other, 1, 9); }, {0, 8, 9, 1, 2, 3, 4}, false},
        {"other's range from past its end", [&](auto& a) { a.extendAnimationAtFrame(1, *other, 3, 9); }, {0, 1, 2, 3, 4}, false},
        {"other's range at the count appends", [&](auto& a) { a.extendAnimationAtEndWithAnimation(*other, 0, 2); },
         {0, 1, 2, 3, 4, 7, 8}, false},
        {"other's range at the beginning", [&](auto& a) { a.extendAnimationAtBeginningWithAnimation(*other, 0, 1); },
         {7, 0, 1, 2, 3, 4}, false},
        {"other's range past the own count", [&](auto& a) { a.extendAnimationAtFrame(7, *other, 0, 1); },
         {0, 1, 2, 3, 4}, true},
        {"other's frame twice at 2", [&](auto& a) { a.extendAnimationAtFrameWithAnimationFrame(2, *other, 2, 2); },
         {0, 1, 9, 9, 2, 3, 4}, false},
        {"other's missing frame", [&](auto& a) { a.extendAnimationAtFrameWithAnimationFrame(2, *other, 3, 2); },
         {0, 1, 2, 3, 4}, true},
        {"other's frame before the last", [&](auto& a) { a.extendAnimationAtEndWithAnimationFrame(*other, 0, 2); },
         {0, 1, 2, 3, 7, 7, 4}, false},
        {"whole other first", [&](auto& a) { a.extendAnimationAtBeginningWithAnimation(*other); },
         {7, 8, 9, 0, 1, 2, 3, 4}, false},
        {"whole other last", [&](auto& a) { a.extendAnimationAtEndWithAnimation(*other); }, {0, 1, 2, 3, 4, 7, 8, 9}, false},
        {"other reversed", [&](auto& a) { a.extendAnimationAtEndWithReverseAnimation(*other); },
         {0, 1, 2, 3, 4, 9, 8, 7}, false},
        {"last two frames twice", [](auto& a) { a.extendAnimationAtEndWithLastFrames(2, 2); },
         {0, 1, 2, 3, 4, 3, 4, 3, 4}, false},
        {"more last frames than there are", [](auto& a) { a.extendAnimationAtEndWithLastFrames(9, 1); },
         {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        // The edited list is new for each case, but other is shared by them all. An edit that
        // changed its source would break the cases after it.
        auto a = wave();
        c.edit(*a);
        EXPECT_EQ(indicesOf(*a), c.frames);
        EXPECT_EQ(!logged.empty(), c.logs);
    }
}

TEST_F(FrameListEditingTest, DeletingAndTheEmptyList) {
    auto a = wave();
    // Deletes from index 3 through the end and hands back the removed paths in their old order,
    // here those of frames 3 and 4.
    const auto removed = a->deleteAnimationFramesFrom(3);
    EXPECT_EQ(indicesOf(*a), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(frameIndexOfPath(removed[1]), 4);

    // Three frames are left, so 7 is past the end: the answer is empty and the list stays as it
    // was.
    EXPECT_TRUE(a->deleteAnimationFramesFrom(7).empty());
    EXPECT_EQ(a->imageCount(), 3);
    EXPECT_FALSE(logged.empty());

    logged.clear();
    auto empty = SoundAnimation::initWithFolder("missing", std::nullopt);
    empty->extendAnimationAtEndWithAnimationFrame(*a, 0, 2); // no last frame to insert before
    EXPECT_TRUE(empty->images().empty());
    EXPECT_FALSE(logged.empty());
    a->resetFrameNumber();
    EXPECT_EQ(a->currentFrame(), 0);
}

TEST_F(FrameListEditingTest, CachedFramesLoadAheadAndTheCurrentFrameReachesTheRecorder) {
    auto a = wave();
    a->setIsCachedAnimation(true);
    // Fills the cache without playing. The count below is that of the shared cache, so it is 5
    // just as long as no other animation's frames are in there.
    a->loadAllImagesIntoCacheNow();
    EXPECT_EQ(SoundAnimation::sharedFrameCache()->count(), 5u);
    AnimRecording::sharedRecording()->startRecording();
    a->setCurrentFrame(2);
    // Records index 2 although the animation was never played: the current frame is enough.
    a->addCurrentFrameToRecording();
    EXPECT_EQ(recordedIndices(), std::vector<int>{2});
}

// A page helper held to its word: each answer must answer a request the program sent and that is
// still open, with the kind that answers it; a layout older than the newest asked for is read past
// (never decoded); a helper that says anything else is ended. And each message reads back as it
// was written, or not at all when a field is outside its bounds.

#include "platform/ui/web/PageAnswerBook.h"
#include "platform/ui/web/PageProtocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::PageAnswerBook;
using platform::PageFrame;
using platform::PageMessageKind;
using Verdict = PageAnswerBook::Verdict;
using Kind = PageMessageKind;

struct Step {
    Kind kind;
    std::uint64_t serial;
    Verdict verdict;
};

struct Story {
    const char* name;
    std::vector<std::pair<Kind, std::uint64_t>> asked;
    std::vector<Step> said;
};

TEST(PageAnswerBookTest, AnswersMustAnswerWhatWasAskedOnce) {
    const Story stories[] = {
        {"each request answered by its own kind",
         {{Kind::layout, 1}, {Kind::paint, 2}, {Kind::picture, 3}},
         {{Kind::laidOut, 1, Verdict::read}, {Kind::sharedTile, 2, Verdict::read}, {Kind::tile, 2, Verdict::read},
          {Kind::tilesDone, 2, Verdict::read}, {Kind::pictureSet, 3, Verdict::read}}},
        {"an older layout is read past once a newer one was asked",
         {{Kind::layout, 1}, {Kind::layout, 2}},
         {{Kind::laidOut, 1, Verdict::skip}, {Kind::laidOut, 2, Verdict::read}}},
        {"an answer nobody asked for", {{Kind::layout, 1}}, {{Kind::laidOut, 7, Verdict::broken}}},
        {"the same request answered twice",
         {{Kind::layout, 1}},
         {{Kind::laidOut, 1, Verdict::read}, {Kind::laidOut, 1, Verdict::broken}}},
        {"an answer of another kind", {{Kind::paint, 1}}, {{Kind::laidOut, 1, Verdict::broken}}},
        {"a tile after its paint ended",
         {{Kind::paint, 1}},
         {{Kind::tilesDone, 1, Verdict::read}, {Kind::tile, 1, Verdict::broken}}},
        {"a request's kind as an answer", {{Kind::layout, 1}}, {{Kind::layout, 1, Verdict::broken}}},
        {"a second greeting", {}, {{Kind::hello, 0, Verdict::broken}}},
        {"a kind nobody sends", {{Kind::layout, 1}}, {{static_cast<Kind>(999), 1, Verdict::broken}}},
        {"requests that are not answered have no answer", {{Kind::open, 1}, {Kind::styleSheet, 2}},
         {{Kind::laidOut, 1, Verdict::broken}}},
    };
    for (const Story& story : stories) {
        SCOPED_TRACE(story.name);
        PageAnswerBook book;
        for (const auto& [kind, serial] : story.asked)
            book.asked(kind, serial, 0);
        for (const Step& step : story.said)
            EXPECT_EQ(book.admit(PageFrame{step.kind, step.serial, 8}), step.verdict)
                << "kind " << static_cast<int>(step.kind) << " serial " << step.serial;
    }
}

TEST(PageAnswerBookTest, APaintsTilesAndTheLogAreBounded) {
    PageAnswerBook book;
    book.asked(Kind::paint, 1, 0);
    for (std::size_t i = 0; i < platform::PageBounds::kMaxTilesAPaint; ++i)
        ASSERT_EQ(book.admit(PageFrame{Kind::tile, 1, 8}), Verdict::read) << i;
    EXPECT_EQ(book.admit(PageFrame{Kind::sharedTile, 1, 8}), Verdict::broken);
    PageAnswerBook logs;
    for (std::size_t i = 0; i < PageAnswerBook::kMaxLogLines; ++i)
        ASSERT_EQ(logs.admit(PageFrame{Kind::log, 0, 8}), Verdict::read) << i;
    EXPECT_EQ(logs.admit(PageFrame{Kind::log, 0, 8}), Verdict::broken);
}

TEST(PageAnswerBookTest, TheOldestOpenRequestIsTimedUntilItIsAnswered) {
    PageAnswerBook book;
    EXPECT_FALSE(book.oldestOpen());
    book.asked(Kind::layout, 1, 10);
    book.asked(Kind::picture, 2, 11);
    book.asked(Kind::open, 3, 5); // not answered, not timed
    EXPECT_EQ(book.oldestOpen(), 10);
    book.admit(PageFrame{Kind::laidOut, 1, 8});
    EXPECT_EQ(book.oldestOpen(), 11);
    book.admit(PageFrame{Kind::pictureSet, 2, 8});
    EXPECT_FALSE(book.oldestOpen());
}

// A layout's answer written by its field list and read back by the same list, then the same
// answer with one field broken at a time.
TEST(PageMessageFieldsTest, AMessageReadsBackAsWrittenAndNotAtAllOutsideItsBounds) {
    platform::PageLayout layout;
    layout.version = 3;
    layout.size = {320, 2000};
    layout.title = "Page";
    layout.canvasColor = 0xFF336699;
    layout.imageUrls = {"http://a/1.png", "http://a/2.png"};
    layout.links = {{platform::Rect::make(1, 2, 3, 4), "http://a/next"}};
    layout.anchors = {{"top", 0}};
    layout.videos = {{"http://a/v.mp4", platform::Rect::make(0, 10, 320, 180)}};
    const std::string written = platform::encodePage(layout).payload;
    const auto read = platform::decodePage<platform::PageLayout>(written);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(platform::encodePage(*read).payload, written);
    EXPECT_EQ(read->linkAt({2, 3}), "http://a/next");
    EXPECT_EQ(read->canvasColor, layout.canvasColor);

    // Where each field starts: superseded flag 0, version 1, width 9, height 17.
    struct Broken {
        const char* name;
        std::size_t at;
        std::string bytes;
    };
    auto number = [](double value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); };
    const Broken broken[] = {
        {"a flag of 2", 0, std::string(1, '\2')},
        {"a width that is not a number", 9, number(std::nan(""))},
        {"a negative height", 17, number(-1)},
        {"an infinite height", 17, number(std::numeric_limits<double>::infinity())},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        std::string bad = written;
        bad.replace(b.at, b.bytes.size(), b.bytes);
        EXPECT_FALSE(platform::decodePage<platform::PageLayout>(bad));
    }
    EXPECT_FALSE(platform::decodePage<platform::PageLayout>(written + "x")) << "bytes left over";
    EXPECT_FALSE(platform::decodePage<platform::PageLayout>(written.substr(0, written.size() - 1))) << "cut short";
    // No colour after "no colour".
    platform::PageLayout plain;
    std::string noColour = platform::encodePage(plain).payload;
    const std::size_t colourAt = 1 + 8 + 8 + 8 + 8 + 3; // after the title's length and the three flags
    ASSERT_EQ(noColour[colourAt], '\0');
    noColour[colourAt + 1] = '\1';
    EXPECT_FALSE(platform::decodePage<platform::PageLayout>(noColour));
    // A paint at a scale past what a screen has.
    EXPECT_FALSE(platform::decodePage<platform::PagePaint>(platform::encodePage(platform::PagePaint{9, {}}).payload));
    EXPECT_TRUE(platform::decodePage<platform::PagePaint>(platform::encodePage(platform::PagePaint{2, {}}).payload));
}

} // namespace

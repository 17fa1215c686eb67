// The daily wheel through the program as a new user meets it: a first run against the maker
// server's fake answers the first-start prompts and fetches a grid with twelve-entry prize lists;
// the second run on the same home opens the wheel at start, and a script taps its ring and takes
// screenshots of the wheel at rest, spinning and showing its popup.

#include "MainRoadSupport.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/servers/MakerServer.h"

#include <fstream>
#include <set>

namespace mainroad {
namespace {

using platform::testing::MakerServer;

bool isCard(Rgb c) { return std::abs(c.r - 0xff) + std::abs(c.g - 0xf1) + std::abs(c.b - 0xc1) < 30; }

// The toothpaste count kept in a status archive.
int toothpasteIn(const std::string& archive) {
    const auto root = platform::PropertyList::readFile(archive);
    if (!root)
        return -1;
    const auto* objects = (*root)["$objects"].array();
    if (!objects)
        return -1;
    for (const auto& object : *objects)
        if (const auto* count = object.dictionary() ? object.dictionary()->find("ToothpasteCount") : nullptr)
            return static_cast<int>(count->asInt());
    return -1;
}

std::string gridWithWheelLists() {
    std::ifstream in(MakerServer::defaultFixtures() + "/grid-iphone.json");
    std::stringstream text;
    text << in.rdbuf();
    auto grid = platform::Json::parse(text.str());
    EXPECT_TRUE(grid);
    platform::Value doc = grid.value_or(platform::Value(platform::Dictionary{}));
    platform::Array normal, push;
    for (const char* entry : {"1", "2", "3", "5", "4", "10", "1", "2", "3", "5", "4", "6"})
        normal.emplace_back(entry);
    for (const char* entry : {"5", "10", "20", "5", "50", "10", "5", "10", "20", "5", "50", "10"})
        push.emplace_back(entry);
    doc["wheelToothpasteNormal"] = platform::Value(normal);
    doc["wheelToothpastePush"] = platform::Value(push);
    return platform::Json::serialize(doc);
}

TEST(WheelMainRoadTest, TheSecondLaunchOpensTheWheelAndATapOnItsRingWinsToothpaste) {
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    MakerServer fake(MakerServer::defaultFixtures());
    fake.setGridDocument(gridWithWheelLists());
    ASSERT_TRUE(fake.start());
    const std::string program = quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) +
                                " --home " + quoted(home) + " --server " + fake.base();

    // First start: the prompts answered, the grid fetched; no wheel before the lists are known.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("first.txt"),
                                                          "0.5 tap-title OK\n1.0 tap-title NO\n"));
    const auto first = runCommand(program + " --script " + quoted(scratch.file("first.txt")) + " --seconds 10");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_FALSE(fake.requests(MakerServer::kGridPhoneRoute).empty());
    EXPECT_EQ(platform::testing::loggedEventCount(home, "WheelOfFortune"), 0);
    const std::string archive = home + "/Documents/characterStatus.plist";
    const int before = toothpasteIn(archive);
    ASSERT_GE(before, 0);

    // Second start: the wheel is up; a tap on the ring 100 points above its centre.
    std::string script = "1.5 screenshot " + scratch.file("rest.png") + "\n2.0 tap 160 184\n4.0 screenshot " +
                         scratch.file("spin.png") + "\n";
    for (int t = 6; t <= 32; ++t)
        script += platform::format("%d.0 screenshot ", t) + scratch.file(platform::format("after%02d.png", t)) + "\n";
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("second.txt"), script));
    const auto second = runCommand(program + " --script " + quoted(scratch.file("second.txt")) +
                                   " --seconds 45 --screenshot " + quoted(scratch.file("end.png")));
    ASSERT_EQ(second.status, 0) << second.output;

    auto rest = platform::Image::fromFile(scratch.file("rest.png"));
    auto spin = platform::Image::fromFile(scratch.file("spin.png"));
    ASSERT_TRUE(rest && spin);
    EXPECT_TRUE(isRed(rgbAt(*rest, 160, 284 - 46))) << "the pointer above the hub";
    EXPECT_FALSE(isRed(rgbAt(*rest, 30, 70))) << "no record button: the scene is not up";
    EXPECT_TRUE(isRed(rgbAt(*spin, 160, 284 - 46)));
    int popups = 0;
    for (int t = 6; t <= 32; ++t)
        if (auto shot = platform::Image::fromFile(scratch.file(platform::format("after%02d.png", t))))
            popups += isCard(rgbAt(*shot, 170, 284 - 60)) ? 1 : 0;
    EXPECT_GE(popups, 2) << "the winning popup shows until the screen closes";

    // One event with the entry won; the archive holds the new count; the scene is back.
    std::vector<std::string> won;
    for (const auto& event : platform::testing::loggedEvents(home))
        if (event.name == "WheelOfFortune")
            if (const auto* value = event.args.find("dailyReward"))
                won.push_back(value->asString());
    ASSERT_EQ(won.size(), 1u);
    const std::set<std::string> entries{"1", "2", "3", "4", "5", "6", "10"};
    EXPECT_TRUE(entries.contains(won[0])) << won[0];
    EXPECT_EQ(toothpasteIn(archive), before + std::stoi(won[0]));
    auto end = platform::Image::fromFile(scratch.file("end.png"));
    ASSERT_TRUE(end);
    EXPECT_TRUE(isRed(rgbAt(*end, 30, 70))) << "the scene's record button is back";
}

} // namespace
} // namespace mainroad

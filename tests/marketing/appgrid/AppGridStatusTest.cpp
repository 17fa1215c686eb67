// The app's grid and the character status: fresh wheel orders and picture saved with the status,
// cached documents leaving them, and the first-install reward at the end of a first load.

#include "../../shell/delegate/DelegateFixture.h"

#include "marketing/RiduZoviRido.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

class AppGridStatusTest : public DelegateFixture {
protected:
    // The text must be a JSON object, since both the parse result and its dictionary are
    // dereferenced unchecked.
    static platform::Dictionary doc(const std::string& json) { return *platform::Json::parse(json)->dictionary(); }
    // Ends a load cycle with this document as the unzipped answer.
    void loaded(const std::string& json) {
        const std::string path = documents("answer.json");
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, json));
        // Successful and failed loads share one counter, so each answer in a test carries a
        // request id of its own, starting at 1.
        RiduZoviRido::sharedRiduZoviRido()->gridLoadDone(std::nullopt, path, true, ++requestId_);
    }
    void failed() { RiduZoviRido::sharedRiduZoviRido()->gridLoadDone("offline", std::nullopt, false, ++requestId_); }
    // Reads the status back from storage. Comparing it with the live object from launch() shows
    // whether a change was only made in memory or also saved.
    static std::shared_ptr<TuftinCharacterStatus> saved() { return TuftinCharacterStatus::loadStatus(); }

    int requestId_ = 0;
};

TEST_F(AppGridStatusTest, FreshWheelOrdersAndPictureAreSavedASecondLaterCachedOnesNever) {
    auto status = launch();
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    grid->updateAppsGridWithJSONDict(
        doc(R"({"wheelToothpasteNormal": ["1", "2"], "wheelToothpastePush": ["5"], "tissueBackgroundUrl": "http://p/t.png"})"),
        false);
    EXPECT_EQ(status->wheelOrderNormal(), (Strings{"1", "2"}));
    EXPECT_EQ(status->toiletPaperUrl(), "http://p/t.png");
    // The two steps add up to exactly one second: at 0.999 the stored status must still be the old
    // one, and the last 0.001 brings the save.
    runFor(0.999);
    EXPECT_NE(saved()->wheelOrderNormal(), (Strings{"1", "2"})) << "not saved yet";
    runFor(0.001);
    EXPECT_EQ(saved()->wheelOrderNormal(), (Strings{"1", "2"}));

    // The true marks the document as cached. Waiting two seconds goes past the save delay, so a
    // late change would show as well.
    grid->updateAppsGridWithJSONDict(doc(R"({"wheelToothpasteNormal": ["9"]})"), true);
    runFor(2);
    EXPECT_EQ(status->wheelOrderNormal(), (Strings{"1", "2"})) << "a cached document leaves them";
    EXPECT_EQ(status->toiletPaperUrl(), "http://p/t.png");

    grid->updateAppsGridWithJSONDict(doc(R"({"iosImageShare": ["mail"]})"), false);
    EXPECT_EQ(status->toiletPaperUrl(), std::nullopt) << "a fresh document without the picture clears it";
    EXPECT_EQ(status->wheelOrderNormal(), std::nullopt);
}

TEST_F(AppGridStatusTest, AFreshDocumentThatDoesNotParseKeepsTheWheelAndThePicture) {
    auto status = launch();
    loaded(R"({"wheelToothpasteNormal": ["1"], "tissueBackgroundUrl": "http://p/t.png"})");
    // Text that does not parse is not treated as a fresh document without the keys, which would
    // have cleared both values.
    loaded("not a grid {");
    EXPECT_EQ(status->wheelOrderNormal(), Strings{"1"});
    EXPECT_EQ(status->toiletPaperUrl(), "http://p/t.png");
}

// A first-install document whose pack list gives the first-install pack five toothpastes.
constexpr char kFirstInstallDocument[] =
    R"({"firstInstall": "true", "iapuPacks": [{"id": "firstInstallPack", "items": [{"name": "toothpaste", "amount": "5"}]}]})";

TEST_F(AppGridStatusTest, FirstInstallPackIsCreditedOnceOnAFirstLoad) {
    auto status = launch();
    const int before = status->toothpasteCount();
    loaded(kFirstInstallDocument);
    // The amount is the text "5" in the document and is credited as the number five.
    EXPECT_EQ(status->toothpasteCount(), before + 5);
    EXPECT_TRUE(saved()->didGiveInitialReward()) << "saved at once";
    EXPECT_FALSE(RiduZoviRido::sharedRiduZoviRido()->firstInstall()) << "cleared after each success";
    // The first load left its document behind, so the same answer is no longer a first load and
    // credits nothing, although it says firstInstall again.
    loaded(kFirstInstallDocument);
    EXPECT_EQ(status->toothpasteCount(), before + 5) << "a cached document existed: no first load";
}

TEST_F(AppGridStatusTest, FailedFirstLoadMarksTheInitialRewardAndALaterSuccessFollowsTheGrid) {
    auto status = launch();
    const int before = status->toothpasteCount();
    failed();
    EXPECT_TRUE(status->didGiveInitialReward());
    // The mark set by the failure lives only in the live object; the stored status does not have
    // it yet.
    EXPECT_FALSE(saved()->didGiveInitialReward()) << "marked without a save";
    loaded(R"({"promoText": "no first install"})");
    EXPECT_EQ(status->toothpasteCount(), before) << "nothing more";

    // Without the stored document the next load counts as a first load again. The reward mark is
    // already set by then, yet the five toothpastes are credited, so the mark alone does not hold
    // the pack back.
    platform::FileSystem::removeItem(QZAppsGrid::dataFilePath()); // a version change
    loaded(kFirstInstallDocument);
    EXPECT_EQ(status->toothpasteCount(), before + 5) << "the grid says first install on a first load";
}

} // namespace

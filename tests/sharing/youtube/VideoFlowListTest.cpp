// The video flow list: the grid's order or the default one, the fallbacks, what each flow is given
// at creation, and the texts looked up through the "video" and "default" sets.

#include "sharing/SharingGlobals.h"
#include "sharing/flows/mail/QZMailVideoSharingFlow.h"
#include "sharing/flows/QZVideoSharingFlowsFactory.h"
#include "sharing/flows/QZYouTubeVideoSharingFlow.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"

#include "platform/core/ClassRegistry.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/Services.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/social/AccountStore.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Ids = std::vector<std::string>;
using platform::Array;
using platform::Dictionary;
using platform::Value;

// Each test gets a temporary home, a simulated mail composer and a device with both social
// accounts. A test then writes a grid document with writeGrid(), builds the flows with list() and
// looks at their ids and texts. Tests change mail and accounts through mail_ and device() before
// they call list(), because availability decides which flows are created.
class VideoFlowListTest : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The home is optional so that it can be made after the base class's SetUp and removed
        // before its TearDown, inside the fixture's own order.
        home_.emplace();
        mail_ = std::make_shared<platform::MailComposerSimulator>();
        platform::Services::install<platform::MailComposerBackend>(mail_);
        mail_->setCanSendMail(true);
        device(true, true);
    }
    void TearDown() override {
        // Work still queued runs first, while the services, the profile and the home it may use
        // are in place.
        runUntilIdle();
        // Schemes, marketing state, sharing globals, services and the device profile are shared by
        // the process, so each is put back for the next test.
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        resetMarketingStateForTesting();
        SharingGlobals::resetForTesting();
        platform::Services::reset();
        platform::DeviceProfile::resetCurrent();
        home_.reset();
        UiTest::TearDown();
    }
    // The device's social framework with a Facebook and a Twitter account, or neither.
    static void device(bool facebookAccount, bool twitterAccount) {
        auto profile = platform::DeviceProfile::current();
        profile.setOffers(platform::DeviceProfile::kSocialFramework, true);
        platform::DeviceProfile::setCurrent(profile);
        auto store = platform::AccountStore::shared();
        store->removeAllAccounts();
        if (facebookAccount)
            store->addAccount({platform::SocialAccountType::facebook, "kit", "fb-token", ""});
        if (twitterAccount)
            store->addAccount({platform::SocialAccountType::twitter, "kit", "tk", "ts"});
    }
    // The grid document with the list (when given) and the promotional text sets.
    static void writeGrid(std::optional<Array> order, const std::map<std::string, Dictionary>& texts = {}) {
        // The marketing state is reset first, so that a document read earlier in the same test
        // does not stand in for the new one.
        resetMarketingStateForTesting();
        Dictionary document;
        if (order)
            document.set("iosVideoShare", Value(*order));
        if (!texts.empty()) {
            Array sets;
            for (const auto& [name, entries] : texts) {
                Array list;
                for (const auto& [id, text] : entries)
                    list.push_back(Value(Dictionary{{"id", id}, {"text", text}}));
                sets.push_back(Value(Dictionary{{"name", name}, {"list", Value(std::move(list))}}));
            }
            document.set("sharingPromoText", Value(std::move(sets)));
        }
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(),
                                                              platform::Json::serialize(Value(document))));
    }
    // Builds new flow objects from the document last written. The file name and the keywords are
    // fixed here because the tests look for them again in the mail and YouTube flows.
    static std::vector<std::shared_ptr<QZSharingFlow>> list() {
        return QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName(
            "Mirrow.mp4", "kitten,cartoon", QZFacebookSsoManager::create());
    }
    static Ids idsOf(const std::vector<std::shared_ptr<QZSharingFlow>>& flows) {
        Ids ids;
        for (const auto& flow : flows)
            ids.push_back(flow->id());
        return ids;
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<platform::MailComposerSimulator> mail_;
};

TEST_F(VideoFlowListTest, WithoutAListTheFiveDefaultsComeInOrderLessTheUnavailable) {
    struct Case {
        const char* name;
        std::optional<Array> order;
        bool mail, facebookAccount, twitterAccount;
        Ids expected;
    };
    // An empty list counts as no list and gives the defaults. A list with entries replaces the
    // defaults completely: in the last case SW, TEST and the unknown XX drop out, the remaining
    // ids keep the grid's order, and MAIL, FB and TW are not added.
    const Case cases[] = {
        {"no list", std::nullopt, true, true, true, {"PHOTOS", "MAIL", "FB", "TW", "YT"}},
        {"an empty list", Array{}, true, true, true, {"PHOTOS", "MAIL", "FB", "TW", "YT"}},
        {"no mail, no Facebook account nor app", std::nullopt, false, false, true, {"PHOTOS", "TW", "YT"}},
        {"SW and TEST skipped, repeats kept", Array{"SW", "YT", "TEST", "PHOTOS", "YT", "XX"}, true, true, true,
         {"YT", "PHOTOS", "YT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeGrid(c.order);
        mail_->setCanSendMail(c.mail);
        // Set anew for each case, since the third one takes the Facebook account away and the
        // fourth needs it back.
        device(c.facebookAccount, c.twitterAccount);
        const auto flows = list();
        EXPECT_EQ(idsOf(flows), c.expected);
        // A flow with the right id could still be a placeholder, so the class is checked as well.
        for (const auto& flow : flows)
            EXPECT_NE(platform::ClassRegistry::nameOf(*flow), "QZPlaceholderSharingFlow") << flow->id();
    }
}

TEST_F(VideoFlowListTest, WithoutTextsMessagesAndTheSubjectAreNullAndTheTitleIsVideo) {
    writeGrid(std::nullopt);
    const auto flows = list();
    // Asserted because the flows are picked by position below: in the default order MAIL is at 1
    // and YT at 4.
    ASSERT_EQ(flows.size(), 5u);
    for (const auto& flow : flows) {
        SCOPED_TRACE(flow->id());
        EXPECT_FALSE(flow->message());
        EXPECT_EQ(flow->videoTitle(), "Video");
    }
    // The cast doubles as a check of the class: it gives null for any other kind of flow.
    auto mail = std::dynamic_pointer_cast<QZMailVideoSharingFlow>(flows[1]);
    ASSERT_TRUE(mail);
    EXPECT_FALSE(mail->mailSubject());
    EXPECT_EQ(mail->niceShareFileName(), "Mirrow.mp4");

    auto youTube = std::dynamic_pointer_cast<QZYouTubeVideoSharingFlow>(flows[4]);
    ASSERT_TRUE(youTube);
    EXPECT_TRUE(youTube->gaeReporter());
    EXPECT_EQ(youTube->keywords(), "kitten,cartoon");
    EXPECT_EQ(youTube->category(), "Entertainment");
    // The lookup itself has no built-in text: with no sets in the document it returns nothing.
    EXPECT_FALSE(QZVideoSharingFlowsFactory::findMessageForFlowId("YT"));
}

// A text is looked up in four steps: the id in the video set, "default" in the video set, the id
// in the default set, "default" in the default set. The first one found is used. The three
// documents below each stop at different steps.
TEST_F(VideoFlowListTest, TextsComeFromTheVideoSetThenTheDefaultSet) {
    writeGrid(Array{"MAIL", "YT", "PHOTOS", "YT"},
              {{"video", Dictionary{{"YT", "Watch my kitten"}, {"MAILSUBJECT", "A video"}, {"VIDEOTITLE", " \n\t"}}},
               {"default", Dictionary{{"PHOTOS", "from the default set"}, {"default", "anything"}}}});
    const auto flows = list();
    ASSERT_EQ(idsOf(flows), (Ids{"MAIL", "YT", "PHOTOS", "YT"}));
    // The video set has neither MAIL nor a default, and the default set has no MAIL, so the search
    // ends at that set's own "default" entry.
    EXPECT_EQ(flows[0]->message(), "anything");
    EXPECT_EQ(std::dynamic_pointer_cast<QZMailVideoSharingFlow>(flows[0])->mailSubject(), "A video");
    EXPECT_EQ(flows[1]->message(), "Watch my kitten");
    EXPECT_EQ(flows[2]->message(), "from the default set");
    EXPECT_NE(flows[1], flows[3]) << "a repeated id is a second flow";
    // The blank title gives the fixed "Video" and not "anything" from the default set.
    for (const auto& flow : flows)
        EXPECT_EQ(flow->videoTitle(), "Video") << "a title of white space only";

    // The video set's own default comes before the default set's text for the id.
    writeGrid(std::nullopt, {{"video", Dictionary{{"default", "video default"}, {"VIDEOTITLE", "My kitten"}}},
                             {"default", Dictionary{{"PHOTOS", "from the default set"}}}});
    EXPECT_EQ(QZVideoSharingFlowsFactory::findMessageForFlowId("PHOTOS"), "video default");
    // The mail subject goes through the same lookup as the messages, so without a MAILSUBJECT
    // entry it takes the video set's default text.
    EXPECT_EQ(QZVideoSharingFlowsFactory::findMessageForFlowId("MAILSUBJECT"), "video default");
    EXPECT_EQ(list().at(0)->videoTitle(), "My kitten");
    // Without a video set the search starts at the default set. It has TW, but neither FB nor a
    // default, so FB ends with no text.
    writeGrid(std::nullopt, {{"default", Dictionary{{"TW", "tweet"}}}});
    EXPECT_EQ(QZVideoSharingFlowsFactory::findMessageForFlowId("TW"), "tweet");
    EXPECT_FALSE(QZVideoSharingFlowsFactory::findMessageForFlowId("FB")) << "no default text either";
}

} // namespace

#pragma once

// The picture and link flows' fixture: the services fixture plus the mail composer simulator, the
// device's social frameworks and accounts, the social network's app, and a grid document written
// where the grid reads it on first use.

#include "ServicesFixture.h"

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"
#include "sharing/core/QZSharingFlow.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/social/AccountStore.h"

#include <gtest/gtest.h>

#include <initializer_list>

class FlowsTest : public ServicesTest {
protected:
    using Ids = std::vector<std::string>;

    void SetUp() override {
        ServicesTest::SetUp();
        mail = std::make_shared<platform::MailComposerSimulator>();
        platform::Services::install<platform::MailComposerBackend>(mail);
        setDevice({.social = false, .twitter = false, .facebookApp = false});
        writeGrid({});
    }
    void TearDown() override {
        runUntilIdle();
        resetMarketingStateForTesting();
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        platform::DeviceProfile::resetCurrent();
        ServicesTest::TearDown();
    }

    struct Device {
        bool social = true;      // the platform's sheets, with an account of each network
        bool twitter = true;     // the older tweet composer, with a Twitter account
        bool facebookApp = true; // the social network's app can be opened
    };
    static void setDevice(Device device) {
        auto profile = platform::DeviceProfile::current();
        profile.setOffers(platform::DeviceProfile::kSocialFramework, device.social);
        profile.setOffers(platform::DeviceProfile::kTwitterFramework, device.twitter);
        platform::DeviceProfile::setCurrent(profile);
        auto store = platform::AccountStore::shared();
        store->removeAllAccounts();
        using platform::SocialAccountType;
        if (device.social || device.twitter)
            for (auto type :
                 {SocialAccountType::facebook, SocialAccountType::twitter, SocialAccountType::sinaWeibo})
                store->addAccount({type, "kit", "tk", "ts"});
        std::set<std::string> schemes{"http", "https", "mailto"};
        if (device.facebookApp)
            schemes.insert("fb");
        platform::Application::shared().setInstalledSchemes(schemes);
    }
    // The grid the next first use reads.
    static void writeGrid(const platform::Dictionary& document) {
        resetMarketingStateForTesting();
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(
            QZAppsGrid::dataFilePath(), platform::Json::serialize(platform::Value(document))));
    }
    // "sharingPromoText" of sets {name, {{id, text}...}}.
    using Texts = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;
    static platform::Value promoTexts(const Texts& sets) {
        platform::Array array;
        for (const auto& [name, texts] : sets) {
            platform::Array list;
            for (const auto& [id, text] : texts)
                list.push_back(platform::Value(platform::Dictionary{{"id", id}, {"text", text}}));
            array.push_back(
                platform::Value(platform::Dictionary{{"name", name}, {"list", platform::Value(list)}}));
        }
        return platform::Value(array);
    }
    static Ids idsOf(const std::vector<std::shared_ptr<QZSharingFlow>>& flows) {
        Ids ids;
        for (const auto& flow : flows)
            ids.push_back(flow->id());
        return ids;
    }
    template <class Flow>
    static std::shared_ptr<Flow> find(const std::vector<std::shared_ptr<QZSharingFlow>>& flows) {
        for (const auto& flow : flows)
            if (auto found = std::dynamic_pointer_cast<Flow>(flow))
                return found;
        return nullptr;
    }
    // Every composer from now on is answered so.
    void answerMail(platform::MailComposeResult result) {
        mail->setAutomaticAnswer(platform::MailComposerSimulator::Answer{result, std::nullopt, 0});
    }
    // Runs one phase to its end and answers its events.
    std::vector<std::string> run(const std::function<void(std::shared_ptr<QZTaskFeedback>)>& phase) {
        auto feedback = std::make_shared<RecordingFeedback>();
        phase(feedback);
        runUntil([&] { return feedback->ended(); }, 10);
        runUntilIdle();
        return feedback->events;
    }

    std::shared_ptr<platform::MailComposerSimulator> mail;
};

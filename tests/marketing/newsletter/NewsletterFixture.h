#pragma once

// The marketing UI fixture with a scripted mail composer, a grid that offers the newsletter, an
// opening screen that counts the flows it hears closed, and the ask state file read back. Every
// subsystem's process-wide state is put back afterwards.

#include "../popup/MarketingUiFixture.h"

#include "marketing/NewsletterController.h"

#include "ads/AdsGlobals.h"
#include "marketing/analytics/QZAnalitics.h"
#include "minigames/MinigamesGlobals.h"
#include "scene/SceneGlobals.h"
#include "sharing/SharingGlobals.h"
#include "shell/foundation/QZUtils.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"
#include "store/StoreGlobals.h"

#include "platform/foundation/data/PropertyList.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/testing/ShownAlerts.h"

namespace newsletter_test {

using namespace marketing_ui_test;

class Opener : public platform::ViewController, public NewsletterControllerDelegate {
public:
    bool didCloseNewsletterSubscription() override {
        ++closes;
        return true;
    }
    int closes = 0;
};

class MailListener : public NewsletterControllerDelegate {
public:
    bool newsletterSubscriptionMailSent() override {
        ++mails;
        return true;
    }
    int mails = 0;
};

class NewsletterFixture : public MarketingUiFixture {
protected:
    static constexpr const char* kAddress = "news@maker.example";

    void SetUp() override {
        MarketingUiFixture::SetUp();
        platform::Services::install<platform::MailComposerBackend>(mail);
        writeGrid({{"subscriptionEmail", kAddress}, {"subscriptionToken", "AB12"}});
        opener = std::make_shared<Opener>();
        window()->setRootViewController(opener);
        runFor(0.1);
    }
    void TearDown() override {
        platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
        // The status tests install an application delegate: every subsystem's state goes back.
        resetShellStateForTesting();
        ShellGlobals::resetForTesting();
        StoreGlobals::resetForTesting();
        MinigamesGlobals::resetForTesting();
        AdsGlobals::resetForTesting();
        SharingGlobals::resetForTesting();
        SceneGlobals::resetForTesting();
        QZAnalitics::resetForTesting();
        MarketingUiFixture::TearDown();
    }

    static std::shared_ptr<NewsletterController> newsletter() {
        return NewsletterController::sharedNewsletter();
    }
    std::shared_ptr<platform::AlertView> invitation() const {
        return platform::testing::shownAlertWithTag(*window(), NewsletterController::kInvitationTag);
    }
    // Answers the alert with the tag by its button index, then lets the loop run what follows.
    void answer(int tag, int index) {
        ASSERT_TRUE(platform::testing::answerAlert(window(), tag, index)) << "no alert tagged " << tag;
        runUntilIdle();
    }
    // The automatic invitation: nothing due (true), or shown over the opener.
    bool invite() { return newsletter()->checkIfUserHasSubscribedToNewsletter(opener); }

    static std::optional<platform::Dictionary> askState() {
        auto file = platform::PropertyList::readFile(NewsletterController::askStatePath());
        if (!file || !file->dictionary())
            return std::nullopt;
        return *file->dictionary();
    }
    static std::vector<std::string> logged(const std::string& name, const std::string& key) {
        std::vector<std::string> values;
        for (const auto& e : events(name))
            if (e.name == name)
                values.push_back(e.args.get(key).asString());
        return values;
    }

    std::shared_ptr<platform::MailComposerSimulator> mail =
        std::make_shared<platform::MailComposerSimulator>();
    std::shared_ptr<Opener> opener;
};

} // namespace newsletter_test

#pragma once

// QZAnalitics: the analytics facade. Events (a CamelCase name and a dictionary of string values;
// AnalyticsVocabulary.h lists them) go to the platform's analytics service at once; nothing is
// queued here, nothing is returned and no failure is reported. The application may install its
// own subclass as the shared object. Main thread.
//
//   QZAnalitics::event("AboutScreen", {{"clicked", "website"}});

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <string>

class QZAnalitics : public platform::Object {
public:
    // The shared object, made on first use.
    static std::shared_ptr<QZAnalitics> sharedQZAnalitics();
    static void setSharedQZAnalitics(std::shared_ptr<QZAnalitics> analitics);
    // Test-only: no shared object (the next sharedQZAnalitics() makes a fresh one) and no one-time
    // event logged in this run.
    static void resetForTesting();

    static void event(const std::string& name);
    static void event(const std::string& name, const platform::Dictionary& args);

    // Hooks an analytics back end may fill; they do nothing here.
    static void animStartEvent(const std::string& folderName);
    static void animFinishedEvent(const std::string& folderName);

    // The name at most once per run, with "seqID": how many one-time events this run logged
    // before it (a number, from 0). Nothing is kept across runs.
    static void logOneTimeEvent(const std::string& name);
    // "RewardStats" {"reward": name}.
    static void logReward(const std::string& rewardName);
    // "SubscribeToNewsletter" {"subscribeMenu": answer}.
    static void logNewsletterSubscription(const std::string& answer);
    // "SubscribeToNewsletterMailSent" {"questionNum": askSuffix}.
    static void logNewsletterSubscriptionEmailSent(const std::string& askSuffix);

    // Sent to the shared object when the application terminates after a completed launch: logs
    // the application's own statistics through logCustomAppStats.
    void logAppStats() {
        ++appStatsLogCount_;
        logCustomAppStats();
    }
    // How often logAppStats was sent to this object.
    int appStatsLogCount() const { return appStatsLogCount_; }

    std::string className() const override { return "QZAnalitics"; }

protected:
    // A subclass's own statistics; none here.
    virtual void logCustomAppStats() {}

private:
    int appStatsLogCount_ = 0;
};

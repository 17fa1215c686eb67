// The networks may answer on any thread: with every simulated network calling back from a worker
// thread, what the screens and the status see is what they see when the networks answer on the
// main thread.

#include "RewardVideoFixture.h"

#include "store/rewards/QZAdRewardsSponsorPay.h"

#include "platform/ads/HyprMXManager.h"
#include "platform/ads/SponsorPayLibrary.h"

namespace rewardvideo_test {
namespace {

using Strings = std::vector<std::string>;

class ThreadsTest : public RewardVideoFixture {
protected:
    static std::string networkOf(const std::string& providerId) {
        if (providerId == "SponsorPay")
            return "sponsorpay";
        if (providerId == "HyprMX")
            return "hyprmx";
        if (providerId == "SupersonicAds")
            return "supersonic";
        return "vungle";
    }

    // Four waterfalls: each network's video in turn is found, watched to the end and closed.
    Strings scenario(bool worker) {
        freshRun();
        // A fresh installation: no currency transaction credited yet.
        platform::UserDefaults::standard().removeObject(QZAdRewardsSponsorPay::kLastTransactionKey);
        for (const char* network : {"sponsorpay", "hyprmx", "supersonic", "vungle"})
            ads->setCallbacksFromWorkerThread(network, worker);
        ads->setOutcomes("sponsorpay", {AdOutcome::fill(0.5), AdOutcome::noFill(0.5), AdOutcome::noFill(0.5),
                                        AdOutcome::noFill(0.5)});
        ads->setOutcomes("hyprmx", {AdOutcome::fill(0.5), AdOutcome::noFill(0.5), AdOutcome::noFill(0.5)});
        ads->setOutcomes("supersonic", {AdOutcome::fill(0.5)});
        ads->setDefaultOutcome("vungle", AdOutcome::fill(0.5));
        take();
        stampLogFromNow();
        start({"SponsorPay", "HyprMX", "SupersonicAds", "VungleClips"});
        for (int video = 0; video < 4; ++video) {
            EXPECT_TRUE(runUntil([this] { return rewards->isAdReady(); }, 60)) << "video " << video;
            EXPECT_TRUE(watch());
            runFor(1);
            EXPECT_TRUE(close(networkOf(rewards->currentProvider()->providerId().value_or(""))));
            runFor(5);
        }
        return take();
    }
};

TEST_F(ThreadsTest, WorkerThreadAnswersGiveTheMainThreadLog) {
    const Strings onMain = scenario(false);
    Strings credits;
    for (const auto& line : onMain)
        if (line.find("credit") != std::string::npos || line.find("dismissed") != std::string::npos)
            credits.push_back(line);
    EXPECT_EQ(credits, (Strings{"2.50 credit SponsorPay 1 type 12000 free", "2.50 dismissed YES",
                                "7.50 credit HyprMX 4 type 12000 free", "7.50 dismissed YES",
                                "13.50 credit SupersonicAds 1 type 12000 free", "13.50 dismissed YES",
                                "19.50 credit VungleClips 3 type 12000 free", "19.50 dismissed YES"}))
        << "SponsorPay's coins 1.0 s after its video, the others' rewards as their videos close";
    const Strings onWorker = scenario(true);
    EXPECT_EQ(onWorker, onMain);
}

} // namespace
} // namespace rewardvideo_test

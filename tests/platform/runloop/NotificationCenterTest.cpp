/*
 * Checks how the default notification centre picks observers by name and sender, and what happens
 * when the set of observers changes. Posting calls the matching blocks before it returns, on the
 * posting thread and in the order they were registered. Observers end by token, by owner, by the
 * owner's destruction or by a reset of the centre. The tests share one process-wide centre, and
 * those that check observer counts rely on starting with an empty one.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Has no members of its own: the tests use just the identity and the lifetime of its objects, as
// owners and as senders.
class Owner : public Object {};

class NotificationCenterTest : public ManualClockTest {
protected:
    // Looked up on each call instead of being kept, so a test that calls resetDefault() goes on
    // with whatever centre is the default by then.
    NotificationCenter& center() { return NotificationCenter::defaultCenter(); }
    std::vector<std::string> heard_;
    NotificationCenter::Block record(std::string who) {
        // The block writes to the fixture through this, so it must not be called after the test
        // ends. An entry reads "who:name".
        return [this, who](const Notification& n) { heard_.push_back(who + ":" + n.name); };
    }
};

TEST_F(NotificationCenterTest, DeliversByNameAndSenderWithUserInfo) {
    auto sender = std::make_shared<Owner>();
    auto other = std::make_shared<Owner>();
    center().addObserver("balanceChanged", nullptr, record("any"));
    center().addObserver("balanceChanged", sender, record("sender"));
    center().addObserver("", nullptr, record("all"));
    Dictionary seen;
    center().addObserver("7zArchiveNotificationProgress", nullptr,
                         [&](const Notification& n) { seen = n.userInfo; });

    center().post("balanceChanged", other);
    center().post("balanceChanged", sender);
    center().post("7zArchiveNotificationProgress", nullptr, Dictionary{{"7zprogress", 0.5}});
    // The first post comes from other, so the observer filtered on sender misses it; the second
    // reaches three observers in registration order. The last has a different name and no sender,
    // and of the recording blocks just "all" hears it.
    EXPECT_EQ(heard_, (std::vector<std::string>{"any:balanceChanged", "all:balanceChanged",
                                                "any:balanceChanged", "sender:balanceChanged",
                                                "all:balanceChanged", "all:7zArchiveNotificationProgress"}));
    EXPECT_EQ(seen.get("7zprogress").asDouble(), 0.5);
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringAPostIsSkippedAndOneAddedWaits) {
    // Declared ahead of the first block, which captures it by reference, because the token is not
    // known until the second observer is registered.
    NotificationCenter::Token second = 0;
    center().addObserver("tick", nullptr, [&](const Notification&) {
        heard_.push_back("first");
        center().removeObserver(second);
        center().addObserver("tick", nullptr, record("added"));
    });
    second = center().addObserver("tick", nullptr, record("second"));
    center().post("tick");
    EXPECT_EQ(heard_, (std::vector<std::string>{"first"}));
    heard_.clear();
    center().post("tick");
    // On the second post the first block removes a token that is already gone, which does no harm,
    // and adds another observer. That one waits in its turn, so "added" is heard once, from the
    // observer made during the first post.
    EXPECT_EQ(heard_, (std::vector<std::string>{"first", "added:tick"}));
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfWhileCalled) {
    NotificationCenter::Token self = 0;
    int calls = 0;
    self = center().addObserver("once", nullptr, [&](const Notification&) {
        ++calls;
        // The block removes its own registration while it is still running, so the centre has to
        // keep the block usable until the call returns.
        center().removeObserver(self);
    });
    center().post("once");
    center().post("once");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center().observerCount(), 0u);
}

TEST_F(NotificationCenterTest, RemovingByOwnerAndAGoneOwnerStopDelivery) {
    auto delegate = std::make_shared<Owner>();
    auto scene = std::make_shared<Owner>();
    center().addObserver(delegate, "a", nullptr, record("delegate"));
    center().addObserver(delegate, "b", nullptr, record("delegate"));
    center().addObserver(scene, "a", nullptr, record("scene"));
    center().addObserver(scene, "b", nullptr, record("scene"));
    // Registered without an owner, so neither removal by owner below touches it.
    center().addObserver("a", nullptr, record("nobody"));

    center().removeObserver(*scene, "a");
    center().removeObserver(*delegate);
    center().post("a");
    center().post("b");
    // Scene lost just its "a" observer and delegate lost both, which leaves the ownerless observer
    // for "a" and scene's for "b".
    EXPECT_EQ(heard_, (std::vector<std::string>{"nobody:a", "scene:b"}));

    heard_.clear();
    scene.reset(); // gone without removing itself
    center().post("b");
    EXPECT_TRUE(heard_.empty());
    // The observer of the destroyed owner is no longer counted; the ownerless one for "a" remains.
    EXPECT_EQ(center().observerCount(), 1u);
}

TEST_F(NotificationCenterTest, AGoneSenderFilterMatchesNothing) {
    auto sender = std::make_shared<Owner>();
    center().addObserver("x", sender, record("filtered"));
    sender.reset();
    // A null sender filter means any sender, so a filter whose object is gone must not be taken
    // for null: that would make this observer hear both posts.
    center().post("x");
    center().post("x", std::make_shared<Owner>());
    EXPECT_TRUE(heard_.empty());
}

TEST_F(NotificationCenterTest, APostFromAnotherThreadIsDeliveredOnThatThread) {
    std::atomic<int> onWorker{0};
    std::atomic<int> onMain{0};
    // The block runs on four threads at once, so the counters are atomic. 4 threads * 50 posts
    // give the 200 expected below.
    center().addObserver("playbackQueueStarted", nullptr,
                         [&](const Notification&) { (RunLoop::isMainThread() ? onMain : onWorker)++; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                center().post("playbackQueueStarted");
                // Others register and remove concurrently.
                center().removeObserver(center().addObserver("other", nullptr, [](const Notification&) {}));
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(onWorker, 200);
    EXPECT_EQ(onMain, 0);
}

TEST_F(NotificationCenterTest, ResetDefaultRemovesEveryObserver) {
    center().addObserver("a", nullptr, record("x"));
    NotificationCenter::resetDefault();
    center().post("a");
    EXPECT_TRUE(heard_.empty());
}

} // namespace
} // namespace platform

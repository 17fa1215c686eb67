// Server rewards: the get-reward and spend-reward requests and their signatures, the reply rules,
// unconfirmed spends sent again before the next check, and the signed receipts-and-log report,
// against the fake maker server on the loopback.

#include "RewardsFixture.h"

#include "character/CharacterConstants.h"
#include "store/purchase/PurchasePack.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

#include <iterator>
#include <optional>

using namespace rewards_test;

namespace {

// Drives the reward exchange against a scripted local server: a test offers rewards or scripts
// replies, lets a status object ask, waits for the loop to settle, then reads the requests the
// server recorded and the state a fresh status() shows. Answers must be scripted before the ask,
// and the request log grows through a whole test, so later steps count from a size noted earlier.
// Toothpaste sums are written out from a starting 3, with 2 for daily and 5 for push. Several runs
// of the program are played by new status objects over the same saved state.
class RewardsTest : public RewardsFixture {
protected:
    // Plays one run of the program: the status object is new, so its did-check flag is not yet
    // set, and it asks once. The object that asked is returned, which lets a test compare its
    // memory with what a later status() reads.
    std::shared_ptr<TuftinCharacterStatus> askForRewards() {
        auto s = status();
        s->getRewardsFromServer();
        settle();
        return s;
    }
    // Gives one entry per request, not per reward: a spend of two rewards is the single text
    // "daily,push". A request without the parameter shows as "?", so it breaks a comparison
    // instead of dropping out of the list.
    static std::vector<std::string> ids(const std::vector<MakerRequest>& spends) {
        std::vector<std::string> list;
        for (const auto& spend : spends)
            list.push_back(spend.param("packIds").value_or("?"));
        return list;
    }
};

TEST_F(RewardsTest, TheGridDecidesAndOneCheckPerRun) {
    // The text "yes" does not switch the check on. The ask that was turned away leaves the flag
    // unset, so the same object can still check once the grid changes.
    writeGrid(R"({"checkReward": "yes"})");
    auto s = status();
    s->getRewardsFromServer();
    settle();
    EXPECT_TRUE(requests(kGetRoute).empty());
    EXPECT_FALSE(s->didCheckForRewards());

    // Upper case counts as true. The two asks follow each other without settling, and still one
    // request goes out, so the second is stopped before the first has been seen to finish.
    writeGrid(R"({"checkReward": "TRUE"})");
    s->getRewardsFromServer();
    s->getRewardsFromServer();
    settle();
    EXPECT_EQ(requests(kGetRoute).size(), 1u);
    EXPECT_TRUE(s->didCheckForRewards());
    // Clearing the flag is what allows another check by the same object: the count goes from 1 to
    // 2.
    s->setDidCheckForRewards(false); // as a remote notification does
    s->getRewardsFromServer();
    settle();
    EXPECT_EQ(requests(kGetRoute).size(), 2u);
}

TEST_F(RewardsTest, RequestsAreSignedWithKnownAnswers) {
    offer({"daily", "push"});
    askForRewards();
    const auto gets = requests(kGetRoute);
    ASSERT_EQ(gets.size(), 1u);
    const auto& get = gets[0];
    // This is the fake server's own verdict. The literal signatures below pin the values as well,
    // so a change made to both the client's and the server's signing would still show.
    EXPECT_EQ(get.sig, "sig ok");
    // Comparing the whole multiset ignores the order of the query but catches an extra or repeated
    // parameter, which lookups by name would miss.
    EXPECT_EQ(get.queryPairs(), (std::multiset<std::pair<std::string, std::string>>{
                                    {"uid", kUid},
                                    {"app", "qztuftin"},
                                    {"v", "1.2.3"},
                                    {"ts", "1394013600000"},
                                    {"s", "c4ff3b352907bcd14843a9974c73d5a09e5b8362"}}));
    const auto spends = requests(kSpendRoute);
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0].sig, "sig ok");
    // Both rewards go out in a single spend, joined by a comma in the order offered.
    EXPECT_EQ(spends[0].param("packIds"), "daily,push");
    EXPECT_EQ(spends[0].param("s"), "e52d4fc48ecb3867b83e42e1963b9f2b44f35cae");
    EXPECT_EQ(spends[0].param("v"), "1.2.3");
    // An absent header passes too, since value_or turns it into an empty text without "json" in
    // it.
    for (const auto& request : {get, spends[0]}) {
        EXPECT_FALSE(request.param("provider"));
        for (const char* header : {"Accept", "Content-Type"})
            EXPECT_EQ(request.header(header).value_or("").find("json"), std::string::npos) << header;
    }
}

TEST_F(RewardsTest, RepliesCreditTheTablesPacksAsFree) {
    const struct {
        const char* what;
        // No value differs from an empty text here: the empty text is a 200 with an empty body.
        std::optional<std::string> reply; // nothing: a 500
        // What the reply adds: 2 for daily and 5 for push make 7, and a repeated daily pays 2
        // twice, 4, with both entries kept in the spend. The reply " daily,push " pays nothing
        // because cutting at the comma leaves " daily" and "push ", and with their blanks neither
        // is a pack's id.
        int credited;                     // toothpastes
        std::vector<std::string> spends;
        // The expected screen_->looks. It is 1 even when no pack was known, and 0 for one
        // character, an empty reply or a 500, so it does not depend on anything having been
        // credited.
        int pendingChecks;
    } cases[] = {
        {"two packs", "daily,push", 7, {"daily,push"}, 1},
        {"no known pack", "nothing,at,all", 0, {}, 1},
        {"one character", "x", 0, {}, 0},
        {"empty", "", 0, {}, 0},
        {"a failure", std::nullopt, 0, {}, 0},
        {"twice the same", "daily,daily", 4, {"daily,daily"}, 1},
        {"blanks are kept", " daily,push ", 0, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.script(kGetRoute, c.reply ? platform::testing::ScriptedAnswer{.status = 200, .body = *c.reply}
                                         : platform::testing::ScriptedAnswer{.status = 500});
        // The log still holds the spends of the earlier cases; this case's own begin at this
        // index.
        const std::size_t spendsBefore = requests(kSpendRoute).size();
        screen_->looks = 0;
        auto s = status();
        // Earlier cases may have raised the saved count, so the credit is checked as a difference.
        const int before = s->toothpasteCount();
        s->getRewardsFromServer();
        settle();
        EXPECT_EQ(s->toothpasteCount(), before + c.credited);
        const auto spends = requests(kSpendRoute);
        EXPECT_EQ(ids({spends.begin() + static_cast<std::ptrdiff_t>(spendsBefore), spends.end()}), c.spends);
        EXPECT_EQ(screen_->looks, c.pendingChecks);
        if (c.credited) {
            EXPECT_TRUE(PurchasePacks::sharedPacks()->getPackWithId("daily")->freeFlag());
        }
        // The packs are shared between the cases and a credit changes them, so they are taken from
        // the grid again before the next case.
        PurchasePacks::sharedPacks()->updatePurchasePacksFromGrid();
    }
}

TEST_F(RewardsTest, AnUnconfirmedSpendIsSentAgainBeforeTheNextCheck) {
    offer({"daily", "push"});
    // A scripted answer serves one request, which is why the second run scripts its own 500 and
    // the third, with nothing scripted, gets the server's normal answer.
    server.script(kSpendRoute, {.status = 500});
    auto first = askForRewards();
    EXPECT_EQ(first->toothpasteCount(), 3 + 7);
    EXPECT_EQ(status()->unspentRewards(), (std::vector<std::vector<std::string>>{{"daily", "push"}}))
        << "saved with the credit";

    // The next run: the spend goes out again and fails again: no check this run.
    server.script(kSpendRoute, {.status = 500});
    auto second = askForRewards();
    EXPECT_EQ(requests(kGetRoute).size(), 1u);
    EXPECT_EQ(ids(requests(kSpendRoute)), (std::vector<std::string>{"daily,push", "daily,push"}));
    // The flag is set although no get was sent: a failed spend uses up the run's check.
    EXPECT_TRUE(second->didCheckForRewards());

    // The run after: confirmed, then the check, which finds nothing more to credit.
    auto third = askForRewards();
    const auto all = server.requests();
    // Both routes go into one list in order of arrival. Separate lists could not show that the
    // third spend comes before the second get.
    std::vector<std::string> order;
    for (const auto& r : all)
        if (r.route == kGetRoute || r.route == kSpendRoute)
            order.push_back(r.route == kGetRoute ? "get" : "spend " + r.param("packIds").value_or(""));
    EXPECT_EQ(order, (std::vector<std::string>{"get", "spend daily,push", "spend daily,push", "spend daily,push", "get"}));
    EXPECT_EQ(third->toothpasteCount(), 3 + 7) << "credited once in all";
    EXPECT_TRUE(status()->unspentRewards().empty());
}

TEST_F(RewardsTest, ASpendRefusedWithAClientErrorIsDroppedOnceAndFailuresAreSentAgain) {
    struct Case {
        const char* what;
        int status; // what every spend is answered; 0: the host is down
        // True when the answer settles the spend for good. Being a client error is not enough: 400
        // and 404 drop the spend, while 429 keeps it for another try, like 500, 503 and a host
        // that is down.
        bool final;
    };
    const Case cases[] = {
        {"bad request", 400, true},  {"not found", 404, true}, {"server error", 500, false},
        {"unavailable", 503, false}, {"too many", 429, false}, {"host down", 0, false},
    };
    std::vector<std::string> lines;
    // Keeping only lines that name the pair stops other log output from disturbing the count. The
    // sink holds a reference to lines, so it has to be removed before the test returns.
    const auto sink = platform::Log::addSink([&lines](platform::LogLevel, const std::string& text) {
        if (text.find("daily,push") != std::string::npos)
            lines.push_back(text);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        // An earlier run credited two rewards and could not confirm their spend.
        platform::UserDefaults::standard().setObject(
            "qzUnspentRewards", platform::Array{platform::Value(platform::Array{"daily", "push"})});
        // A server of its own gives each case request counts that start at zero.
        MakerServer failing{MakerServer::defaultFixtures()};
        failing.setFailPrefix(kSpendRoute, c.status);
        ASSERT_TRUE(failing.start());
        QZHttpProxyHelper::setHost(
            QZHttpProxyHelper::Host::Primary,
            c.status ? failing.base().substr(7)
                     : "127.0.0.1:" + std::to_string(platform::testing::LoopbackHttpServer::closedPort()));
        // Two runs against the same server.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            auto s = askForRewards();
            EXPECT_EQ(status()->unspentRewards().empty(), c.final);
            if (c.status) {
                // A final answer leaves the count at 1 through both runs, since the second has
                // nothing to send. Otherwise each run adds one: 1, then 2.
                EXPECT_EQ(failing.requests(kSpendRoute).size(), c.final ? 1u : static_cast<std::size_t>(run));
            }
            // After a final answer the check follows in the same run, giving 1 and then 2. While
            // the spend stays open, even the second run sends no get.
            EXPECT_EQ(failing.requests(kGetRoute).size(), c.final ? static_cast<std::size_t>(run) : 0u)
                << "the reward check goes on once the spend is settled";
            // The lines are cleared per case and not per run, so a count still at 1 after run 2
            // proves the refusal was not logged again.
            EXPECT_EQ(lines.size(), c.final ? 1u : 0u) << "a refusal is logged once";
            EXPECT_EQ(s->toothpasteCount(), 3) << "nothing credited again";
        }
        failing.stop();
    }
    platform::Log::removeSink(sink);
}

TEST_F(RewardsTest, ARefusedRewardOfferedAgainIsSpentFirstAndCreditedOnceTheServerTakesTheSpend) {
    const struct {
        std::vector<std::string> offered;
        bool refuse; // the run's spends are answered 403
        // The saved count after the run: 5 once daily is first credited, still 5 after the second
        // refusal, then 12 when daily pays 2 again and push its 5.
        int toothpaste;
        std::vector<std::string> spends; // this run's, sorted
        std::vector<std::string> refused;
    } runs[] = {
        {{"daily"}, true, 3 + 2, {"daily"}, {"daily"}},
        // Spent first, refused again: not credited a second time.
        {{"daily"}, true, 3 + 2, {"daily"}, {"daily"}},
        // Taken: credited, and the refusal forgotten; a new reward beside it is credited as ever.
        {{"daily", "push"}, false, 3 + 2 + 2 + 5, {"daily", "push"}, {}},
        // The server spent both: nothing more.
        {{}, false, 3 + 2 + 2 + 5, {}, {}},
    };
    std::vector<std::string> order;
    for (std::size_t run = 0; run < std::size(runs); ++run) {
        SCOPED_TRACE(run + 1);
        const auto& r = runs[run];
        // The last run makes no offer of its own: it relies on the server having removed both
        // rewards when it took their spends, and a new offer here would hide a failure to do so.
        if (!r.offered.empty())
            offer(r.offered);
        // One failure is enough, as the runs that are refused send a single spend.
        if (r.refuse)
            failNext(kSpendRoute, 403);
        const std::size_t before = requests(kSpendRoute).size();
        askForRewards();
        const auto saved = status();
        EXPECT_EQ(saved->toothpasteCount(), r.toothpaste);
        auto spends = ids(requests(kSpendRoute));
        // requests() returns the whole log, so the spends of the earlier runs are cut from the
        // front.
        spends.erase(spends.begin(), spends.begin() + static_cast<std::ptrdiff_t>(before));
        // The third run sends daily and push as two requests; sorting keeps the comparison free of
        // which went first.
        std::sort(spends.begin(), spends.end());
        EXPECT_EQ(spends, r.spends);
        EXPECT_EQ(saved->refusedRewards(), r.refused);
        // Neither list may keep anything after a run, whether its spend was refused or taken. A
        // refused reward is remembered only in refusedRewards().
        EXPECT_TRUE(saved->creditOnSpendRewards().empty()) << "settled";
        EXPECT_TRUE(saved->unspentRewards().empty());
    }
    // Each run asks first; the refused reward's spend follows its offer.
    for (const auto& r : server.requests())
        if (r.route == kGetRoute || r.route == kSpendRoute)
            order.push_back(r.route == kGetRoute ? "get" : "spend");
    // The third run shows as get, spend, spend: a reward refused earlier does not share a request
    // with a new one.
    EXPECT_EQ(order,
              (std::vector<std::string>{"get", "spend", "get", "spend", "get", "spend", "spend", "get"}));
}

// A run that ends once the server took the spend of rewards refused before, before their credits
// are all saved (or whose spend failed): the next start sends the spend again and credits what
// was not, the server answering a spend of what it already spent as taken.
TEST_F(RewardsTest, ARunEndedBetweenASpendAndItsCreditsNeitherLosesNorDoublesThem) {
    const struct {
        const char* what;
        int spendStatus;  // the second run's spend; 0: taken
        // Counted from 1 in the order the credits are made, daily before push.
        int killAtCredit; // the run ends just before this credit is saved; 0: it does not
        // The count the third run finds on disk: 10 from the first run, plus what the second saved
        // before its end. That is nothing if it ended before the first credit, 2 if only daily was
        // saved, and 7 if it was not cut short.
        int savedToothpaste;
        // Only what is still uncredited goes out again: with daily saved and push not, the spend
        // names push alone.
        std::vector<std::string> resent; // the third run's spends
    } cases[] = {
        {"the spend fails", 500, 0, 3 + 7, {"daily,push"}},
        {"ended before the first credit is saved", 0, 1, 3 + 7, {"daily,push"}},
        {"ended between the two credits", 0, 2, 3 + 7 + 2, {"push"}},
        {"not ended", 0, 0, 3 + 7 + 7, {}},
    };
    const std::string path = TuftinCharacterStatus::statusFilePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the file the case begins at 3 toothpastes and with no refusals left from the
        // case before.
        platform::FileSystem::removeItem(path); // a new user
        // The first run credits both and the server refuses their spend.
        offer({"daily", "push"});
        failNext(kSpendRoute, 403);
        askForRewards();
        ASSERT_EQ(status()->refusedRewards(), (std::vector<std::string>{"daily", "push"}));

        // The second run, with the disk as the end of the run leaves it.
        if (c.spendStatus)
            failNext(kSpendRoute, c.spendStatus);
        std::optional<platform::Data> atEnd;
        int credits = 0;
        // The notification comes before its credit is saved, so reading the file inside the
        // observer gives the disk as it was just before that save. At the second notification the
        // file holds daily's credit but not push's.
        const auto observer = platform::NotificationCenter::defaultCenter().addObserver(
            kDidPurchasePackNotification, nullptr, [&](const platform::Notification&) {
                if (++credits == c.killAtCredit)
                    atEnd = platform::FileSystem::readFile(path);
            });
        // In memory this run goes on to its normal end; the kill is made afterwards by putting the
        // captured file back.
        askForRewards();
        platform::NotificationCenter::defaultCenter().removeObserver(observer);
        if (c.killAtCredit) {
            // Stops the test if the awaited credit never came, since there would be no file to put
            // back.
            ASSERT_TRUE(atEnd);
            ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, *atEnd));
        }
        EXPECT_EQ(status()->toothpasteCount(), c.savedToothpaste);

        // The next start.
        const std::size_t before = requests(kSpendRoute).size();
        askForRewards();
        const auto spends = ids(requests(kSpendRoute));
        EXPECT_EQ(
            std::vector<std::string>(spends.begin() + static_cast<std::ptrdiff_t>(before), spends.end()),
            c.resent);
        const auto saved = status();
        // All cases end at 17: 10 from the first run and 7 more once the spend was taken, however
        // the second and third runs divide those 7 between them.
        EXPECT_EQ(saved->toothpasteCount(), 3 + 7 + 7) << "each credited once after its refusal";
        EXPECT_TRUE(saved->creditOnSpendRewards().empty());
        EXPECT_TRUE(saved->refusedRewards().empty());
        EXPECT_TRUE(server.offeredRewards().empty());
    }
}

TEST_F(RewardsTest, RefusedRewardsAreRememberedUpToTheLimitNewestKept) {
    auto s = status();
    std::vector<std::string> refused;
    for (int i = 0; i < 250; ++i)
        refused.push_back("pack" + std::to_string(i));
    s->rememberRefusedRewards(refused);
    // The first call leaves pack50 to pack249. Here pack249 is still known and is not stored
    // twice, while pack10 had dropped out and is added at the end, which pushes out pack50. What
    // remains is pack51 to pack249, 199 ids, and pack10: 200 in all.
    s->rememberRefusedRewards({"pack249", "pack10"}); // one known, one forgotten
    // The checks below read a fresh status, so the list has to be on disk first.
    s->saveNewStatusNow();
    const auto kept = status()->refusedRewards();
    ASSERT_EQ(kept.size(), QZCharacterStatusWithRewards::kMaximumRefusedRewards);
    EXPECT_EQ(kept.front(), "pack51");
    EXPECT_EQ(kept.back(), "pack10");
    EXPECT_TRUE(status()->wasRewardRefused("pack249"));
    EXPECT_FALSE(status()->wasRewardRefused("pack50"));
}

TEST_F(RewardsTest, ARunKilledAfterTheCreditsSaveSpendsTheRewardInsteadOfCreditingItAgain) {
    // The run is killed once the credit is saved: nothing written after it (the settings folder's
    // files, the spend) reaches the disk or the server.
    offer({"daily", "push"});
    server.script(kSpendRoute, {.status = 500});
    // Only writes under the preferences folder fail. The status file can still be written, so the
    // credit is kept while the settings are lost.
    platform::FileSystem::setFaults({.failUnder = {platform::Sandbox::preferencesPath()}, .freeSpace = {}});
    askForRewards();
    platform::FileSystem::resetFaults();
    EXPECT_EQ(status()->toothpasteCount(), 3 + 7);

    // The next start, on what the disk holds.
    platform::UserDefaults::resetStandard();
    askForRewards();
    EXPECT_EQ(status()->toothpasteCount(), 3 + 7) << "credited once";
    // The first entry is the killed run's failed spend and the second is the retry. With the
    // settings lost, what the retry needs must have been saved along with the credit.
    EXPECT_EQ(ids(requests(kSpendRoute)), (std::vector<std::string>{"daily,push", "daily,push"}));
    EXPECT_TRUE(status()->unspentRewards().empty());
    EXPECT_EQ(requests(kGetRoute).size(), 2u) << "the check goes on once the spend is confirmed";
}

TEST_F(RewardsTest, TheReportIsSignedOverTheBodySentAndClearsWhatWasSent) {
    auto s = status();
    // Adds 10 to the starting 3, the balance of 13 in the entry checked below.
    s->didPurchasePack(PurchasePacks::sharedPacks()->getPackWithId("com.pelmora.mirrow.toothpastesmallpack"));
    s->addReceipt("cmVjZWlwdC0x");
    server.script(kReportRoute, {.status = 500});
    s->sendReceiptsAndTransactions();
    settle();
    ASSERT_EQ(requests(kReportRoute).size(), 1u);
    EXPECT_EQ(s->transactionLog().size(), 1u) << "a failure changes nothing";

    // A second entry makes the retry's body differ from the failed one, so its signature has to be
    // made anew.
    s->didPurchasePack(PurchasePacks::sharedPacks()->getPackWithId("daily"));
    s->sendReceiptsAndTransactions();
    settle();
    const auto reports = requests(kReportRoute);
    ASSERT_EQ(reports.size(), 2u);
    const auto& report = reports[1];
    EXPECT_EQ(report.path, "/rest/parlane/v1/vca/report-transactions/iPhone/qztuftin/");
    EXPECT_EQ(report.sig, "sig ok");
    EXPECT_EQ(report.param("uid"), kUid);
    EXPECT_EQ(report.param("ts"), "1394013600000");
    const auto body = platform::Json::parse(report.body);
    ASSERT_TRUE(body && body->dictionary());
    EXPECT_EQ((*body)["receipts"], platform::Value(platform::Array{"cmVjZWlwdC0x"}));
    ASSERT_EQ((*body)["tlogs"].array()->size(), 2u);
    // The time, price and balance travel as texts, not as numbers.
    EXPECT_EQ((*body)["tlogs"].array()->at(0),
              platform::Value(platform::Dictionary{{"id", "com.pelmora.mirrow.toothpastesmallpack"},
                                                   {"type", "toothpaste"},
                                                   {"ts", "1394013600000"},
                                                   {"price", "10"},
                                                   {"balance", "13"}}))
        << report.body;
    EXPECT_EQ(reports[0].body.size() < report.body.size(), true) << "the same entries again, plus the new one";
    // One character more in the body gives another signature.
    auto changed = report;
    // Shows that the text the server checks does cover the body; if it did not, "sig ok" would say
    // nothing about what was sent.
    changed.body += " ";
    EXPECT_NE(MakerServer::sha1Hex(MakerServer::reportSignedText(changed)), report.param("sig"));

    EXPECT_TRUE(s->transactionLog().empty());
    EXPECT_TRUE(s->receipts().empty());
    // The file is decoded directly instead of through status(), so the classes in it are
    // registered first.
    TuftinCharacterStatus::registerArchiveClasses();
    const auto saved = std::dynamic_pointer_cast<TuftinCharacterStatus>(platform::KeyedUnarchiver::unarchiveObjectWithFile(
        TuftinCharacterStatus::statusFilePath(), kCharacterStatusRootKey));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->transactionLog().empty()) << "saved after the success";
    EXPECT_TRUE(saved->receipts().empty());
}

TEST_F(RewardsTest, AnEntryLoggedWhileAReportIsUnderWayStays) {
    auto s = status();
    s->didPurchasePack(PurchasePacks::sharedPacks()->getPackWithId("daily"));
    s->didPurchasePack(PurchasePacks::sharedPacks()->getPackWithId("push"));
    // The reply is held until the gate is released, so the third purchase falls after the report
    // was sent and before its success is known.
    server.script(kReportRoute, {.gated = true});
    s->sendReceiptsAndTransactions();
    platform::testing::runMainLoopUntil([&] { return requests(kReportRoute).size() == 1; });
    s->didPurchasePack(PurchasePacks::sharedPacks()->getPackWithId("daily"));
    server.gate().release();
    settle();
    // The success removes just the two entries that were in the body; emptying the whole log would
    // lose the third unsent.
    ASSERT_EQ(s->transactionLog().size(), 1u);
    // The balance tells which entry survived: 12 belongs to the last purchase, while the first
    // daily left 5.
    EXPECT_EQ(s->transactionLog()[0]->balance(), 3 + 2 + 5 + 2);

    s->sendReceiptsAndTransactions();
    settle();
    EXPECT_TRUE(s->transactionLog().empty());
    s->sendReceiptsAndTransactions(); // nothing left: nothing sent
    settle();
    EXPECT_EQ(requests(kReportRoute).size(), 2u);
}

TEST_F(RewardsTest, AServerThatIsDownChangesNothing) {
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary,
                               "127.0.0.1:" + std::to_string(platform::testing::LoopbackHttpServer::closedPort()));
    auto s = status();
    s->didPurchasePack(PurchasePacks::sharedPacks()->getPackWithId("daily"));
    s->getRewardsFromServer();
    s->sendReceiptsAndTransactions();
    settle();
    // A check that got no answer counts as done, so this run does not try again.
    EXPECT_TRUE(s->didCheckForRewards());
    EXPECT_EQ(s->transactionLog().size(), 1u);
    // The 5 is the starting 3 and the 2 of the pack bought locally; nothing came from the server.
    EXPECT_EQ(s->toothpasteCount(), 5);
}

TEST_F(RewardsTest, AFreshGridClearsTheUsedOffersWithADelayedSave) {
    auto s = status();
    s->addToUsedOffersPacks("offer"); // saves at once
    s->didLoadGridUpdateFromServer();
    EXPECT_FALSE(s->didUseOfferPackWithId("offer"));
    // The clearing shows in memory at once but is saved a full second later. The file is read at
    // 0.999 s and again at 1.000 s, on either side of that save.
    runFor(0.999);
    EXPECT_TRUE(TuftinCharacterStatus::loadStatus()->didUseOfferPackWithId("offer")) << "not saved yet";
    runFor(0.001);
    EXPECT_FALSE(TuftinCharacterStatus::loadStatus()->didUseOfferPackWithId("offer"));
}

} // namespace

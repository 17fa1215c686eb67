/*
 * Checks what the reporter leaves on disk and how it reads it back. Launching and logging write
 * the queue file, which the tests inspect either as a raw property list or through loadEvents,
 * which builds a second reporter from the file beside the live one. Going offline keeps reports in
 * the queue long enough to be looked at. The debug log and the stored session count are covered
 * here too.
 */
#include "TelemetryFixture.h"

#include "marketing/analytics/QZEventReportingItem.h"
#include "marketing/news/QZNews.h"

#include "platform/foundation/data/KeyedUnarchiver.h"

namespace telemetry_test {
namespace {

// The keyed archive's object dictionaries, in "$objects" order.
std::vector<platform::Dictionary> archivedObjects(const platform::Value& archive) {
    // The caller must have checked that the archive is a dictionary, since it is dereferenced
    // unchecked. Entries of other kinds, such as the "$null" string a keyed archive holds, are
    // skipped, and a missing or wrongly typed list gives an empty result.
    std::vector<platform::Dictionary> objects;
    if (const auto* list = archive.dictionary()->get("$objects").array())
        for (const auto& object : *list)
            if (const auto* dictionary = object.dictionary())
                objects.push_back(*dictionary);
    return objects;
}

TEST_F(TelemetryTest, TheQueueIsAKeyedArchiveOfItsReportsWrittenAfterEveryChange) {
    reach->setStatus(platform::NetworkStatus::None);
    countLaunch();
    report("no-imp", "grid-refreshing-1");
    const auto onDisk = archive();
    ASSERT_TRUE(onDisk && onDisk->isDictionary());
    EXPECT_EQ(onDisk->dictionary()->get("$archiver"), platform::Value("NSKeyedArchiver"));
    EXPECT_TRUE(onDisk->dictionary()->get("$top").dictionary()->contains("er"));
    bool sawReporter = false;
    bool sawItem = false;
    for (const auto& object : archivedObjects(*onDisk)) {
        // Objects are told apart by a key they hold, ea for the reporter and kType for a report,
        // so the test does not depend on their position in the list.
        if (object.contains("ea"))
            sawReporter = true;
        if (object.contains("kType")) {
            sawItem = true;
            auto keys = object.keys();
            // The archiver adds "$class" to the encoded object, so it is removed before the
            // comparison. What remains must match in content and order; an added, renamed or
            // reordered field fails here.
            keys.erase(std::remove(keys.begin(), keys.end(), "$class"), keys.end());
            EXPECT_EQ(keys,
                      (std::vector<std::string>{"kType", "kSession", "kNewsSession", "kParams", "kRetryC"}));
        }
    }
    EXPECT_TRUE(sawReporter);
    EXPECT_TRUE(sawItem);

    // Read back as the next run reads it.
    auto loaded = QZEventReporting::loadEvents();
    ASSERT_TRUE(loaded->eventsToSend());
    ASSERT_EQ(loaded->eventsToSend()->size(), 1u);
    const auto& item = *loaded->eventsToSend()->front();
    EXPECT_EQ(item.type(), "no-imp");
    EXPECT_EQ(item.session(), 1);
    EXPECT_EQ(item.params().get("reason"), platform::Value("grid-refreshing-1"));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the rest of the description is left open.
    EXPECT_EQ(item.getDescription().rfind("no-imp,1,0,0,", 0), 0u) << item.getDescription();
}

// The server refuses three times and ends the run, and the file must then hold 3. This stored
// count is what lets a report reach its limit over several launches.
TEST_F(TelemetryTest, AnArchivedRetryCountSurvivesTheRun) {
    answerByDefault(503);
    countLaunch();
    report("error", "grid-load");
    drain();
    auto loaded = QZEventReporting::loadEvents();
    ASSERT_TRUE(loaded->eventsToSend() && loaded->eventsToSend()->size() == 1u);
    EXPECT_EQ(loaded->eventsToSend()->front()->retryCount(), 3);
}

struct UnreadableCase {
    const char* name;
    // The whole content of the queue file before the launch.
    std::string bytes;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableQueueTest : public TelemetryTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableQueueTest, IsSetAsideAndANewQueueStarts) {
    const auto path = QZEventReporting::dataFilePath();
    // The bytes must be in place before the launch is counted, because that is when the reporter
    // loads its queue.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, GetParam().bytes));
    reach->setStatus(platform::NetworkStatus::None);
    countLaunch();
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(platform::FileSystem::readText(path + ".bad"), GetParam().bytes)
        << "the old bytes are kept aside";
    report("no-imp", "after");
    auto loaded = QZEventReporting::loadEvents();
    ASSERT_TRUE(loaded->eventsToSend());
    EXPECT_EQ(loaded->eventsToSend()->size(), 1u) << "a new, readable queue";
}

// A well-formed property list without the keyed archive's structure: parsing succeeds, so the
// loader has to refuse it at the unarchiving stage. The er key sits at the top level here, not
// under "$top".
std::string xmlPlist() {
    const auto data = platform::PropertyList::serialize(platform::Dictionary{{"er", "not an archive"}},
                                                        platform::PropertyList::Format::Xml);
    return std::string(data.begin(), data.end());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableQueueTest,
    ::testing::Values(UnreadableCase{"Garbage", std::string("\x01\xff garbage \x7f", 12)},
                      UnreadableCase{"Empty", ""}, UnreadableCase{"NotAKeyedArchive", xmlPlist()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TelemetryTest, TheDebugModeLogsEachSend) {
    QZNews::sharedNews()->setDebugMode(true);
    countLaunch();
    report("error", "grid-load");
    drain();
    const auto log = platform::FileSystem::readText(QZEventReporting::debugLogPath());
    ASSERT_TRUE(log);
    // Only the start of the address is compared, up to the question mark, because the parameters
    // after it vary from run to run.
    EXPECT_NE(log->find(" (R0): " + reportingUrl() + "/iphone/error?"), std::string::npos) << *log;
}

TEST_F(TelemetryTest, TheSessionCounterCountsOncePerRunAndAgainOnReturningToTheForeground) {
    EXPECT_EQ(QZSessionCounter::getCount(), 0);
    QZSessionCounter::increaseCount();
    QZSessionCounter::increaseCount();
    EXPECT_EQ(QZSessionCounter::getCount(), 1);
    EXPECT_EQ(QZSessionCounter::getCountAsObject(), platform::Value(1));
    runFor(1.25);
    EXPECT_EQ(QZSessionCounter::getSessionDurationStringInMs(), "1250");
    QZSessionCounter::increaseCountDidEnterForeground();
    EXPECT_EQ(QZSessionCounter::getCount(), 2);
    EXPECT_EQ(QZSessionCounter::getSessionDurationStringInMs(), "0") << "a new session starts now";
    // Drops the defaults held in memory, so the count that follows has to come from the store.
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(QZSessionCounter::getCount(), 2) << "written through to the store";
}

} // namespace
} // namespace telemetry_test

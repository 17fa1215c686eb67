/*
 * Records posted notices and builds small archives so that a test can compare what was extracted
 * with what went in. The fixture opens its log after the base set-up and closes it before the base
 * tear-down, using the names a derived fixture returns from recordedNotices. A typical check sets
 * filesBelow of the output folder against filesOf the entries given to make7z or makeZip; both
 * return sorted pairs, so they compare directly.
 */
#pragma once

// What the extraction tests share: a manual clock and main loop, a scratch folder with archives
// made for the test, and a log of the notices posted on the default centre.

#include "platform/core/Value.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestArchives.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A copy of one posted notice. The shared pointer keeps the object alive for as long as the log
// holds the entry.
struct Notice {
    std::string name;
    std::shared_ptr<platform::Object> object;
    platform::Dictionary userInfo;
};

class NoticeLog {
public:
    // Observes each name separately and keeps the token for the destructor. The callback holds a
    // bare this, so the log must stay at one address while it observes.
    explicit NoticeLog(const std::vector<std::string>& names) {
        for (const auto& name : names)
            tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const platform::Notification& n) {
                    notices.push_back({n.name, n.object, n.userInfo});
                }));
    }
    // Without this, a later notice would call back into a destroyed log.
    ~NoticeLog() {
        for (auto token : tokens_)
            platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
    // A copy would hold the same tokens, and destroying it would silence the original.
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;

    // The names in order, leaving out those named `except`.
    std::vector<std::string> names(const std::string& except = {}) const {
        std::vector<std::string> out;
        for (const auto& n : notices)
            if (n.name != except)
                out.push_back(n.name);
        return out;
    }
    // Gives one number per matching notice, in the order of posting, so the size equals
    // count(name). Values are narrowed to float for comparison with float literals.
    std::vector<float> values(const std::string& name, const std::string& key) const {
        std::vector<float> out;
        for (const auto& n : notices)
            if (n.name == name)
                out.push_back(static_cast<float>(n.userInfo.get(key).asDouble()));
        return out;
    }
    std::size_t count(const std::string& name) const {
        std::size_t c = 0;
        for (const auto& n : notices)
            c += n.name == name;
        return c;
    }

    // Kept in order of arrival, and public so that tests can look at the object and user info
    // directly.
    std::vector<Notice> notices;

private:
    std::vector<platform::NotificationCenter::Token> tokens_;
};

class ExtractFixture : public platform::ManualClockTest {
protected:
    // The names are asked for here and not in the constructor, where a virtual call would not
    // reach the derived fixture's override.
    void SetUp() override {
        platform::ManualClockTest::SetUp();
        log_ = std::make_unique<NoticeLog>(recordedNotices());
    }
    void TearDown() override {
        log_.reset();
        // Injected file failures belong to the whole process, so they are cleared here to keep
        // them out of the next test.
        platform::FileSystem::resetFaults();
        platform::ManualClockTest::TearDown();
    }
    // The notices log_ records from SetUp on.
    virtual std::vector<std::string> recordedNotices() const { return {}; }

    std::string path(const std::string& name) const { return scratch_.file(name); }

    std::string make7z(const std::string& name,
                       const std::vector<platform::testing::TestArchiveEntry>& entries,
                       platform::testing::SevenZipMethod method = platform::testing::SevenZipMethod::Lzma2) {
        const std::string archive = path(name);
        // EXPECT is used because ASSERT cannot return from a function that has a result. If
        // writing fails, the test is marked as failed but the path is still returned.
        EXPECT_TRUE(platform::testing::write7zArchive(archive, entries, method));
        return archive;
    }
    std::string makeZip(const std::string& name,
                        const std::vector<platform::testing::TestArchiveEntry>& entries,
                        bool stored = false) {
        const std::string archive = path(name);
        EXPECT_TRUE(platform::testing::writeZipArchive(archive, entries, stored));
        return archive;
    }

    // Every file below folder, as "relative/path" -> contents.
    static std::vector<std::pair<std::string, std::string>> filesBelow(const std::string& folder) {
        std::vector<std::pair<std::string, std::string>> files;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file())
                files.emplace_back(std::filesystem::relative(it->path(), folder).string(),
                                   platform::testing::readWholeFile(it->path().string()));
        // Directory iteration has no fixed order, so sorting is what makes results comparable.
        std::sort(files.begin(), files.end());
        return files;
    }
    // The expected counterpart of filesBelow: entries that are not files are dropped and the rest
    // are sorted by name. Files given as "b" and "a/x" come back as "a/x", "b".
    static std::vector<std::pair<std::string, std::string>>
    filesOf(const std::vector<platform::testing::TestArchiveEntry>& entries) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : entries)
            if (e.kind == platform::testing::TestArchiveEntry::Kind::File)
                files.emplace_back(e.name, e.contents);
        std::sort(files.begin(), files.end());
        return files;
    }

    platform::testing::ScratchFolder scratch_;
    std::unique_ptr<NoticeLog> log_;
};

#pragma once

// What the gallery tests share: a window on the manual clock, a temporary home, the generated
// bundle, the fake maker server (with the gallery's routes) as the primary host, and videos made
// from list entries that point their thumbnails, impressions and clicks at it.

#include "sharing/gallery/MediaInfo.h"
#include "sharing/gallery/MediaList.h"
#include "sharing/gallery/MyMediaList.h"
#include "sharing/SharingGlobals.h"

#include "marketing/MarketingState.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/testing/servers/GalleryFake.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace gallery_test {

using platform::testing::GalleryFake;
using platform::testing::MakerServer;

class GalleryFixture : public platform::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        ASSERT_TRUE(server.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, server.base().substr(7));
    }
    void TearDown() override {
        server.gate().open();
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 && QZAsyncHttpRequest::runningRequestCount() == 0;
        });
        runUntilIdle();
        SharingGlobals::resetForTesting();
        resetShellNetworkStateForTesting();
        resetMarketingStateForTesting();
        platform::Services::reset();
        server.stop();
        home_.reset();
        UiTest::TearDown();
    }

    // A list entry with every field the gallery needs, its addresses on the fake server.
    platform::Dictionary entry(const std::string& id, const std::string& thumb = {}) const {
        return platform::Dictionary{{"title", "Video " + id},
                                    {"description", "About " + id},
                                    {"thumbnailUrl", server.url("/thumb/" + (thumb.empty() ? id : thumb) + ".jpg")},
                                    {"videoUrl", "http://v.example.invalid/watch?feature=x&v=" + id},
                                    {"author", "author-" + id},
                                    {"videoId", id}};
    }
    std::shared_ptr<MediaInfo> video(const std::string& id) const { return MediaInfo::fromJson(entry(id)); }
    // Top and New as a grid update gives them.
    void feed(const platform::Array& top, const platform::Array& fresh = {}) {
        MediaList::sharedMediaList()->updateListWithJson(
            platform::Value(platform::Dictionary{{"topList", top}, {"newList", fresh}}));
    }
    static std::vector<std::string> ids(const MediaArray& list) {
        std::vector<std::string> out;
        for (const auto& info : list)
            out.push_back(info->videoId);
        return out;
    }
    // Runs the loop until every request has its answer.
    void settle() {
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 && QZAsyncHttpRequest::runningRequestCount() == 0;
        });
        runUntilIdle();
    }
    std::vector<std::shared_ptr<platform::AlertView>> alerts() const {
        std::vector<std::shared_ptr<platform::AlertView>> found;
        for (const auto& view : window()->subviews())
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view))
                found.push_back(alert);
        return found;
    }
    // The lines of the home's analytics log.
    std::vector<platform::Value> analyticsLines() const {
        std::vector<platform::Value> lines;
        std::istringstream in(platform::FileSystem::readText(home_->file("analytics.jsonl")).value_or(""));
        for (std::string line; std::getline(in, line);)
            if (auto parsed = platform::Json::parse(line))
                lines.push_back(*parsed);
        return lines;
    }
    std::string homeFile(const std::string& name) const { return home_->file(name); }

    MakerServer server{MakerServer::defaultFixtures()};
    GalleryFake fake{server};

private:
    std::optional<platform::testing::TemporaryHome> home_;
};

} // namespace gallery_test

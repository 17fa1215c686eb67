// A news item as the grid carries it (a JSON object): read as an item, then received as the news
// manager receives each fresh grid's item (stored, refused or offered, its picture asked for
// offline), and read back from the stored file as the next launch does.

#include "FuzzSupport.h"

#include "marketing/MarketingState.h"
#include "marketing/news/QZNews.h"
#include "marketing/news/QZNewsItem.h"

#include "platform/foundation/data/Json.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockScope.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearHome();
    const auto json = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json || !json->dictionary())
        return 0;
    {
        platform::ManualClockScope scope(platform::ManualClockScope::ExecutorKind::Inline, 800'000'000);
        const auto item = QZNewsItem::newsItemWithDictionary(*json->dictionary());
        (void)item->getImageUrlForNews();
        (void)item->isOldNews();
        (void)item->isAppWithNewsAppIdInstalled();
        (void)item->getCachedDurationString();
        (void)item->getSessionsCountString();
        if (const auto& url = item->newsActionUrl())
            (void)QZNews::getSmsMsgFromUrl(*url);
        auto news = QZNews::sharedNews();
        news->processNewsData(*json->dictionary());
        platform::RunLoop::main().runFor(1);
        (void)news->loadCachedNewsIfAny(false);
        platform::RunLoop::main().runFor(1);
    }
    resetMarketingStateForTesting();
    return 0;
}

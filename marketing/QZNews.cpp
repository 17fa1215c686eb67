#include "marketing/QZNews.h"

#include "marketing/detail/MarketingState.h"

#include "shell/QZFileLib.h"
#include "shell/QZLocalizationLib.h"

#include "platform/foundation/Sandbox.h"

std::shared_ptr<QZNews> QZNews::sharedNews() {
    auto& news = marketing::detail::marketingState().sharedNews;
    if (!news)
        news = std::make_shared<QZNews>();
    return news;
}

void QZNews::setSharedNews(std::shared_ptr<QZNews> news) {
    marketing::detail::marketingState().sharedNews = std::move(news);
}

std::string QZNews::newsFilePath() {
    return platform::Sandbox::documentsPath() + "/" + QZLocalizationLib::getUserLanguageSetting() + ".news.plist";
}

void QZNews::invalidateLastCheckDate() {
    QZFileLib::setOldFileDate(newsFilePath());
}

#include "marketing/QZNews.h"

#include "marketing/detail/MarketingState.h"

std::shared_ptr<QZNews> QZNews::sharedNews() {
    auto& news = marketing::detail::marketingState().sharedNews;
    if (!news)
        news = std::make_shared<QZNews>();
    return news;
}

void QZNews::setSharedNews(std::shared_ptr<QZNews> news) {
    marketing::detail::marketingState().sharedNews = std::move(news);
}

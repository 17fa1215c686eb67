/*
 * Makes the shared news manager a PelmoraNews, replacing an installed one of another type.
 */
#include "marketing/news/PelmoraNews.h"

std::shared_ptr<PelmoraNews> PelmoraNews::sharedNews() {
    auto news = std::dynamic_pointer_cast<PelmoraNews>(QZNews::sharedNews());
    if (!news) {
        news = std::make_shared<PelmoraNews>();
        QZNews::setSharedNews(news);
    }
    return news;
}

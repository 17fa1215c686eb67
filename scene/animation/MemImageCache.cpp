/*
 * Keeps images in a map and their order in a deque, newest key in front, and evicts from the back
 * when the byte budget is short. The map, the deque and currentBytes_ must change together, since
 * eviction finds an image through its key and subtracts its size.
 */
#include "scene/animation/MemImageCache.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/graphics/Image.h"

#include <algorithm>

MemImageCache::MemImageCache(std::int64_t maxBytes) : maxBytesLimit_(maxBytes) {}

std::int64_t MemImageCache::getImageMemBytes(const platform::Image* image) {
    if (!image)
        return 0;
    const auto size = image->size();
    return static_cast<std::int64_t>(4.0 * (size.width * size.height));
}

void MemImageCache::ensureMemoryCapacity(std::int64_t bytes) {
    while (currentBytes_ + bytes > maxBytesLimit_ && !keys_.empty())
        removeOldest();
}

void MemImageCache::addImage(std::shared_ptr<platform::Image> image, const std::string& key) {
    if (images_.count(key))
        return;
    if (!image) {
        platform::Log::warning(platform::format("frame cache: no image to keep for %@", platform::Value(key)));
        return;
    }
    const std::int64_t bytes = getImageMemBytes(image.get());
    // Counted here and again as the argument below. With a budget of 100 and images of 30, the
    // third add tests 90 + 30, evicts one and ends with 60 held.
    currentBytes_ += bytes;
    ensureMemoryCapacity(bytes);
    // Stored only after room is made, so the new image cannot be the one evicted.
    images_.emplace(key, std::move(image));
    keys_.push_front(key);
}

std::shared_ptr<platform::Image> MemImageCache::getImage(const std::string& key) {
    auto found = images_.find(key);
    if (found == images_.end())
        return nullptr;
    if (useLRU_) {
        // Relies on every key in the map also being in the deque: erasing end() would be
        // undefined.
        keys_.erase(std::find(keys_.begin(), keys_.end(), key));
        keys_.push_front(key);
    }
    return found->second;
}

void MemImageCache::removeLastObjectAndSetMemoryBarrier() {
    if (!keys_.empty())
        removeOldest();
    // With 60 bytes left the limit becomes 60, so adding another image of non-zero size has to
    // evict first.
    maxBytesLimit_ = currentBytes_;
}

void MemImageCache::clearAll() {
    images_.clear();
    keys_.clear();
    currentBytes_ = 0;
}

void MemImageCache::removeOldest() {
    // A copy, because pop_back destroys the string that the map lookup still needs.
    const std::string key = keys_.back();
    keys_.pop_back();
    auto found = images_.find(key);
    if (found == images_.end())
        return;
    currentBytes_ -= getImageMemBytes(found->second.get());
    images_.erase(found);
}

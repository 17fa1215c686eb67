#pragma once

// MemImageCache: decoded animation frames kept under a byte budget. An image counts
// 4 x width x height in points, whatever its scale. The first image stored under a key stays.
// Adding counts the new image before making room, so after an add there is always room for one
// more image of the same size; an image larger than half the budget empties the cache and is
// stored anyway. Eviction takes the oldest entry, or with useLRU the least recently used.
// Main thread only.

#include "platform/core/Object.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace platform {
class Image;
}

class MemImageCache : public platform::Object {
public:
    explicit MemImageCache(std::int64_t maxBytes);

    static std::int64_t getImageMemBytes(const platform::Image* image);

    // Evicts until currentBytes + bytes fits the budget or the cache is empty.
    void ensureMemoryCapacity(std::int64_t bytes);
    // Stores the image unless the key is present. A null image (a frame that could not be read)
    // is not stored; the miss is logged.
    void addImage(std::shared_ptr<platform::Image> image, const std::string& key);
    // The stored image or null; with useLRU a hit becomes the most recently used.
    std::shared_ptr<platform::Image> getImage(const std::string& key);
    // Removes the oldest entry, then lowers the budget to what is held, so the cache cannot grow.
    void removeLastObjectAndSetMemoryBarrier();
    void clearAll();

    bool useLRU() const { return useLRU_; }
    void setUseLRU(bool use) { useLRU_ = use; }
    std::int64_t maxBytesLimit() const { return maxBytesLimit_; }
    void setMaxBytesLimit(std::int64_t bytes) { maxBytesLimit_ = bytes; }
    std::int64_t currentBytes() const { return currentBytes_; }
    std::size_t count() const { return keys_.size(); }
    // The keys, most recently added (or used, with useLRU) first.
    const std::deque<std::string>& keys() const { return keys_; }

    std::string className() const override { return "MemImageCache"; }

private:
    void removeOldest();

    std::map<std::string, std::shared_ptr<platform::Image>> images_;
    std::deque<std::string> keys_;
    std::int64_t maxBytesLimit_;
    std::int64_t currentBytes_ = 0;
    bool useLRU_ = false;
};

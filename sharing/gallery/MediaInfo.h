#pragma once

// MediaInfo: one video of the gallery, as a list entry of the grid's "videoLists" gives it and
// as the user's list keeps it in its keyed archive. Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <optional>
#include <string>

class MediaInfo : public platform::Object, public platform::Coding {
public:
    // A video from a list entry's keys; integers read as the entry's integer values (a missing or
    // unreadable one is 0). The entry is not checked: MediaList::parseList decides what is kept.
    static std::shared_ptr<MediaInfo> fromJson(const platform::Dictionary& entry);

    std::string title;
    std::string description;
    std::string thumbnailUrl;
    std::string mediaUrl;
    std::string author;
    std::string videoId;
    int viewCount = 0;
    int duration = 0; // seconds
    int thumbsUp = 0;
    int thumbsDown = 0;
    std::optional<std::string> promoText;
    std::optional<std::string> promoUrl;
    std::optional<std::string> clickUrl;
    std::optional<std::string> impressUrl;

    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
    std::string className() const override { return "MediaInfo"; }
};

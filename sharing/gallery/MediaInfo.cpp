/*
 * Fills a MediaInfo from one of two sources: a server list entry through fromJson, or a keyed
 * archive through initWithCoder, which reads back what encodeWithCoder wrote. Both accept
 * incomplete data: a missing plain text becomes empty, while a missing promotion, click or
 * impression text stays unset. The two sources use separate sets of key names, so changing one set
 * does not change the other.
 */
#include "sharing/gallery/MediaInfo.h"

#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

// The integer value of an entry: a number, or the leading integer of a text ("12 views" is 12),
// as the server's lists sometimes carry numbers as texts; anything else is 0.
int integerValue(const platform::Value* value) {
    if (!value)
        return 0;
    if (value->isNumber()) {
        const double d = value->asDouble();
        // The range is tested before the cast because converting a double that does not fit an int
        // is undefined in C++. An entry of 3e9 therefore gives INT_MAX.
        if (d >= INT_MAX)
            return INT_MAX;
        if (d <= INT_MIN)
            return INT_MIN;
        return static_cast<int>(d);
    }
    if (const auto* text = value->string()) {
        const char* s = text->c_str();
        while (std::isspace(static_cast<unsigned char>(*s)))
            ++s;
        const long long n = std::strtoll(s, nullptr, 10);
        // strtoll stops at its own limits on longer digit runs, so even those end up clamped here:
        // "3000000000" gives 2147483647, and a text without leading digits gives 0.
        return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
    }
    return 0;
}

std::string text(const platform::Dictionary& entry, const char* key) {
    const auto* value = entry.find(key);
    return value && value->isString() ? value->asString() : std::string();
}

// Unlike text(), keeps a missing or non-text entry apart from an empty one, so callers can test
// whether the video has the value at all.
std::optional<std::string> optionalText(const platform::Dictionary& entry, const char* key) {
    const auto* value = entry.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->asString();
}

// An unset value writes no key, so that decoding leaves it unset again; a set but empty text is
// written and comes back as empty.
void encodeOptional(platform::KeyedArchiver& coder, const char* key, const std::optional<std::string>& value) {
    if (value)
        coder.encodeValue(key, *value);
}

} // namespace

std::shared_ptr<MediaInfo> MediaInfo::fromJson(const platform::Dictionary& entry) {
    auto info = std::make_shared<MediaInfo>();
    info->title = text(entry, "title");
    info->description = text(entry, "description");
    info->thumbnailUrl = text(entry, "thumbnailUrl");
    info->mediaUrl = text(entry, "videoUrl");
    info->author = text(entry, "author");
    info->videoId = text(entry, "videoId");
    info->viewCount = integerValue(entry.find("viewCount"));
    info->duration = integerValue(entry.find("duration"));
    info->thumbsUp = integerValue(entry.find("thumbsUpCount"));
    info->thumbsDown = integerValue(entry.find("thumbsDownCount"));
    info->promoText = optionalText(entry, "promoText");
    info->promoUrl = optionalText(entry, "promoUrl");
    info->clickUrl = optionalText(entry, "clickUrl");
    info->impressUrl = optionalText(entry, "impUrl");
    return info;
}

void MediaInfo::encodeWithCoder(platform::KeyedArchiver& coder) {
    // These keys must match initWithCoder letter for letter, and renaming one loses that field
    // from archives already stored. The first ten carry a "k" prefix, the four optional ones do
    // not.
    coder.encodeValue("kvideoId", videoId);
    coder.encodeValue("ktitle", title);
    coder.encodeValue("kdescription", description);
    coder.encodeValue("kthumbnailUrl", thumbnailUrl);
    coder.encodeValue("kmediaUrl", mediaUrl);
    coder.encodeValue("kauthor", author);
    coder.encodeInt("kviewCount", viewCount);
    coder.encodeInt("kduration", duration);
    coder.encodeInt("kthumbsUp", thumbsUp);
    coder.encodeInt("kthumbsDown", thumbsDown);
    encodeOptional(coder, "promoUrl", promoUrl);
    encodeOptional(coder, "promoText", promoText);
    encodeOptional(coder, "clickUrl", clickUrl);
    encodeOptional(coder, "impressUrl", impressUrl);
}

// Overwrites every field and reports success even when keys are missing.
bool MediaInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    videoId = coder.decodeStringForKey("kvideoId").value_or("");
    title = coder.decodeStringForKey("ktitle").value_or("");
    description = coder.decodeStringForKey("kdescription").value_or("");
    thumbnailUrl = coder.decodeStringForKey("kthumbnailUrl").value_or("");
    mediaUrl = coder.decodeStringForKey("kmediaUrl").value_or("");
    author = coder.decodeStringForKey("kauthor").value_or("");
    viewCount = static_cast<int>(coder.decodeIntForKey("kviewCount"));
    duration = static_cast<int>(coder.decodeIntForKey("kduration"));
    thumbsUp = static_cast<int>(coder.decodeIntForKey("kthumbsUp"));
    thumbsDown = static_cast<int>(coder.decodeIntForKey("kthumbsDown"));
    promoUrl = coder.decodeStringForKey("promoUrl");
    promoText = coder.decodeStringForKey("promoText");
    clickUrl = coder.decodeStringForKey("clickUrl");
    impressUrl = coder.decodeStringForKey("impressUrl");
    return true;
}

/*
 * Holds one video's vote and flag with a mark for unsent changes, and turns them into a bit field
 * for the archive and a dictionary for the report. Up and down are never both set by a vote, since
 * setting one clears the other.
 */
#include "sharing/gallery/MediaReportRow.h"

#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

std::shared_ptr<MediaReportRow> MediaReportRow::initWithVideoId(std::string videoId) {
    auto row = std::make_shared<MediaReportRow>();
    row->videoId_ = std::move(videoId);
    return row;
}

// Repeating the same vote also marks the row dirty, so it is reported again.
void MediaReportRow::setThumbUp(bool up, bool down) {
    if (up) {
        thumbUp_ = true;
        thumbDown_ = false;
        dirty_ = true;
    } else if (down) {
        thumbUp_ = false;
        thumbDown_ = true;
        dirty_ = true;
    }
}

// An up vote not yet sent gives 2 + 4 = 6, and 14 once flagged. MediaReport also compares this
// value to notice changes during a request.
int MediaReportRow::flags() const {
    return (thumbDown_ ? kThumbDownBit : 0) | (thumbUp_ ? kThumbUpBit : 0) | (dirty_ ? kDirtyBit : 0) |
           (flag_ ? kFlagBit : 0);
}

platform::Dictionary MediaReportRow::proxyForJson() const {
    return platform::Dictionary{{"videoId", videoId_},
                                {"up", thumbUp_ ? 1 : 0},
                                {"down", thumbDown_ ? 1 : 0},
                                {"flag", flag_ ? 1 : 0}};
}

void MediaReportRow::encodeWithCoder(platform::KeyedArchiver& coder) {
    coder.encodeValue("videoid", videoId_);
    coder.encodeInt("f", flags());
}

bool MediaReportRow::initWithCoder(platform::KeyedUnarchiver& coder) {
    auto id = coder.decodeStringForKey("videoid");
    if (!id)
        return false; // a row for no video cannot be reported or looked up
    videoId_ = std::move(*id);
    const auto f = coder.decodeIntForKey("f");
    thumbDown_ = (f & kThumbDownBit) != 0;
    thumbUp_ = (f & kThumbUpBit) != 0;
    dirty_ = (f & kDirtyBit) != 0;
    flag_ = (f & kFlagBit) != 0;
    return true;
}

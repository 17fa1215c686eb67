#pragma once

// MediaReportRow: the user's vote and flag on one video, and whether the maker's server has heard
// of them since the last change. Archived with the four flags packed in one integer "f": bit 0
// thumbs down, bit 1 thumbs up, bit 2 dirty, bit 3 flagged. Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <string>

class MediaReportRow : public platform::Object, public platform::Coding {
public:
    static constexpr int kThumbDownBit = 1 << 0;
    static constexpr int kThumbUpBit = 1 << 1;
    static constexpr int kDirtyBit = 1 << 2;
    static constexpr int kFlagBit = 1 << 3;

    // A clean row for the video.
    static std::shared_ptr<MediaReportRow> initWithVideoId(std::string videoId);

    const std::string& videoId() const { return videoId_; }
    bool flag() const { return flag_; }
    void setFlag(bool flag) { flag_ = flag; }
    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    bool thumbUp() const { return thumbUp_; }
    bool thumbDown() const { return thumbDown_; }

    // Up wins over down; neither changes nothing. A change makes the row dirty.
    void setThumbUp(bool up, bool down);
    void updateSentData() { dirty_ = false; }
    // The four flags as archived.
    int flags() const;
    // {"videoId", "up", "down", "flag"} with numbers, the row as the report sends it.
    platform::Dictionary proxyForJson() const;

    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
    std::string className() const override { return "MediaReportRow"; }

private:
    std::string videoId_;
    bool flag_ = false;
    bool dirty_ = false;
    bool thumbUp_ = false;
    bool thumbDown_ = false;
};

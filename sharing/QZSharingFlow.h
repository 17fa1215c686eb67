#pragma once

// QZSharingFlow: one destination of a share screen (mail, the photo library, a social or video
// service) with what it shares. The factories make them; the main view shows one button per flow.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZSharingFlow : public platform::Object {
public:
    // Flow ids as the remote configuration names them.
    static constexpr const char* kPhotos = "PHOTOS";
    static constexpr const char* kMail = "MAIL";
    static constexpr const char* kFacebook = "FB";
    static constexpr const char* kTwitter = "TW";
    static constexpr const char* kYouTube = "YT";
    static constexpr const char* kRenren = "RR";
    static constexpr const char* kSinaWeibo = "SW";

    static std::shared_ptr<QZSharingFlow> create(std::string id) {
        auto flow = std::make_shared<QZSharingFlow>();
        flow->setId(std::move(id));
        return flow;
    }
    std::string className() const override { return "QZSharingFlow"; }

    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }
    // The published video's page (link flows share it).
    const std::string& shareLink() const { return shareLink_; }
    void setShareLink(std::string link) { shareLink_ = std::move(link); }
    const std::string& videoTitle() const { return videoTitle_; }
    void setVideoTitle(std::string title) { videoTitle_ = std::move(title); }
    const std::string& videoThumbnailUrl() const { return videoThumbnailUrl_; }
    void setVideoThumbnailUrl(std::string url) { videoThumbnailUrl_ = std::move(url); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    // Mail: the file name the video is attached under. YouTube: the keyword text.
    const std::string& niceShareFileName() const { return niceShareFileName_; }
    void setNiceShareFileName(std::string name) { niceShareFileName_ = std::move(name); }
    const std::string& keywords() const { return keywords_; }
    void setKeywords(std::string keywords) { keywords_ = std::move(keywords); }

private:
    std::string id_;
    std::string shareLink_;
    std::string videoTitle_;
    std::string videoThumbnailUrl_;
    std::string message_;
    std::string niceShareFileName_;
    std::string keywords_;
};

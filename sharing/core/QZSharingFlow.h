#pragma once

// QZSharingFlow: one destination of a share screen (mail, the photo library, a social or video
// service). The state machine asks it what each phase needs and starts the phases with one
// task feedback each: convert, edit the message, authorize, publish. The factories make them;
// the main view shows one button per flow. Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZPlaceholderSharingFlow;
class QZTaskFeedback;
class QZViewController;

// The kind of shared content.
enum class QZShareType : unsigned { image = 0, video = 1, link = 2 };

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
    static constexpr const char* kTest = "TEST";

    // The flow the factories make until each destination has its own.
    static std::shared_ptr<QZPlaceholderSharingFlow> create(std::string id);

    virtual void saveDataToDictionary(platform::Dictionary& data) = 0;
    virtual void restoreDataFromDictionary(const platform::Dictionary& data) = 0;
    // Empty when unset.
    virtual std::string id() const = 0;
    virtual QZShareType shareType() const = 0;
    virtual bool isAvailable() const = 0;
    virtual bool shouldConvert() const = 0;
    virtual void convertWithFeedback(std::shared_ptr<QZTaskFeedback> feedback) = 0;
    virtual void cancelConverting() = 0;
    virtual bool shouldAuthorize() const = 0;
    virtual bool shouldSaveData() const = 0;
    virtual bool shouldShowAuthorizingView() const = 0;
    virtual void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                       std::shared_ptr<QZViewController> viewController) = 0;
    virtual bool canCancelAuthorization() const = 0;
    virtual void cancelAuthorizing() = 0;
    virtual void setShareFile(std::optional<std::string> path) = 0;
    virtual bool shouldEditMessage() const = 0;
    virtual std::optional<std::string> message() const = 0;
    virtual void setMessage(std::optional<std::string> message) = 0;
    virtual bool shouldShowPublishingView() const = 0;
    virtual void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                     std::shared_ptr<QZViewController> viewController) = 0;
    virtual bool canCancelPublishing() const = 0;
    virtual void cancelPublishing() = 0;
    virtual bool shouldOpenLinkSharing() const = 0;
    // The published page (link flows: the link to post).
    virtual std::string shareLink() const = 0;

    // Reads the scene makes of a published flow; empty where a class has no such field.
    virtual std::string videoTitle() const { return {}; }
    virtual std::string videoThumbnailUrl() const { return {}; }
    // Mail: the file name the video is attached under. YouTube: the keyword text.
    virtual std::string niceShareFileName() const { return {}; }
    virtual std::string keywords() const { return {}; }
};

// Callers that fill what create() returns need its setters (not while the base flow itself is
// being declared: it includes this header first).
#ifndef TUFTIN_DECLARING_ABSTRACT_SHARING_FLOW
#include "sharing/flows/QZPlaceholderSharingFlow.h"
#endif

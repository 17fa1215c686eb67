#pragma once

// QZFacebookSdkPostHelper: link, photo and video posts through our social-network client's graph
// calls ("me/feed", "me/photos", "me/videos") signed with the session manager's session. One post
// at a time; its delegate (not retained) hears progress, then one of cancelled, finished or
// failed. While a post is in flight this helper is the process-wide progress receiver; it is
// cleared when the post ends and when the helper goes. Progress below 1 is reported at most once
// per 0.1 s of the clock; 1 and above always. Main thread only.

#include "sharing/services/facebook/QZFacebookSdkSessionManager.h"

#include "platform/core/Error.h"
#include "platform/social/FacebookGraphRequest.h"

#include <memory>
#include <optional>
#include <string>

class QZFacebookSdkPostHelperTextDelegate {
public:
    virtual ~QZFacebookSdkPostHelperTextDelegate() = default;
    virtual void facebookPostTextProgress(float progress) = 0;
    virtual void facebookPostTextCanceled() = 0;
    virtual void facebookPostTextFinished() = 0;
    virtual void facebookPostTextFailed(const platform::Error& error) = 0;
};

class QZFacebookSdkPostHelperImageDelegate {
public:
    virtual ~QZFacebookSdkPostHelperImageDelegate() = default;
    virtual void facebookPostImageProgress(float progress) = 0;
    virtual void facebookPostImageCanceled() = 0;
    virtual void facebookPostImageFinished() = 0;
    virtual void facebookPostImageFailed(const platform::Error& error) = 0;
};

class QZFacebookSdkPostHelperVideoDelegate {
public:
    virtual ~QZFacebookSdkPostHelperVideoDelegate() = default;
    virtual void facebookPostVideoProgress(float progress) = 0;
    virtual void facebookPostVideoCanceled() = 0;
    virtual void facebookPostVideoFinished(const std::string& videoUrl) = 0;
    virtual void facebookPostVideoFailed(const platform::Error& error) = 0;
};

class QZFacebookSdkPostHelper : public platform::Object, public platform::FacebookProgressReceiver {
public:
    static constexpr double kProgressInterval = 0.1;
    static constexpr const char* kVideoPathFormat = "/photo.php?v=";

    static std::shared_ptr<QZFacebookSdkPostHelper> initWithFacebookSdkSessionHelper(
        std::shared_ptr<QZFacebookSdkSessionManager> sessionManager);
    ~QZFacebookSdkPostHelper() override;
    std::string className() const override { return "QZFacebookSdkPostHelper"; }

    void postText(const std::string& message, const std::optional<std::string>& link,
                  const std::optional<std::string>& linkName, const std::optional<std::string>& linkDescription,
                  const std::optional<std::string>& linkPictureUrl,
                  std::weak_ptr<QZFacebookSdkPostHelperTextDelegate> delegate);
    void postImage(const std::string& path, const std::optional<std::string>& message,
                   std::weak_ptr<QZFacebookSdkPostHelperImageDelegate> delegate);
    void postVideo(const std::string& path, const std::string& title, const std::string& description,
                   std::weak_ptr<QZFacebookSdkPostHelperVideoDelegate> delegate);
    void cancelPosting();

    void connectionDidSendBodyData(std::int64_t totalBytesWritten, std::int64_t totalBytesExpected) override;
    // The video's address on "facebook.www".
    static std::string videoAddress(const std::string& id);

    const std::shared_ptr<platform::FacebookGraphRequest>& requestConnection() const { return requestConnection_; }

private:
    void start(const std::string& path, platform::Dictionary parameters,
               std::function<void(const platform::Value&, const std::optional<platform::Error>&)> completion);
    void clear();

    std::shared_ptr<QZFacebookSdkSessionManager> sessionManager_;
    std::shared_ptr<platform::FacebookGraphRequest> requestConnection_;
    std::weak_ptr<QZFacebookSdkPostHelperTextDelegate> textPostDelegate_;
    std::weak_ptr<QZFacebookSdkPostHelperImageDelegate> imagePostDelegate_;
    std::weak_ptr<QZFacebookSdkPostHelperVideoDelegate> videoPostDelegate_;
    double lastTimeProgressUpdated_ = -1e18;
};

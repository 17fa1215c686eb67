#pragma once

// QZYouTubeVideoSharingFlow: uploads the recorded video to the user's YouTube channel ("YT") and
// then offers its link for sharing. Authorization takes the first of three paths that applies:
// without a usable session the stored session is cleared and the sign-in page is shown, its code
// exchanged for tokens and the account tested for a channel; with an expired token the token is
// refreshed (and the account tested only when it was never found linked); otherwise the account
// is tested. An account without a channel is signed out and ends with
// "QZYouTube6VideoSharingFlowErrorDomain" 2001, so the next share starts at the sign-in page.
//
// The published link is the video's page with an "https" in its first five characters (any case)
// turned into "http"; the publishing feedback gets the page exactly as the service gave it. Saves
// "shareLink" and "videoThumbnailUrl" after the video flow's keys. Main thread only.

#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/services/youtube/QZYouTubeUploader.h"
#include "sharing/services/youtube/QZYouTubeWebViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZYouTubeSessionManager;
class QZYouTubeVideoGaeReporter;

class QZYouTubeVideoSharingFlow : public QZAbstractVideoSharingFlow,
                                  public QZYouTubeLoginDelegate,
                                  public QZYouTubeUploaderDelegate {
public:
    static std::shared_ptr<QZYouTubeVideoSharingFlow> create() { return std::make_shared<QZYouTubeVideoSharingFlow>(); }
    QZYouTubeVideoSharingFlow();
    std::string className() const override { return "QZYouTubeVideoSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;
    bool shouldAuthorize() const override;
    bool shouldShowAuthorizingView() const override { return true; }
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    void continueAuthorizationAfterLoginWithAuthorizationCode(const std::string& code);
    void testUserAccountIfUnlinked(std::shared_ptr<QZTaskFeedback> feedback);
    bool shouldEditMessage() const override { return true; }
    bool canCancelPublishing() const override { return true; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void cancelPublishing() override;
    bool shouldOpenLinkSharing() const override { return true; }

    void youTubeLoginCanceled() override;
    void youTubeLoginSuccess(const std::string& authorizationCode) override;
    void youTubeLoginError(const platform::Error& error) override;
    void youTubeUploadStarted() override;
    void youTubeUploadProgress(float progress) override;
    void youTubeUploadCanceled() override;
    void youTubeUploadFinished(const std::string& videoUrl, const std::optional<std::string>& thumbnailUrl) override;
    void youTubeUploadError(const platform::Error& error) override;

    // The link with "https" turned into "http" where it starts within the first five characters.
    static std::string linkWithPlainScheme(const std::string& url);

    std::string shareLink() const override { return shareLink_.value_or(std::string()); }
    const std::optional<std::string>& optionalShareLink() const { return shareLink_; }
    std::string videoThumbnailUrl() const override { return videoThumbnailUrl_.value_or(std::string()); }
    std::string keywords() const override { return keywords_; }
    void setKeywords(std::string keywords) { keywords_ = std::move(keywords); }
    const std::string& category() const { return category_; }
    void setCategory(std::string category) { category_ = std::move(category); }
    const std::shared_ptr<QZYouTubeVideoGaeReporter>& gaeReporter() const { return gaeReporter_; }
    void setGaeReporter(std::shared_ptr<QZYouTubeVideoGaeReporter> reporter) { gaeReporter_ = std::move(reporter); }
    const std::shared_ptr<QZYouTubeSessionManager>& sessionManager() const { return sessionManager_; }
    const std::shared_ptr<QZYouTubeWebViewController>& viewController() const { return viewController_; }
    const std::shared_ptr<QZYouTubeUploader>& uploader() const { return uploader_; }

private:
    // Dismisses the sign-in page, then runs `then`.
    void dismissLoginPage(std::function<void()> then);

    std::optional<std::string> shareLink_;
    std::optional<std::string> videoThumbnailUrl_;
    std::string keywords_;
    std::string category_;
    std::shared_ptr<QZYouTubeVideoGaeReporter> gaeReporter_;
    std::shared_ptr<QZYouTubeSessionManager> sessionManager_;
    std::shared_ptr<QZYouTubeWebViewController> viewController_;
    std::weak_ptr<QZViewController> presenter_;
    std::shared_ptr<QZYouTubeUploader> uploader_;
    std::shared_ptr<QZTaskFeedback> loginFeedback_;
    std::shared_ptr<QZTaskFeedback> uploadFeedback_;
};

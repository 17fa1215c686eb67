/*
 * Runs a YouTube share in two phases, authorization and upload, each with its own stored feedback.
 * authorizeWithFeedback shows the sign-in page, refreshes the token or tests the account; the page
 * answers through the youTubeLogin methods, and a successful login goes on to the token exchange
 * and then the account test. publishWithFeedback creates an uploader that answers through the
 * youTubeUpload methods. The handlers that end a phase move the stored feedback out before calling
 * it, so the next run starts with an empty member.
 */
#include "sharing/flows/QZYouTubeVideoSharingFlow.h"

#include "sharing/core/QZBlockTaskFeedback.h"
#include "sharing/core/QZSharingErrors.h"
#include "sharing/flows/QZFlowScreenPresenter.h"
#include "sharing/services/youtube/QZYouTubeSessionData.h"
#include "sharing/services/youtube/QZYouTubeSessionManager.h"
#include "sharing/services/youtube/QZYouTubeUnlinkedAccountTester.h"
#include "sharing/services/youtube/QZYouTubeVideoGaeReporter.h"

#include "shell/QZViewController.h"

#include <algorithm>
#include <cctype>

QZYouTubeVideoSharingFlow::QZYouTubeVideoSharingFlow() : sessionManager_(QZYouTubeSessionManager::create()) {
    setId(std::string(kYouTube));
}

void QZYouTubeVideoSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractVideoSharingFlow::saveDataToDictionary(data);
    saveProperty(shareLink_, "shareLink", data);
    saveProperty(videoThumbnailUrl_, "videoThumbnailUrl", data);
}

void QZYouTubeVideoSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractVideoSharingFlow::restoreDataFromDictionary(data);
    shareLink_ = loadPropertyForKey("shareLink", data);
    videoThumbnailUrl_ = loadPropertyForKey("videoThumbnailUrl", data);
}

// The same three conditions steer authorizeWithFeedback, which tests the first two in this order
// and takes the account test as what remains. A condition added here needs its own branch there,
// or it would fall through to the account test.
bool QZYouTubeVideoSharingFlow::shouldAuthorize() const {
    return sessionManager_->needToLogin() || sessionManager_->needToRefreshToken() || sessionManager_->needToLinkAccount();
}

void QZYouTubeVideoSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                      std::shared_ptr<QZViewController> viewController) {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    if (sessionManager_->needToLogin()) {
        if (!viewController) {
            feedback->onCancel(); // nowhere to show the sign-in page
            return;
        }
        QZYouTubeSessionData::instance()->clearNow();
        viewController_ = QZYouTubeWebViewController::initWithSessionManager(sessionManager_);
        loginFeedback_ = std::move(feedback);
        presenter_ = viewController;
        auto page = viewController_;
        QZFlowScreenPresenter::present(page, *viewController, [self, page] {
            // Presenting takes time, and the login may have ended or been started again by then.
            // Comparing with the captured page keeps a stale page from reporting a start or
            // beginning a login.
            if (self->viewController_ != page)
                return;
            if (self->loginFeedback_)
                self->loginFeedback_->onStart();
            page->startLoginWithDelegate(self);
        });
        return;
    }
    if (sessionManager_->needToRefreshToken()) {
        sessionManager_->refreshAccessTokenWithDelegate(QZBlockTaskFeedback::initWithBlocks(
            [feedback] { feedback->onStart(); }, [feedback] { feedback->onCancel(); },
            [self, feedback](const platform::Value&) {
                // A refreshed token finishes the authorization at once when the account is already
                // linked; otherwise the same feedback passes to the account test, which reports
                // the ending.
                if (self->sessionManager_->needToLinkAccount())
                    self->testUserAccountIfUnlinked(feedback);
                else
                    feedback->onFinish(platform::Value());
            },
            [feedback](const platform::Error& error) { feedback->onError(error); }));
        return;
    }
    testUserAccountIfUnlinked(std::move(feedback));
}

void QZYouTubeVideoSharingFlow::dismissLoginPage(std::function<void()> then) {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    auto presenter = presenter_.lock();
    // The presenter is held weakly. When it is gone there is nothing to dismiss, but the
    // continuation still has to run, as it carries the feedback's ending or the token exchange.
    if (!presenter) {
        then();
        return;
    }
    presenter->dismissCompatibleViewControllerAnimated(true, std::move(then));
}

void QZYouTubeVideoSharingFlow::youTubeLoginCanceled() {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    dismissLoginPage([self] {
        // Moving the pointer out leaves loginFeedback_ null before the call, so a new
        // authorization started from onCancel can store its own feedback without it being cleared
        // here.
        auto feedback = std::move(self->loginFeedback_);
        self->viewController_.reset();
        if (feedback)
            feedback->onCancel();
    });
}

void QZYouTubeVideoSharingFlow::youTubeLoginError(const platform::Error& error) {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    dismissLoginPage([self, error] {
        auto feedback = std::move(self->loginFeedback_);
        self->viewController_.reset();
        if (feedback)
            feedback->onError(error);
    });
}

void QZYouTubeVideoSharingFlow::youTubeLoginSuccess(const std::string& authorizationCode) {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    dismissLoginPage([self, authorizationCode] {
        // Unlike the other two endings, loginFeedback_ stays in place here: the token exchange
        // takes it when it completes.
        self->viewController_.reset();
        self->continueAuthorizationAfterLoginWithAuthorizationCode(authorizationCode);
    });
}

void QZYouTubeVideoSharingFlow::continueAuthorizationAfterLoginWithAuthorizationCode(const std::string& code) {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    sessionManager_->requestAccessTokenForAuthorizationCode(
        code, QZBlockTaskFeedback::initWithBlocks(
                  [] {},
                  [self] {
                      if (auto feedback = std::move(self->loginFeedback_))
                          feedback->onCancel();
                  },
                  [self](const platform::Value&) {
                      if (auto feedback = std::move(self->loginFeedback_))
                          self->testUserAccountIfUnlinked(feedback);
                  },
                  [self](const platform::Error& error) {
                      if (auto feedback = std::move(self->loginFeedback_))
                          feedback->onError(error);
                  }));
}

void QZYouTubeVideoSharingFlow::testUserAccountIfUnlinked(std::shared_ptr<QZTaskFeedback> feedback) {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    QZYouTubeUnlinkedAccountTester::create()->testUserAccount(QZBlockTaskFeedback::initWithBlocks(
        [] {}, [feedback] { feedback->onCancel(); },
        [self, feedback](const platform::Value& noChannel) {
            // A value of true means the account has no channel, so the session is dropped before
            // the error goes out; false records the account as linked before the finish is
            // reported.
            if (noChannel.asBool()) {
                QZYouTubeSessionManager::logout();
                feedback->onError(
                    platform::Error{sharing::errors::kYouTubeFlowDomain, sharing::errors::kYouTubeNoChannelCode, {}});
                return;
            }
            self->sessionManager_->setAccountLinked();
            feedback->onFinish(platform::Value());
        },
        [feedback](const platform::Error& error) { feedback->onError(error); }));
}

void QZYouTubeVideoSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                    std::shared_ptr<QZViewController>) {
    if (!hasShareFile()) {
        feedback->onStart();
        checkShareFile(*feedback);
        return;
    }
    // Both members are set before uploadVideo, so a report made during that call already finds
    // them. The file may be dereferenced because hasShareFile was checked above, and an absent
    // message becomes an empty string.
    uploadFeedback_ = std::move(feedback);
    uploader_ = QZYouTubeUploader::create();
    uploader_->setGaeReporter(gaeReporter_);
    uploader_->uploadVideo(*shareFile(), videoTitle(), message().value_or(std::string()), keywords_, category_,
                           sharedAs<QZYouTubeVideoSharingFlow>());
}

void QZYouTubeVideoSharingFlow::cancelPublishing() {
    // Only asks the uploader to stop: the feedback hears of it through youTubeUploadCanceled.
    // After an upload has ended uploader_ is null and this does nothing.
    if (uploader_)
        uploader_->cancel();
}

void QZYouTubeVideoSharingFlow::youTubeUploadStarted() {
    if (uploadFeedback_)
        uploadFeedback_->onStart();
}

void QZYouTubeVideoSharingFlow::youTubeUploadProgress(float progress) {
    if (uploadFeedback_ && uploadFeedback_->respondsToProgressChange())
        uploadFeedback_->onProgressChange(progress);
}

std::string QZYouTubeVideoSharingFlow::linkWithPlainScheme(const std::string& url) {
    const std::string head = url.substr(0, 5);
    const bool https = head.size() == 5 && std::ranges::equal(head, std::string_view("https"), [](char a, char b) {
                           return std::tolower(static_cast<unsigned char>(a)) == b;
                       });
    return https ? "http" + url.substr(5) : url;
}

void QZYouTubeVideoSharingFlow::youTubeUploadFinished(const std::string& videoUrl,
                                                      const std::optional<std::string>& thumbnailUrl) {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    // The link is stored before onFinish, so a listener that reads shareLink from the callback
    // gets the new one. self keeps the flow alive while the uploader and feedback are let go.
    shareLink_ = linkWithPlainScheme(videoUrl);
    videoThumbnailUrl_ = thumbnailUrl;
    auto feedback = std::move(uploadFeedback_);
    uploader_.reset();
    if (feedback)
        feedback->onFinish(platform::Value(platform::UrlString{videoUrl}));
}

void QZYouTubeVideoSharingFlow::youTubeUploadCanceled() {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    auto feedback = std::move(uploadFeedback_);
    uploader_.reset();
    if (feedback)
        feedback->onCancel();
}

void QZYouTubeVideoSharingFlow::youTubeUploadError(const platform::Error& error) {
    auto self = sharedAs<QZYouTubeVideoSharingFlow>();
    auto feedback = std::move(uploadFeedback_);
    uploader_.reset();
    if (feedback)
        feedback->onError(error);
}

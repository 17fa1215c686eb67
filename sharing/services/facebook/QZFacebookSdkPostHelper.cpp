/*
 * Posts text, a picture or a video as a graph request and reports the outcome to a delegate of the
 * matching kind. Each post method builds its parameters, notes its delegate for progress and calls
 * start(), which sends the request and registers the helper as receiver of upload progress. The
 * answer runs the post's own completion, after which clear() empties the shared state. Delegates
 * are held weakly, so one that has gone simply hears nothing. The caller must keep the helper
 * alive until the answer, since the request does not.
 */
#include "sharing/services/facebook/QZFacebookSdkPostHelper.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"

#include <algorithm>
#include <cctype>

using platform::FacebookGraphRequest;

namespace {

// Blank text counts as none: "  " gives false, " a" gives true. The unsigned char matters, because
// isspace is undefined for negative values.
bool hasText(const std::string& text) {
    return std::ranges::any_of(text, [](unsigned char c) { return !std::isspace(c); });
}

// Domain and code must both match, as the same number in another domain means something else.
bool isCancel(const platform::Error& error) {
    return error.domain == FacebookGraphRequest::kErrorDomain && error.code == FacebookGraphRequest::kOperationCancelled;
}

} // namespace

std::shared_ptr<QZFacebookSdkPostHelper> QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(
    std::shared_ptr<QZFacebookSdkSessionManager> sessionManager) {
    auto helper = std::make_shared<QZFacebookSdkPostHelper>();
    helper->sessionManager_ = std::move(sessionManager);
    return helper;
}

QZFacebookSdkPostHelper::~QZFacebookSdkPostHelper() {
    // A gone helper must not stay the receiver (the slot is weak, but another helper may be in it).
    if (FacebookGraphRequest::currentProgressReceiver().get() == nullptr)
        FacebookGraphRequest::setCurrentProgressReceiver({});
}

std::string QZFacebookSdkPostHelper::videoAddress(const std::string& id) {
    // Empty when the service has no address.
    return platform::ServiceEndpoints::address("facebook.www", kVideoPathFormat + id).value_or("");
}

void QZFacebookSdkPostHelper::start(const std::string& path, platform::Dictionary parameters,
                                    std::function<void(const platform::Value&, const std::optional<platform::Error>&)> completion) {
    // Stays empty without a session manager or token data; the request is still sent.
    std::string token;
    if (sessionManager_) {
        const auto& data = sessionManager_->fbSession().tokenData();
        token = data ? data->accessToken : "";
    }
    requestConnection_ = FacebookGraphRequest::create(token, path, std::move(parameters), "POST");
    // There is one slot for all helpers, so the latest post receives the progress. It is filled
    // before the request starts, so that the first bytes are reported too.
    FacebookGraphRequest::setCurrentProgressReceiver(std::dynamic_pointer_cast<platform::FacebookProgressReceiver>(shared_from_this()));
    // The handler holds the helper weakly because the helper owns the connection; a strong capture
    // could keep both alive in a cycle.
    requestConnection_->startWithCompletionHandler(
        [weak = weakAs<QZFacebookSdkPostHelper>(), completion = std::move(completion)](
            const platform::Value& result, const std::optional<platform::Error>& error) {
            // The helper is held for the handler's length.
            auto self = weak.lock();
            // If the helper has gone, the completion is skipped and the delegate hears nothing.
            if (!self)
                return;
            completion(result, error);
            // Runs after the completion, which does not depend on the members: it carries its own
            // weak copy of the delegate.
            self->clear();
        });
}

void QZFacebookSdkPostHelper::clear() {
    textPostDelegate_.reset();
    imagePostDelegate_.reset();
    videoPostDelegate_.reset();
    requestConnection_.reset();
    // Another helper may have taken the slot since, so it is emptied only if it still points here.
    // The cast gives the address of the base part that the slot stores.
    if (FacebookGraphRequest::currentProgressReceiver().get() == static_cast<platform::FacebookProgressReceiver*>(this))
        FacebookGraphRequest::setCurrentProgressReceiver({});
}

void QZFacebookSdkPostHelper::postText(const std::string& message, const std::optional<std::string>& link,
                                       const std::optional<std::string>& linkName,
                                       const std::optional<std::string>& linkDescription,
                                       const std::optional<std::string>& linkPictureUrl,
                                       std::weak_ptr<QZFacebookSdkPostHelperTextDelegate> delegate) {
    platform::Dictionary params;
    // A blank message is left out of the request altogether, not sent as empty text.
    if (hasText(message))
        params.set("message", message);
    // Picture, name and description describe the link, so without one they are dropped.
    if (link) {
        params.set("link", *link);
        if (linkPictureUrl)
            params.set("picture", *linkPictureUrl);
        if (linkName)
            params.set("name", *linkName);
        if (linkDescription)
            params.set("description", *linkDescription);
    }
    // Set before start() for the progress calls; the outcome goes through the copy captured below.
    textPostDelegate_ = delegate;
    start("me/feed", std::move(params), [delegate](const platform::Value&, const std::optional<platform::Error>& error) {
        auto d = delegate.lock();
        if (!d)
            return;
        // A cancellation also arrives as an error, so it must be tested before the general case.
        if (error && isCancel(*error))
            d->facebookPostTextCanceled();
        else if (error)
            d->facebookPostTextFailed(*error);
        else
            d->facebookPostTextFinished();
    });
}

void QZFacebookSdkPostHelper::postImage(const std::string& path, const std::optional<std::string>& message,
                                        std::weak_ptr<QZFacebookSdkPostHelperImageDelegate> delegate) {
    platform::Dictionary params;
    // A file that cannot be read is sent as empty data.
    params.set("source", platform::Value(platform::FileSystem::readFile(path).value_or(platform::Data{})));
    // Unlike in postText, a missing message is sent as empty text.
    params.set("message", message.value_or(""));
    imagePostDelegate_ = delegate;
    start("me/photos", std::move(params), [delegate](const platform::Value& result, const std::optional<platform::Error>& error) {
        auto d = delegate.lock();
        if (!d)
            return;
        // No error is not enough for success: the answer must be a dictionary with an id.
        // Otherwise the post fails with "UNKNOWN" 2, where a video uses 1.
        if (error && isCancel(*error))
            d->facebookPostImageCanceled();
        else if (error)
            d->facebookPostImageFailed(*error);
        else if (result.dictionary() && !result["id"].isNull())
            d->facebookPostImageFinished();
        else
            d->facebookPostImageFailed(platform::Error::make("UNKNOWN", 2));
    });
}

void QZFacebookSdkPostHelper::postVideo(const std::string& path, const std::string& title,
                                        const std::string& description,
                                        std::weak_ptr<QZFacebookSdkPostHelperVideoDelegate> delegate) {
    platform::Dictionary params;
    // The video's data goes under its file name, so /tmp/clip.mp4 is sent with the key "clip.mp4".
    params.set(platform::Url::fileUrl(path).lastPathComponent(),
               platform::Value(platform::FileSystem::readFile(path).value_or(platform::Data{})));
    params.set("title", title);
    params.set("description", description);
    videoPostDelegate_ = delegate;
    start("me/videos", std::move(params), [delegate](const platform::Value& result, const std::optional<platform::Error>& error) {
        auto d = delegate.lock();
        if (!d)
            return;
        // Judged as for a picture, but here the id is also used, to build the address handed to
        // the delegate.
        if (error && isCancel(*error))
            d->facebookPostVideoCanceled();
        else if (error)
            d->facebookPostVideoFailed(*error);
        else if (result.dictionary() && !result["id"].isNull())
            d->facebookPostVideoFinished(videoAddress(result["id"].asString()));
        else
            d->facebookPostVideoFailed(platform::Error::make("UNKNOWN", 1));
    });
}

void QZFacebookSdkPostHelper::cancelPosting() {
    // Nothing is cleared here; that is left to the completion handler. With no request under way
    // the call does nothing.
    if (requestConnection_)
        requestConnection_->cancel();
}

void QZFacebookSdkPostHelper::connectionDidSendBodyData(std::int64_t totalBytesWritten, std::int64_t totalBytesExpected) {
    // Without a positive total there is no fraction to report, and zero would be a division by
    // zero.
    if (totalBytesExpected <= 0)
        return;
    // 250 of 1000 bytes gives 0.25.
    const float fraction = static_cast<float>(static_cast<double>(totalBytesWritten) / static_cast<double>(totalBytesExpected));
    // Only partial progress is held back by the interval; a fraction of 1 goes out at once, so the
    // delegate does not miss the end.
    if (fraction < 1) {
        const double now = platform::Clock::shared().now();
        if (now <= lastTimeProgressUpdated_ + kProgressInterval)
            return;
        // Noted only for partial reports that are let through, so skipped ones do not push the
        // next report back.
        lastTimeProgressUpdated_ = now;
    }
    // The three slots are tried in turn; an empty or expired one is passed over.
    if (auto d = textPostDelegate_.lock())
        d->facebookPostTextProgress(fraction);
    if (auto d = imagePostDelegate_.lock())
        d->facebookPostImageProgress(fraction);
    if (auto d = videoPostDelegate_.lock())
        d->facebookPostVideoProgress(fraction);
}

/*
 * Fetches the account's profile and parses it, with this object as the parser's delegate.
 * didStartElement records the marker element in incomplete_, and testUserAccount reports that flag
 * once the parse has succeeded.
 */
#include "sharing/services/youtube/QZYouTubeUnlinkedAccountTester.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/youtube/QZYouTubeSessionData.h"
#include "sharing/services/youtube/QZYouTubeSessionManager.h"
#include "sharing/services/youtube/QZYouTubeUploader.h"

#include "platform/net/ServiceEndpoints.h"
#include "platform/net/UrlConnection.h"

void QZYouTubeUnlinkedAccountTester::testUserAccount(const std::shared_ptr<QZTaskFeedback>& feedback) {
    // Holds the tester through the blocking request and the callbacks, in case the feedback drops
    // the last reference.
    auto self = shared_from_this();
    feedback->onStart();
    const auto endpoint = platform::ServiceEndpoints::address(QZYouTubeSessionManager::kDataService, kProfilePath);
    if (!endpoint) {
        feedback->onError(platform::ServiceEndpoints::offlineError(QZYouTubeSessionManager::kDataService));
        return;
    }
    platform::UrlRequest request(*endpoint);
    request.setValue("Bearer " + QZYouTubeSessionData::instance()->accessToken().value_or(""), "Authorization");
    request.setValue(QZYouTubeUploader::kGDataVersion, "GData-Version");
    const auto reply = platform::UrlConnection::sendSynchronousRequest(std::move(request));
    if (reply.error) {
        feedback->onError(*reply.error);
        return;
    }
    // Cleared before each parse, since didStartElement only ever sets it and an earlier result
    // would otherwise stick.
    incomplete_ = false;
    platform::XmlParser parser(reply.data);
    // A reply that breaks off after the marker leaves incomplete_ true although the test failed,
    // so trust the flag only after onFinish.
    if (!parser.parse(*this)) {
        feedback->onError(platform::Error{kParseErrorDomain, kParseErrorCode, {}});
        return;
    }
    feedback->onFinish(platform::Value(incomplete_));
}

void QZYouTubeUnlinkedAccountTester::didStartElement(platform::XmlParser&, const std::string& qualifiedName,
                                                     const platform::XmlAttributes&) {
    if (qualifiedName == "yt:incomplete")
        incomplete_ = true;
}

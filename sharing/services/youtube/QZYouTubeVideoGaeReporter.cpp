/*
 * Reports a finished upload with a signed POST whose query describes the video and the app and
 * whose body is the upload's raw reply. reportSuccessfulUploadToGae takes the app's parameters
 * from QZAppsGrid, reportPath builds the path and query, and signature hashes the same values with
 * a salt.
 */
#include "sharing/services/youtube/QZYouTubeVideoGaeReporter.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZURLUtils.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"

namespace {

// reportPath compares this text with "iPad" to choose its path, and the signature includes it, so
// the spelling matters.
std::string family() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad ? "iPad"
                                                                                                           : "iPhone";
}

} // namespace

// The values are joined without separators in a fixed order and then hashed. A receiver has to
// repeat the same order to get the same digest, so moving or dropping a field changes every
// signature.
std::string QZYouTubeVideoGaeReporter::signature(const std::string& family, const std::string& videoUrl,
                                                 const platform::Dictionary& params, const std::string& addOns) {
    const auto value = [&](const char* key) { return params.get(key).asString(); };
    return QZURLUtils::sha1StringWithString(std::string(kService) + family + value("appname") + videoUrl +
                                            value("uid") + value("lc") + value("v") + value("model") + addOns + kSalt);
}

std::string QZYouTubeVideoGaeReporter::reportPath(const std::string& family, const std::string& videoUrl,
                                                  const platform::Dictionary& params) {
    const std::string addOns;
    const auto value = [&](const char* key) { return params.get(key).asString(); };
    // The values signed here must be the ones sent. appname goes into the signature but is not a
    // query parameter.
    const platform::Dictionary query{{"videoUrl", videoUrl}, {"uid", value("uid")},     {"lc", value("lc")},
                                     {"v", value("v")},      {"model", value("model")}, {"addOns", addOns},
                                     {"sig", signature(family, videoUrl, params, addOns)}};
    const std::string path = platform::format(family == "iPad" ? kTabletPath : kPhonePath, platform::Value(kService),
                                              platform::Value(QZAppsGridItem::getAppURLScheme().value_or("")));
    return QZURLUtils::urlStringWithParameters(path, query);
}

void QZYouTubeVideoGaeReporter::reportSuccessfulUploadToGae(const std::string& videoUrl, const std::string& responseBody) {
    const auto params = QZAppsGrid::sharedAppsGrid()->genericPushParameters();
    // marker() ends with "/", the path begins with one.
    const std::string url =
        "http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) + reportPath(family(), videoUrl, params).substr(1);
    auto request = QZAsyncHttpRequest::create(url, "POST", true);
    // The body is the XML reply of the upload, not JSON.
    request->setIsContentTypeJSON(false);
    // The callback holds a strong reference, so the reporter lives as long as the request keeps
    // the callback, even if the uploader is gone.
    request->setCallbackSelector(shared_from_this(), [self = sharedAs<QZYouTubeVideoGaeReporter>()](QZAsyncHttpRequest& r) {
        self->asyncGaeRequestFinished(r);
    });
    request->sendRequestWithBody(responseBody);
}

void QZYouTubeVideoGaeReporter::asyncGaeRequestFinished(QZAsyncHttpRequest&) {}

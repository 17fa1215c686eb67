#pragma once

// QZYouTubeVideoGaeReporter: tells the maker's server of every finished YouTube upload: a POST to
// "/rest/parlane/v1/video/register-upload/YouTube/<family>/<app URL scheme>/" on the maker's host
// (through QZAsyncHttpRequest, so the fallback host and "--server" apply; without a server it fails
// as offline) with the query "videoUrl", "uid", "lc", "v", "model", "addOns" (always present and
// empty) and "sig", the SHA-1 of those values in a fixed order with the salt; the body is the
// upload's reply. The answer is ignored and nothing is retried. Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <string>

class QZAsyncHttpRequest;

class QZYouTubeVideoGaeReporter : public platform::Object {
public:
    static constexpr const char* kService = "YouTube";
    static constexpr const char* kPhonePath = "/rest/parlane/v1/video/register-upload/%@/iPhone/%@/";
    static constexpr const char* kTabletPath = "/rest/parlane/v1/video/register-upload/%@/iPad/%@/";
    static constexpr const char* kSalt = "k4p2zq8wm3x";

    static std::shared_ptr<QZYouTubeVideoGaeReporter> create() { return std::make_shared<QZYouTubeVideoGaeReporter>(); }
    std::string className() const override { return "QZYouTubeVideoGaeReporter"; }

    void reportSuccessfulUploadToGae(const std::string& videoUrl, const std::string& responseBody);
    // The request's callback: the answer is not needed.
    void asyncGaeRequestFinished(QZAsyncHttpRequest& request);

    // SHA-1 hex of "YouTube", the family and the parameters' "appname", the video URL, the
    // parameters' "uid", "lc", "v" and "model", the add-ons and the salt, with nothing between.
    static std::string signature(const std::string& family, const std::string& videoUrl,
                                 const platform::Dictionary& params, const std::string& addOns);
    // The report's address for the installation parameters (without the maker's host).
    static std::string reportPath(const std::string& family, const std::string& videoUrl,
                                  const platform::Dictionary& params);
};

#pragma once

// QZYouTubeUnlinkedAccountTester: asks the video service whether the signed-in account still has
// no channel: a GET of "youtube.data" + "/feeds/api/users/default" with the access token
// ("Bearer") and "GData-Version: 2.1", made blocking (the feedback hears everything within the
// call). The profile holding an element "yt:incomplete" means no channel. Finishes with a boolean
// (true: no channel yet); a reply that is not XML fails with "could not parse response" 2, a
// transport failure with its own error. Main thread only.

#include "platform/core/Object.h"
#include "platform/foundation/data/XmlParser.h"

#include <memory>

class QZTaskFeedback;

class QZYouTubeUnlinkedAccountTester : public platform::Object, public platform::XmlParserDelegate {
public:
    static constexpr const char* kProfilePath = "/feeds/api/users/default";
    static constexpr const char* kParseErrorDomain = "could not parse response";
    static constexpr int kParseErrorCode = 2;

    static std::shared_ptr<QZYouTubeUnlinkedAccountTester> create() {
        return std::make_shared<QZYouTubeUnlinkedAccountTester>();
    }
    std::string className() const override { return "QZYouTubeUnlinkedAccountTester"; }

    void testUserAccount(const std::shared_ptr<QZTaskFeedback>& feedback);
    bool incomplete() const { return incomplete_; }

    void didStartElement(platform::XmlParser& parser, const std::string& qualifiedName,
                         const platform::XmlAttributes& attributes) override;

private:
    bool incomplete_ = false;
};

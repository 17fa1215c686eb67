#pragma once

// QZAnalyticsSharingEventObserver: the share screen's default observer. Closing, playing, choosing
// a destination ("ShareMenuClicked") and a finished publish ("ShareMenuCompleted") become one
// analytics event each, with one argument: the share type's key ("image", "video", "link") set
// to the event name ("close", "play", or the destination's name such as "library"). The test
// flow logs nothing. The fill and find members are the hooks a subclass overrides; a share type
// outside 0-2 or an unknown flow id throws NamedException "NSInvalidArgumentException" (a
// programming error). Main thread only.

#include "sharing/core/QZSharingEventObserver.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

class QZAnalyticsSharingEventObserver : public platform::Object, public QZSharingEventObserver {
public:
    static constexpr const char* kClickedEvent = "ShareMenuClicked";
    static constexpr const char* kCompletedEvent = "ShareMenuCompleted";

    std::string className() const override { return "QZAnalyticsSharingEventObserver"; }

    void onSharingClose(QZShareType type) override;
    virtual void fillOnSharingCloseEventArguments(platform::Dictionary& args, const std::string& eventName,
                                                  QZShareType type);
    void onSharingPlayback(QZShareType type) override;
    virtual void fillOnSharingPlaybackEventArguments(platform::Dictionary& args, const std::string& eventName,
                                                     QZShareType type);
    void onFlowSelect(const Flow& flow) override;
    virtual std::optional<std::string> findOnFlowSelectEventNameForFlow(const Flow& flow);
    virtual void fillOnFlowSelectEventArguments(platform::Dictionary& args, const std::string& eventName,
                                                const Flow& flow);
    void onConvertFinishForFlow(const Flow&) override {}
    void onConvertCancelForFlow(const Flow&) override {}
    void onConvertErrorForFlor(const Flow&) override {}
    void onAuthorizeFinishForFlow(const Flow&) override {}
    void onAuthorizeCancelForFlow(const Flow&) override {}
    void onAuthorizeError(const platform::Error&, const Flow&) override {}
    void onPublishFinishForFlow(const Flow& flow) override;
    virtual std::optional<std::string> findOnPublishFinishEventNameForFlow(const Flow& flow);
    virtual void fillOnPublishFinishEventArguments(platform::Dictionary& args, const std::string& eventName,
                                                   const Flow& flow);
    void onPublishCancelForFlow(const Flow&) override {}
    void onPublishError(const platform::Error&, const Flow&) override {}

    // "image", "video" or "link"; throws for another type.
    static std::string keyForShareType(QZShareType type);
    // The destination's event name by the table; none for the test flow; throws for an unknown id.
    static std::optional<std::string> eventNameForFlow(const QZSharingFlow& flow);
};

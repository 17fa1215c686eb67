/*
 * Turns what happens on the share screen into analytics events. Each event has one argument, whose
 * key is the share type and whose value names the action or the service. Closing, replaying and
 * choosing a flow are sent as clicked events, and a finished publish as a completed event. Flow
 * names come from eventNameForFlow, where nullopt means that nothing is sent and an unknown flow
 * throws.
 */
#include "sharing/core/QZAnalyticsSharingEventObserver.h"

#include "marketing/analytics/QZAnalitics.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"

namespace {

// Being noreturn, it can end functions that must return a value. A type with the number 7 gives
// "Unknown shareType=7".
[[noreturn]] void throwUnknownShareType(QZShareType type) {
    throw platform::NamedException(platform::NamedException::kInvalidArgument,
                                   "Unknown shareType=" + std::to_string(static_cast<unsigned>(type)));
}

} // namespace

// The switch has no default, so a compiler can warn when a new share type lacks a case; a value
// outside the enum falls through to the throw.
std::string QZAnalyticsSharingEventObserver::keyForShareType(QZShareType type) {
    switch (type) {
    case QZShareType::image:
        return "image";
    case QZShareType::video:
        return "video";
    case QZShareType::link:
        return "link";
    }
    throwUnknownShareType(type);
}

// A flow with a new id needs a branch here, or reporting its selection or its publishing throws.
std::optional<std::string> QZAnalyticsSharingEventObserver::eventNameForFlow(const QZSharingFlow& flow) {
    const auto id = flow.id();
    if (id == QZSharingFlow::kPhotos)
        return "library";
    if (id == QZSharingFlow::kMail)
        return "email";
    if (id == QZSharingFlow::kFacebook) {
        // Several flow classes share the Facebook id, so the class tells the system account flows
        // from the others. Classes are looked up by name, which spares including their headers.
        for (const char* accountFlow :
             {"QZFacebookIos6TextSharingFlow", "QZFacebookIos6ImageSharingFlow", "QZFacebookIos6VideoSharingFlow"})
            if (platform::ClassRegistry::isKindOfClass(flow, accountFlow))
                return "facebookIos6";
        return "facebook";
    }
    if (id == QZSharingFlow::kTwitter) {
        // Twitter videos get a name of their own, while pictures and links share one.
        switch (flow.shareType()) {
        case QZShareType::image:
        case QZShareType::link:
            return "twitter";
        case QZShareType::video:
            return "twitterTwitVid";
        }
        throwUnknownShareType(flow.shareType());
    }
    if (id == QZSharingFlow::kYouTube)
        return "youtube";
    if (id == QZSharingFlow::kRenren)
        return "renren";
    if (id == QZSharingFlow::kSinaWeibo)
        return "sinaWeibo";
    // The test flow is known but not reported, so it gives nullopt instead of reaching the throw
    // below.
    if (id == QZSharingFlow::kTest)
        return std::nullopt;
    throw platform::NamedException(platform::NamedException::kInvalidArgument,
                                   "Unknown eventName for flow " + flow.description());
}

// Closing the screen of a picture sends the argument "image" = "close".
void QZAnalyticsSharingEventObserver::onSharingClose(QZShareType type) {
    platform::Dictionary args;
    fillOnSharingCloseEventArguments(args, "close", type);
    QZAnalitics::event(kClickedEvent, args);
}

void QZAnalyticsSharingEventObserver::fillOnSharingCloseEventArguments(platform::Dictionary& args,
                                                                       const std::string& eventName, QZShareType type) {
    args.set(keyForShareType(type), eventName);
}

void QZAnalyticsSharingEventObserver::onSharingPlayback(QZShareType type) {
    platform::Dictionary args;
    fillOnSharingPlaybackEventArguments(args, "play", type);
    QZAnalitics::event(kClickedEvent, args);
}

void QZAnalyticsSharingEventObserver::fillOnSharingPlaybackEventArguments(platform::Dictionary& args,
                                                                          const std::string& eventName,
                                                                          QZShareType type) {
    // Only a video can be replayed; another type throws here, before the caller sends its event.
    if (type != QZShareType::video)
        throwUnknownShareType(type);
    args.set("video", eventName);
}

// The flow must not be null, as it is dereferenced for its name. Choosing Twitter for a video
// sends "video" = "twitterTwitVid".
void QZAnalyticsSharingEventObserver::onFlowSelect(const Flow& flow) {
    const auto name = findOnFlowSelectEventNameForFlow(flow);
    if (!name)
        return;
    platform::Dictionary args;
    fillOnFlowSelectEventArguments(args, *name, flow);
    QZAnalitics::event(kClickedEvent, args);
}

std::optional<std::string> QZAnalyticsSharingEventObserver::findOnFlowSelectEventNameForFlow(const Flow& flow) {
    return eventNameForFlow(*flow);
}

void QZAnalyticsSharingEventObserver::fillOnFlowSelectEventArguments(platform::Dictionary& args,
                                                                     const std::string& eventName, const Flow& flow) {
    args.set(keyForShareType(flow->shareType()), eventName);
}

void QZAnalyticsSharingEventObserver::onPublishFinishForFlow(const Flow& flow) {
    const auto name = findOnPublishFinishEventNameForFlow(flow);
    if (!name)
        return;
    platform::Dictionary args;
    fillOnPublishFinishEventArguments(args, *name, flow);
    QZAnalitics::event(kCompletedEvent, args);
}

// Uses the same names as the selection, so the two events for one flow differ only in the event
// itself. A link published by mail gives "link" = "email" in both.
std::optional<std::string> QZAnalyticsSharingEventObserver::findOnPublishFinishEventNameForFlow(const Flow& flow) {
    return eventNameForFlow(*flow);
}

void QZAnalyticsSharingEventObserver::fillOnPublishFinishEventArguments(platform::Dictionary& args,
                                                                        const std::string& eventName,
                                                                        const Flow& flow) {
    args.set(keyForShareType(flow->shareType()), eventName);
}

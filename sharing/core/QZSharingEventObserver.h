#pragma once

// QZSharingEventObserver: what the share states report of a share, for analytics. Every event is
// reported on the main thread; the flow is the state's current flow.

#include "sharing/core/QZSharingFlow.h"

#include "platform/core/Error.h"

#include <memory>

class QZSharingEventObserver {
public:
    using Flow = std::shared_ptr<QZSharingFlow>;
    virtual ~QZSharingEventObserver() = default;

    virtual void onSharingClose(QZShareType type) = 0;
    virtual void onSharingPlayback(QZShareType type) = 0;
    virtual void onFlowSelect(const Flow& flow) = 0;
    virtual void onConvertFinishForFlow(const Flow& flow) = 0;
    virtual void onConvertCancelForFlow(const Flow& flow) = 0;
    virtual void onConvertErrorForFlor(const Flow& flow) = 0;
    virtual void onAuthorizeFinishForFlow(const Flow& flow) = 0;
    virtual void onAuthorizeCancelForFlow(const Flow& flow) = 0;
    virtual void onAuthorizeError(const platform::Error& error, const Flow& flow) = 0;
    virtual void onPublishFinishForFlow(const Flow& flow) = 0;
    virtual void onPublishCancelForFlow(const Flow& flow) = 0;
    virtual void onPublishError(const platform::Error& error, const Flow& flow) = 0;
};

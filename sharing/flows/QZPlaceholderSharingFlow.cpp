/*
 * Stands in for destinations without a flow of their own: create makes a placeholder that carries
 * the requested id, and publishing it fails with an error naming that id.
 */
#include "sharing/flows/QZPlaceholderSharingFlow.h"

#include "sharing/core/QZSharingErrors.h"
#include "sharing/core/QZTaskFeedback.h"
#include "sharing/flows/QZSharingFlowClasses.h"

#include "platform/core/Error.h"

std::shared_ptr<QZPlaceholderSharingFlow> QZSharingFlow::create(std::string id) {
    // Runs on each create, so registerAll has to bear being called repeatedly.
    QZSharingFlowClasses::registerAll();
    auto flow = std::make_shared<QZPlaceholderSharingFlow>();
    flow->setId(std::move(id));
    return flow;
}

void QZPlaceholderSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                   std::shared_ptr<QZViewController>) {
    // No start is reported before the error. For the id "MAIL" the text reads "Sharing to MAIL is
    // not available yet."
    feedback->onError(platform::Error::make(sharing::errors::kPlaceholderFlowDomain,
                                            sharing::errors::kPlaceholderFlowCode,
                                            "Sharing to " + id() + " is not available yet."));
}

#pragma once

// What the flows that share through the platform's mail composer have in common: the composer
// filled with subject and HTML body, presented (a form sheet on a tablet, the horizontal flip
// elsewhere, animated) with onStart once it is shown, and its answer reported after it is
// dismissed. Main thread only.

#include "platform/messageui/MailComposeViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZTaskFeedback;
class QZViewController;

namespace sharing::detail {

// A composer with the flow as delegate; a missing subject leaves none, a missing body an empty one.
std::shared_ptr<platform::MailComposeViewController>
makeMailComposer(std::weak_ptr<platform::MailComposeViewControllerDelegate> delegate,
                 const std::optional<std::string>& subject, const std::optional<std::string>& htmlBody);

void presentMailComposer(const std::shared_ptr<platform::MailComposeViewController>& composer,
                         QZViewController& viewController, std::shared_ptr<QZTaskFeedback> feedback);

// Dismisses the composer (animated), then: cancelled onCancel, saved onFinish 1, sent onFinish 2,
// failed onError with its error.
void finishMailComposer(platform::MailComposeViewController& composer, platform::MailComposeResult result,
                        const std::optional<platform::Error>& error,
                        std::shared_ptr<QZTaskFeedback> feedback);

} // namespace sharing::detail

#pragma once

// Shared steps of the two account helpers: the echo of the first Twitter account, and handing an
// account-store answer (which comes on a worker thread) to the main loop. Main thread, except
// that the answer handler may be called from any thread.

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/twitter/QZTwitterOAuthData.h"

#include "platform/social/AccountStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QZAccountAccess {

// Signed with the first account; no echo without an account or a "twitter.api" address.
std::shared_ptr<QZTwitterOAuthData> twitterOAuthData(const std::vector<platform::SocialAccount>& accounts);

// A store completion that runs `handle` on the main loop with the answer.
platform::AccountStore::AccessCompletion onMainLoop(
    std::function<void(bool granted, const std::optional<platform::Error>& error)> handle);

} // namespace QZAccountAccess

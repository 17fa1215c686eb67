/*
 * Prepares a signed verify-credentials request, without sending it, and packs its Authorization
 * header and address as echo data; separately, wraps an answer handler so that it runs on the main
 * loop.
 */
#include "sharing/services/QZAccountAccess.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/social/OAuthSigner.h"

namespace QZAccountAccess {

std::shared_ptr<QZTwitterOAuthData> twitterOAuthData(const std::vector<platform::SocialAccount>& accounts) {
    const std::string verifyUrl =
        platform::ServiceEndpoints::address("twitter.api", platform::OAuthSigner::kVerifyCredentialsPath).value_or("");
    if (accounts.empty())
        return QZTwitterOAuthData::initWithEcho(std::nullopt, verifyUrl);
    auto request = platform::OAuthSigner::twitterVerifyCredentials(accounts.front());
    // With no signed request the result still carries the verify address, just without an echo.
    if (!request)
        return QZTwitterOAuthData::initWithEcho(std::nullopt, verifyUrl);
    return QZTwitterOAuthData::initWithEcho(request->valueForHeaderField("Authorization"), request->url);
}

platform::AccountStore::AccessCompletion onMainLoop(
    std::function<void(bool granted, const std::optional<platform::Error>& error)> handle) {
    return [handle = std::move(handle)](bool granted, const std::optional<platform::Error>& error) {
        // The error is captured by copy, because the caller's reference may be gone by the time
        // the loop runs this.
        platform::RunLoop::main().post([handle, granted, error] { handle(granted, error); });
    };
}

} // namespace QZAccountAccess

#pragma once

// AccountStore: the device's store of social-network accounts (Facebook, Twitter, Sina Weibo),
// with the app's Twitter consumer pair. This is the simulator every run uses, installed through
// Services: tests and the simulators file fill it and choose how access requests are answered.
// It records every access request it is asked.
//
// Asked on the main thread. An access answer arrives on a worker thread, as the platform's does:
// the caller hands it to the main loop itself. The store joins its workers when it goes.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

enum class SocialAccountType { facebook = 1, twitter = 2, sinaWeibo = 3 };

// "facebook", "twitter", "sinaWeibo"; nothing for another name.
std::optional<SocialAccountType> socialAccountTypeNamed(const std::string& name);

struct SocialAccount {
    SocialAccountType type = SocialAccountType::twitter;
    std::string userName;
    std::string oauthToken;
    std::string oauthTokenSecret;
};

class AccountStore final : public Object {
public:
    static constexpr const char* kErrorDomain = "AccountStoreErrorDomain";
    // The user denied the app access.
    static constexpr std::int64_t kAccessDeniedCode = 7;
    // The code of the "another error" answer.
    static constexpr std::int64_t kOtherErrorCode = 6;
    // The options of a Facebook access request: the app id, the permission list and the audience.
    static constexpr const char* kFacebookAppIdKey = "facebookAppId";
    static constexpr const char* kFacebookPermissionsKey = "facebookPermissions";
    static constexpr const char* kFacebookAudienceKey = "facebookAudience";
    static constexpr const char* kFacebookAudienceFriends = "friends";

    enum class AccessAnswer { granted, denied, otherError, refusedWithoutError };
    // "granted", "denied", "error", "refused"; nothing for another name.
    static std::optional<AccessAnswer> accessAnswerNamed(const std::string& name);

    using AccessCompletion = std::function<void(bool granted, const std::optional<Error>& error)>;
    struct AccessRequest {
        SocialAccountType type;
        Value options;
    };

    // The store in Services (this simulator, empty, until one is installed).
    static std::shared_ptr<AccountStore> shared();
    ~AccountStore() override;
    std::string className() const override { return "AccountStore"; }

    std::vector<SocialAccount> accounts(SocialAccountType type) const;
    bool hasAccount(SocialAccountType type) const { return !accounts(type).empty(); }
    void addAccount(SocialAccount account);
    void removeAllAccounts();

    // Granted unless told otherwise.
    void setAccessAnswer(SocialAccountType type, AccessAnswer answer);
    void requestAccess(SocialAccountType type, Value options, AccessCompletion completion);
    std::vector<AccessRequest> accessRequests() const;

    const std::string& twitterConsumerKey() const { return consumerKey_; }
    const std::string& twitterConsumerSecret() const { return consumerSecret_; }
    void setTwitterConsumer(std::string key, std::string secret);

private:
    mutable std::mutex mutex_; // guards accounts_, answers_, requests_ and workers_
    std::vector<SocialAccount> accounts_;
    std::map<SocialAccountType, AccessAnswer> answers_;
    std::vector<AccessRequest> requests_;
    std::vector<std::thread> workers_;
    std::string consumerKey_;
    std::string consumerSecret_;
};

} // namespace platform

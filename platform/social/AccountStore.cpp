/*
 * Simulates a store of social accounts in memory. Accounts and prepared answers are put in first;
 * requestAccess then records the request, picks the answer for its type and starts a thread that
 * calls the completion. The worker uses only what it captured and does not take the mutex itself,
 * so a completion can query the store without deadlock.
 */
#include "platform/social/AccountStore.h"

#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/Services.h"

namespace platform {

std::optional<SocialAccountType> socialAccountTypeNamed(const std::string& name) {
    if (name == "facebook")
        return SocialAccountType::facebook;
    if (name == "twitter")
        return SocialAccountType::twitter;
    if (name == "sinaWeibo")
        return SocialAccountType::sinaWeibo;
    return std::nullopt;
}

std::optional<AccountStore::AccessAnswer> AccountStore::accessAnswerNamed(const std::string& name) {
    if (name == "granted")
        return AccessAnswer::granted;
    if (name == "denied")
        return AccessAnswer::denied;
    if (name == "error")
        return AccessAnswer::otherError;
    if (name == "refused")
        return AccessAnswer::refusedWithoutError;
    return std::nullopt;
}

std::shared_ptr<AccountStore> AccountStore::shared() {
    // The factory must be registered before the get below, and once only, however many threads
    // arrive here first.
    static std::once_flag once;
    std::call_once(once, [] { Services::registerFactory<AccountStore>([] { return std::make_shared<AccountStore>(); }); });
    return Services::get<AccountStore>();
}

// Destroying a joinable std::thread ends the program, so each worker is joined. The destructor
// therefore waits for completions still running, and it must not run on a worker, which cannot
// join itself.
AccountStore::~AccountStore() {
    for (auto& worker : workers_)
        if (worker.joinable())
            worker.join();
}

std::vector<SocialAccount> AccountStore::accounts(SocialAccountType type) const {
    std::lock_guard lock(mutex_);
    std::vector<SocialAccount> out;
    for (const auto& account : accounts_)
        if (account.type == type)
            out.push_back(account);
    return out;
}

void AccountStore::addAccount(SocialAccount account) {
    std::lock_guard lock(mutex_);
    accounts_.push_back(std::move(account));
}

void AccountStore::removeAllAccounts() {
    std::lock_guard lock(mutex_);
    accounts_.clear();
}

// Replaces an earlier answer for the type. Requests already made keep the answer they copied when
// they started.
void AccountStore::setAccessAnswer(SocialAccountType type, AccessAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[type] = answer;
}

void AccountStore::setTwitterConsumer(std::string key, std::string secret) {
    consumerKey_ = std::move(key);
    consumerSecret_ = std::move(secret);
}

std::vector<AccountStore::AccessRequest> AccountStore::accessRequests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// The activity begins in the lambda's capture, on the calling thread, so it is under way before
// this returns and not only once the worker gets to run.
void AccountStore::requestAccess(SocialAccountType type, Value options, AccessCompletion completion) {
    AccessAnswer answer = AccessAnswer::granted;
    std::lock_guard lock(mutex_);
    requests_.push_back({type, std::move(options)});
    if (auto it = answers_.find(type); it != answers_.end())
        answer = it->second;
    // The answer comes from a worker thread; the run loop's driver waits for it as for a transfer.
    workers_.emplace_back([answer, completion = std::move(completion), activity = BackgroundActivity::begin()] {
        switch (answer) {
        case AccessAnswer::granted:
            completion(true, std::nullopt);
            break;
        case AccessAnswer::denied:
            completion(false, Error::make(kErrorDomain, kAccessDeniedCode, "The user denied access."));
            break;
        case AccessAnswer::otherError:
            completion(false, Error::make(kErrorDomain, kOtherErrorCode, "The accounts could not be read."));
            break;
        case AccessAnswer::refusedWithoutError:
            // Unlike a denial this carries no error, so a completion must not take one for granted
            // when access is refused.
            completion(false, std::nullopt);
            break;
        }
    });
}

} // namespace platform

/*
 * Loads, checks, saves and clears one token and expiry held across two stores. instance makes the
 * shared record on first use through init, and later calls return that same object. The setters
 * change memory only, so a new token or date needs saveNow to outlast the process. The mutex
 * guards the shared slot, not the fields of the record.
 */
#include "sharing/services/renren/QZRenrenSessionData.h"

#include "shell/foundation/StringExtras.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"

#include <mutex>

namespace {

std::mutex instanceMutex;
std::shared_ptr<QZRenrenSessionData>& sharedSlot() {
    // The slot is allocated and never freed, so it stays usable while other static objects are
    // destroyed at exit.
    static auto* slot = new std::shared_ptr<QZRenrenSessionData>();
    return *slot;
}

} // namespace

std::shared_ptr<QZRenrenSessionData> QZRenrenSessionData::instance() {
    std::lock_guard lock(instanceMutex);
    auto& slot = sharedSlot();
    if (!slot)
        slot = init();
    return slot;
}

void QZRenrenSessionData::resetForTesting() {
    std::lock_guard lock(instanceMutex);
    sharedSlot().reset();
}

// Runs under instanceMutex when called from instance, so it must not call instance itself: the
// mutex is not recursive.
std::shared_ptr<QZRenrenSessionData> QZRenrenSessionData::init() {
    auto data = std::make_shared<QZRenrenSessionData>();
    if (auto record = platform::UserDefaults::standard().objectForKey(kDefaultsKey); record && record->dictionary())
        data->expiryDate_ = (*record)["expiryDate"].date();
    if (auto token = platform::Keychain::find(kKeychainService, kKeychainAccount, ""))
        data->accessToken_ = std::string(token->begin(), token->end());
    return data;
}

// With now at 1000 and seconds at 60, an expiry of 1060 fails and 1061 passes.
bool QZRenrenSessionData::isSessionValidForNext(double seconds) const {
    // A blank token (an older run kept one) is no token.
    return accessToken_ && hasText(*accessToken_) && expiryDate_ &&
           expiryDate_->seconds > platform::Clock::shared().now() + seconds;
}

void QZRenrenSessionData::saveNow() {
    platform::Dictionary record;
    if (expiryDate_)
        record.set("expiryDate", platform::Value(*expiryDate_));
    auto& defaults = platform::UserDefaults::standard();
    // With no expiry this stores an empty record, which replaces an older date.
    defaults.setObject(kDefaultsKey, platform::Value(std::move(record)));
    defaults.synchronize();
    if (accessToken_)
        platform::Keychain::set({kKeychainService, kKeychainAccount, "", platform::Data(accessToken_->begin(), accessToken_->end())});
    else
        platform::Keychain::remove(kKeychainService, kKeychainAccount, "");
}

void QZRenrenSessionData::clearNow() {
    accessToken_.reset();
    expiryDate_.reset();
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObject(kDefaultsKey);
    defaults.synchronize();
    platform::Keychain::remove(kKeychainService, kKeychainAccount, "");
}

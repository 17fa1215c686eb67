/*
 * Keeps a session in memory and copies it to and from two stores, the user defaults and the
 * keychain. instance() builds the shared object through init(), which reads both stores. The
 * setters change memory alone, so a change lasts beyond this run only after saveNow(); clearNow()
 * empties memory and both stores.
 */
#include "sharing/services/youtube/QZYouTubeSessionData.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/security/Keychain.h"

#include <mutex>

namespace {

std::mutex instanceMutex;
// The slot is allocated once and never deleted, so it stays usable while other static objects are
// destroyed at exit. Callers hold instanceMutex.
std::shared_ptr<QZYouTubeSessionData>& sharedSlot() {
    static auto* slot = new std::shared_ptr<QZYouTubeSessionData>();
    return *slot;
}

std::optional<std::string> readToken(const char* account) {
    auto token = platform::Keychain::find(QZYouTubeSessionData::kKeychainService, account, "");
    if (!token)
        return std::nullopt;
    return std::string(token->begin(), token->end());
}

void writeToken(const char* account, const std::optional<std::string>& token) {
    // An absent token removes its keychain entry; otherwise the next init() would bring the old
    // token back.
    if (token)
        platform::Keychain::set(
            {QZYouTubeSessionData::kKeychainService, account, "", platform::Data(token->begin(), token->end())});
    else
        platform::Keychain::remove(QZYouTubeSessionData::kKeychainService, account, "");
}

} // namespace

std::shared_ptr<QZYouTubeSessionData> QZYouTubeSessionData::instance() {
    // The lock covers both the test and the creation, so two threads calling at once get the same
    // object.
    std::lock_guard lock(instanceMutex);
    auto& slot = sharedSlot();
    if (!slot)
        slot = init();
    return slot;
}

void QZYouTubeSessionData::resetForTesting() {
    std::lock_guard lock(instanceMutex);
    sharedSlot().reset();
}

std::shared_ptr<QZYouTubeSessionData> QZYouTubeSessionData::init() {
    auto data = std::make_shared<QZYouTubeSessionData>();
    // If the record is missing or not a dictionary, the expiry stays unset and the account
    // unlinked. The tokens are read either way.
    if (auto record = platform::UserDefaults::standard().objectForKey(kDefaultsKey); record && record->dictionary()) {
        data->expiryDate_ = (*record)["expiryDate"].date();
        data->accountLinked_ = (*record)["accountLinked"].asBool();
    }
    data->accessToken_ = readToken(kAccessTokenAccount);
    data->refreshToken_ = readToken(kRefreshTokenAccount);
    return data;
}

bool QZYouTubeSessionData::isSessionValidForNext(double seconds) const {
    // The comparison is strict: with an expiry of 1000 and a clock at 900, 99 seconds ahead is
    // valid and 100 is not. The refresh token plays no part.
    return accessToken_ && expiryDate_ && expiryDate_->seconds > platform::Clock::shared().now() + seconds;
}

void QZYouTubeSessionData::saveNow() {
    platform::Dictionary record;
    // The record is rebuilt from nothing, so an unset expiry leaves no old date behind.
    if (expiryDate_)
        record.set("expiryDate", platform::Value(*expiryDate_));
    record.set("accountLinked", platform::Value(accountLinked_));
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(kDefaultsKey, platform::Value(std::move(record)));
    defaults.synchronize();
    writeToken(kAccessTokenAccount, accessToken_);
    writeToken(kRefreshTokenAccount, refreshToken_);
}

void QZYouTubeSessionData::clearNow() {
    // Memory is cleared as well, so code already holding the shared object sees the session gone
    // at once.
    accessToken_.reset();
    refreshToken_.reset();
    expiryDate_.reset();
    accountLinked_ = false;
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObject(kDefaultsKey);
    defaults.synchronize();
    platform::Keychain::remove(kKeychainService, kAccessTokenAccount, "");
    platform::Keychain::remove(kKeychainService, kRefreshTokenAccount, "");
}

#pragma once

// QZRenrenSessionData: the one Renren session of the app. The access token is a secret: it lives in
// the keychain (service "QZRenrenSessionData", account "accessToken"), never in the user defaults,
// which are a plain file anyone reading the home can read; the user-defaults record
// "QZRenrenSessionData" keeps only "expiryDate". saveNow and clearNow write or remove both.
// Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZRenrenSessionData : public platform::Object {
public:
    static constexpr const char* kDefaultsKey = "QZRenrenSessionData";
    static constexpr const char* kKeychainService = "QZRenrenSessionData";
    static constexpr const char* kKeychainAccount = "accessToken";

    // Made once, reading what an earlier run saved.
    static std::shared_ptr<QZRenrenSessionData> instance();
    // Test-only: the next instance() reads the stores afresh, as after a restart.
    static void resetForTesting();
    // A record read from the stores now.
    static std::shared_ptr<QZRenrenSessionData> init();
    std::string className() const override { return "QZRenrenSessionData"; }

    // A token that is not blank, and an expiry later than now + seconds.
    bool isSessionValidForNext(double seconds) const;
    void saveNow();
    void clearNow();

    const std::optional<std::string>& accessToken() const { return accessToken_; }
    void setAccessToken(std::optional<std::string> token) { accessToken_ = std::move(token); }
    const std::optional<platform::Date>& expiryDate() const { return expiryDate_; }
    void setExpiryDate(std::optional<platform::Date> date) { expiryDate_ = date; }

private:
    std::optional<std::string> accessToken_;
    std::optional<platform::Date> expiryDate_;
};

#pragma once

// QZYouTubeSessionData: the one YouTube session of the app. The tokens are secrets: they live in
// the keychain (service "QZYouTubeSessionData", accounts "accessToken" and "refreshToken"), never
// in the user defaults, which are a plain file anyone reading the home can read; the user-defaults
// record "QZYouTubeSessionData" keeps "expiryDate" and "accountLinked" only. saveNow and clearNow
// write or remove both. Main thread only; instance() may be called from any thread.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZYouTubeSessionData : public platform::Object {
public:
    static constexpr const char* kDefaultsKey = "QZYouTubeSessionData";
    static constexpr const char* kKeychainService = "QZYouTubeSessionData";
    static constexpr const char* kAccessTokenAccount = "accessToken";
    static constexpr const char* kRefreshTokenAccount = "refreshToken";

    // Made once, reading what an earlier run saved.
    static std::shared_ptr<QZYouTubeSessionData> instance();
    // Test-only: the next instance() reads the stores afresh, as after a restart.
    static void resetForTesting();
    // A record read from the stores now.
    static std::shared_ptr<QZYouTubeSessionData> init();
    std::string className() const override { return "QZYouTubeSessionData"; }

    // An access token, and an expiry later than now + seconds.
    bool isSessionValidForNext(double seconds) const;
    void saveNow();
    void clearNow();

    const std::optional<std::string>& accessToken() const { return accessToken_; }
    void setAccessToken(std::optional<std::string> token) { accessToken_ = std::move(token); }
    const std::optional<std::string>& refreshToken() const { return refreshToken_; }
    void setRefreshToken(std::optional<std::string> token) { refreshToken_ = std::move(token); }
    const std::optional<platform::Date>& expiryDate() const { return expiryDate_; }
    void setExpiryDate(std::optional<platform::Date> date) { expiryDate_ = date; }
    bool accountLinked() const { return accountLinked_; }
    void setAccountLinked(bool linked) { accountLinked_ = linked; }

private:
    std::optional<std::string> accessToken_;
    std::optional<std::string> refreshToken_;
    std::optional<platform::Date> expiryDate_;
    bool accountLinked_ = false;
};

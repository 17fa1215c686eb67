#pragma once

// QZTwitterOAuthData: the OAuth Echo of a Twitter identity: the "Authorization" value of a signed
// verify-credentials GET (absent when no account could sign) and the address that was signed.

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class QZTwitterOAuthData : public platform::Object {
public:
    static std::shared_ptr<QZTwitterOAuthData> initWithEcho(std::optional<std::string> echo, std::string verifyUrl);
    std::string className() const override { return "QZTwitterOAuthData"; }

    const std::optional<std::string>& echo() const { return echo_; }
    const std::string& verifyUrl() const { return verifyUrl_; }

private:
    std::optional<std::string> echo_;
    std::string verifyUrl_;
};

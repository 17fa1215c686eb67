/*
 * Carries the verdict on one address together with its payload, a code or an error. There are no
 * setters, so a result made by a factory stays as it was built and readers go by loginType()
 * first.
 */
#pragma once

// QZYouTubeSessionManagerLoginData: what one address of the sign-in page means: none (not the
// redirect; let it load), success with the authorization code, cancel, or an error.

#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class QZYouTubeSessionManagerLoginData : public platform::Object {
public:
    // loginType() returns a plain unsigned, so compare it with these values.
    enum LoginType : unsigned { kNone = 0, kSuccess = 1, kCancel = 2, kError = 3 };

    static std::shared_ptr<QZYouTubeSessionManagerLoginData> dataForNone();
    static std::shared_ptr<QZYouTubeSessionManagerLoginData> dataForCancel();
    static std::shared_ptr<QZYouTubeSessionManagerLoginData> dataForSuccess(std::string code);
    static std::shared_ptr<QZYouTubeSessionManagerLoginData> dataForError(platform::Error error);
    static std::shared_ptr<QZYouTubeSessionManagerLoginData>
    initWithLoginType(unsigned loginType, std::optional<std::string> authorizationCode,
                      std::optional<platform::Error> error);
    std::string className() const override { return "QZYouTubeSessionManagerLoginData"; }

    unsigned loginType() const { return loginType_; }
    // Set for kSuccess when built by the named factories, and empty for the other types.
    const std::optional<std::string>& authorizationCode() const { return authorizationCode_; }
    // Set for kError only, by the same factories; a cancel carries no error.
    const std::optional<platform::Error>& error() const { return error_; }

private:
    unsigned loginType_ = kNone;
    std::optional<std::string> authorizationCode_;
    std::optional<platform::Error> error_;
};

/*
 * Builds transfer errors in the URL domain, with the failing URL kept in userInfo.
 */
#include "platform/net/UrlError.h"

namespace platform {

Error UrlError::make(Code code, const std::string& description, const std::string& url) {
    Error error = Error::make(kDomain, code, description);
    error.userInfo.set(kFailingUrlStringKey, url);
    return error;
}

} // namespace platform

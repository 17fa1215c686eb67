/*
 * Recognises a sign-on reply by its scheme, then marks single sign-on and reloads the stored flow
 * classes; other addresses change nothing.
 */
#include "sharing/services/QZFacebookSsoManager.h"

#include "platform/foundation/Url.h"

#include <algorithm>
#include <cctype>

bool QZFacebookSsoManager::determineIfComingFromFacebookAndLoadSessionData(const std::string& url) {
    const auto parsed = platform::Url::parse(url);
    if (!parsed)
        return false;
    std::string scheme = parsed->scheme();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!scheme.starts_with("fb"))
        return false;
    singleSignOn_ = true;
    lastFlowClass_ = loadLastFlowClass();
    lastLinkFlowClass_ = loadLastLinkFlowClass();
    return true;
}

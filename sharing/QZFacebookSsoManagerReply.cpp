#include "sharing/QZFacebookSsoManager.h"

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
    // The flows remembered across the sign-on come back with the sharing screens; the reply is
    // noted meanwhile.
    singleSignOn_ = true;
    return true;
}

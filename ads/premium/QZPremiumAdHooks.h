#pragma once

// QZPremiumAdHooks: what the premium-ad manager asks of the main scene (which positions its ad's
// HTML may name, the default position, which positions show a floater) and tells the screen an ad
// was shown over.

#include <optional>
#include <string>
#include <vector>

class QZPremiumAdHooks {
public:
    virtual ~QZPremiumAdHooks() = default;

    virtual bool isRichMediaFloaterAdPos(const std::string& position) {
        (void)position;
        return false;
    }
    // The positions the ad's HTML may name, in order; nothing: the screen names none.
    virtual std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries() { return std::nullopt; }
    // The position allowed when the ad's HTML names none.
    virtual std::optional<std::string> getRichMediaAdHtmlDefaultPos() { return std::nullopt; }
    // Just after an ad was shown over this screen; optional (false: not implemented).
    virtual bool QZPremiumAdManagerWillShowAd(bool floater) {
        (void)floater;
        return false;
    }
};

#pragma once

// QZPremiumAdsDelegate: what the premium-ad manager asks of the screen it shows an ad over (the
// main scene): whether a position shows as a floater, the last position shown, and the hooks of
// the ad's page.

#include <optional>
#include <string>
#include <vector>

class QZPremiumAdsDelegate {
public:
    virtual ~QZPremiumAdsDelegate() = default;

    virtual bool isRichMediaFloaterAdPos(const std::string& position) {
        (void)position;
        return false;
    }
    // The positions the ad's page may name, in order; nothing: the screen names none.
    virtual std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries() { return std::nullopt; }
    // The position the ad's page uses when it names none.
    virtual std::optional<std::string> getRichMediaAdHtmlDefaultPos() { return std::nullopt; }
    virtual const std::optional<std::string>& lastRichMediaAdPos() const = 0;
    virtual void setLastRichMediaAdPos(std::optional<std::string> position) = 0;
    // Just after an ad was shown over this screen; optional (false: not implemented).
    virtual bool QZPremiumAdManagerWillShowAd(bool floater) {
        (void)floater;
        return false;
    }
};

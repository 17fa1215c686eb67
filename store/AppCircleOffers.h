#pragma once

// AppCircleOffers: the app-install offers of the analytics service: the cookie timestamps
// ("%.3f" seconds since 2001) of offers opened and not yet rewarded, the status credited for
// installs (not retained), and the delegate that receives the next offer. For now without its
// network side: it keeps the install set and never has an offer. Made only by a decoded
// character status. Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

class CharacterStatus;

class AppCircleOffers : public platform::Object {
public:
    // An opening older than this is forgotten.
    static constexpr double kInstallLifetime = 86400;

    // An empty install set.
    AppCircleOffers() : installTimestampKeys_(std::set<std::string>{}) {}
    // A copy of the set (nothing stays nothing), less the openings older than a day.
    static std::shared_ptr<AppCircleOffers> initWithInstallSet(std::optional<std::set<std::string>> installSet);

    std::string className() const override { return "AppCircleOffers"; }

    const std::optional<std::set<std::string>>& installTimestampKeys() const { return installTimestampKeys_; }
    void setInstallTimestampKeys(std::optional<std::set<std::string>> keys) { installTimestampKeys_ = std::move(keys); }
    std::shared_ptr<CharacterStatus> characterStatus() const { return characterStatus_.lock(); }
    void setCharacterStatus(std::weak_ptr<CharacterStatus> status) { characterStatus_ = std::move(status); }
    const std::shared_ptr<platform::Object>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }

    // No offers are fetched yet.
    bool hasAnOfferInCache() const { return false; }
    void getNewFluryOffer() {}

    // Removes every opening older than a day.
    void checkForExpiredInstalls();

private:
    std::optional<std::set<std::string>> installTimestampKeys_;
    std::weak_ptr<CharacterStatus> characterStatus_;
    std::shared_ptr<platform::Object> delegate_;
};

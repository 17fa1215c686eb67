#pragma once

// AppCircleOffers: the client of the outside app-install offer service (the "offers" endpoint):
// recommendations, their 600 s cache cycled in shuffled order, the offer URL with its reward
// cookies, and the check for completed installs that credits the reward pack named in them.
//
// Recommendations are asked only while the grid enables them (appCircleEnabled), the grid
// reported the client address, and at most once per 60 s; a request declined so gives no answer.
// The delegate (retained) receives one answer per request (gotNewAppCircleOffer, also nothing),
// then is cleared. The install set holds the "%.3f" cookie timestamps (seconds since 2001) of
// offers opened and not yet credited; an entry older than a day is forgotten. The install check
// needs no flag and no rate limit and runs when a decoded status brings unexpired entries.
// The status (not retained) is credited for installs.
//
// Made only by a decoded character status. Main thread only; HTTP answers arrive there.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AppCircleOffer;
class CharacterStatus;
class QZAsyncHttpRequest;
template <class T>
class PermutationGenerator;

class AppCircleOffers : public platform::Object {
public:
    // An opening older than this is forgotten.
    static constexpr double kInstallLifetime = 86400;
    // The recommendations are kept this long.
    static constexpr double kCacheLifetime = 600;
    // At most one recommendation request in this time.
    static constexpr double kRequestInterval = 60;
    static constexpr const char* kEndpoint = "offers";
    static constexpr const char* kRecommendationsPath = "/appCircle/getRecommendations";
    static constexpr const char* kInstallsPath = "/rewards/Installs";
    static constexpr const char* kApiAccessCode = "QX7RB2MZPK5VNA8DLE6W";
    static constexpr const char* kTabletApiKey = "JN3FQ8XUD2VCRP6EGY4K";
    static constexpr const char* kPhoneApiKey = "HB5MU7QZC3NWF9JLVA2E";

    // An empty install set.
    AppCircleOffers() : installTimestampKeys_(std::set<std::string>{}) {}
    ~AppCircleOffers() override;
    // A copy of the set (nothing stays nothing), less the openings older than a day; when
    // openings remain, the install check starts.
    static std::shared_ptr<AppCircleOffers> initWithInstallSet(std::optional<std::set<std::string>> installSet);

    std::string className() const override { return "AppCircleOffers"; }

    const std::optional<std::set<std::string>>& installTimestampKeys() const { return installTimestampKeys_; }
    // A copy (an empty set for nothing), less the openings older than a day.
    void setInstallTimestampKeys(std::optional<std::set<std::string>> keys);
    void addInstallForTimestamp(const std::string& timestamp);
    void removeInstallForTimestamp(const std::string& timestamp);
    std::shared_ptr<CharacterStatus> characterStatus() const { return characterStatus_.lock(); }
    void setCharacterStatus(std::weak_ptr<CharacterStatus> status) { characterStatus_ = std::move(status); }
    // Answered when it implements AppCircleOffersDelegate.
    const std::shared_ptr<platform::Object>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<AppCircleOffer>& currentOffer() const { return currentOffer_; }
    const std::vector<std::shared_ptr<AppCircleOffer>>& cachedOffers() const { return cachedOffers_; }
    double cachedTime() const { return cachedTime_; }
    double lastOffersCheckStart() const { return lastOffersCheckStart_; }

    // A request when the cache is older than 600 s (always at the first call), else the next
    // cached offer (nothing from an empty cache).
    void getNewFluryOffer();
    bool hasAnOfferInCache() const { return !cachedOffers_.empty(); }
    std::shared_ptr<AppCircleOffer> getNewOfferFromCache();
    void checkForNewOffersOnFlurryServer();
    void checkForNewInstallsOnFlurryServer();
    // Removes every opening older than a day.
    void checkForExpiredInstalls();

    // Records the opening and sends the user to the offer: the referral URL with the cookie
    // query joined by "?" (or "&" when it already has a query). The status saves at once.
    void openOfferUrl(const std::shared_ptr<AppCircleOffer>& offer, const platform::Dictionary& cookies);
    void openOfferUrl(const std::shared_ptr<AppCircleOffer>& offer, const std::string& rewardPackId, int amount);

    // {"rewardtype": pack id, "amount": "%d", "timestamp": "%.3f" seconds since 2001, now}.
    static platform::Dictionary getUserCookiesForOffer(const std::string& rewardPackId, int amount);
    static std::string getUserCookiesStringForOffer(const std::string& rewardPackId, int amount);
    // "c_<key>=<value>" pairs joined by "&", in the dictionary's order, with the characters a
    // URL does not allow percent-escaped (UTF-8); "&" and "=" stay as they are.
    static std::optional<std::string> createCookiesQueryStringFromDict(const std::optional<platform::Dictionary>& cookies);
    // The referral URL with the cookie query.
    static std::string offerUrlWithCookies(const std::string& referralUrl, const std::string& cookieQuery);

    // Fetches the offer's icon (not as JSON); done runs with the offer in every case, with the
    // icon set when it arrived. The target is kept until then.
    static void loadAppIcon(const std::shared_ptr<AppCircleOffer>& offer, std::shared_ptr<platform::Object> target,
                            std::function<void(const std::shared_ptr<AppCircleOffer>&)> done);

    // The request callbacks, public for the requests' sake.
    void flurryOffersAPICallback(QZAsyncHttpRequest& request);
    void flurryInstallsAPICallback(QZAsyncHttpRequest& request);
    void gotNewCurrentOffer(const std::shared_ptr<AppCircleOffer>& offer);
    void flurryOfferLoadAppIcon(const std::shared_ptr<AppCircleOffer>& offer);
    void notifyNewOfferAvailable(const std::shared_ptr<AppCircleOffer>& offer);

private:
    static std::string apiKey();

    std::optional<std::set<std::string>> installTimestampKeys_;
    std::weak_ptr<CharacterStatus> characterStatus_;
    std::shared_ptr<platform::Object> delegate_;
    std::shared_ptr<AppCircleOffer> currentOffer_;
    std::vector<std::shared_ptr<AppCircleOffer>> cachedOffers_;
    std::shared_ptr<PermutationGenerator<std::shared_ptr<AppCircleOffer>>> cachedOffersPerm_;
    double cachedTime_ = 0;
    double lastOffersCheckStart_ = 0;
};

/*
 * Turns a recommendation object into an offer and opens its link. Everything but the four texts
 * keeps its default, so both offer-kind flags stay false.
 */
#include "store/offers/AppCircleOffer.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/ui/app/Application.h"

std::shared_ptr<AppCircleOffer> AppCircleOffer::initWithDictionary(const platform::Value& recommendation) {
    auto offer = std::make_shared<AppCircleOffer>();
    offer->referralUrl = QZJSONArrayExt::getStringFromJSONDict(recommendation, "@actionUrl");
    offer->appName = QZJSONArrayExt::getStringFromJSONDict(recommendation, "@appName");
    offer->appIconURL = QZJSONArrayExt::getStringFromJSONDict(recommendation, "@appIconUrl");
    offer->appDescription = QZJSONArrayExt::getStringFromJSONDict(recommendation, "@description");
    return offer;
}

// The link is tested first, since an empty optional must not be dereferenced.
bool AppCircleOffer::openDownloadURL() const {
    return referralUrl && platform::Application::shared().openURL(*referralUrl);
}

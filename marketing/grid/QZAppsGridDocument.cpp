// QZAppsGrid: the grid document's parse and the values it keeps.

#include "marketing/grid/QZAppsGrid.h"

#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/news/QZNews.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/detail/GridValues.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/foundation/files/FileSystem.h"

using namespace marketing::detail;

namespace {

// How valueOf() reads a key and what it keeps. Integer, Boolean and Link yield a value for every
// document, so a parse never erases their keys; the other kinds yield none when the key is
// missing, which erases it.
enum class Kind { String, Integer, Boolean, TriState, Array, Object, Link, Any, TrueString };

// Pairs a document key with its reading. The same name is the key in values_, so the getters
// further down must ask for it letter by letter.
struct Key {
    const char* name;
    Kind kind;
};

// The base keys in the order they are read ("appGroups", "sharingPromoText", "firstInstall" and
// "news" have steps of their own).
constexpr Key kBaseKeys[] = {
    {"icons2x", Kind::Boolean},          {"cmads", Kind::TriState},
    {"ageScreen", Kind::TriState},       {"adLabel", Kind::TriState},
    {"rateAppUrl", Kind::String},        {"reportingId", Kind::String},
    {"reportingUrl", Kind::String},      {"newsContainerSha1", Kind::String},
    {"adProviderPriority", Kind::Array}, {"adRewardsProviders", Kind::Array},
    {"fullPageAdProviders", Kind::Array}, {"adFullScreenTimespan", Kind::Integer},
    {"adProviderWeights", Kind::Array},  {"adLoadTimeout", Kind::Integer},
    {"adRefreshInterval", Kind::Integer}, {"adParallelRequests", Kind::Integer},
    {"adParallelWaitTime", Kind::Integer}, {"adRichMediaTimespan", Kind::Integer},
    {"floaterAdTimespan", Kind::Integer}, {"floaterAd", Kind::String},
    {"videoRollAdTimespan", Kind::Integer}, {"videoPreRollAd", Kind::String},
    {"videoPostRollAd", Kind::String},   {"clientCountryCode", Kind::String},
    {"gridHtmlUrl", Kind::String},       {"updateUrl", Kind::String},
    {"ip", Kind::Any},                   {"fbl", Kind::Link},
    {"aboutFBUrl", Kind::Link},          {"aboutTWUrl", Kind::Link},
    {"giftUrl", Kind::String},           {"pnp", Kind::String},
    {"promoText", Kind::String},         {"promoRichText", Kind::String},
    {"news_body", Kind::String},         {"news_subject", Kind::String},
    {"subscribed", Kind::TrueString},    {"subscriptionToken", Kind::String},
    {"subscriptionEmail", Kind::String}, {"promoVideoUrl", Kind::String},
    {"promoVideoImpressionUrl", Kind::String}, {"promoVideoClickUrl", Kind::String},
    {"promoVideoText", Kind::String},    {"ext", Kind::Object},
    // The application's about links, read here so that the plain grid the about screens may be
    // given answers them too.
    {"infoShopUrl", Kind::String},       {"infoWebsiteUrl", Kind::String},
};

// The value a key of that kind keeps; nothing clears it.
std::optional<platform::Value> valueOf(const platform::Value& document, const char* key, Kind kind) {
    switch (kind) {
    case Kind::String:
        if (auto text = gridString(document, key))
            return platform::Value(*text);
        return std::nullopt;
    // Only the text "true" is kept. With "false" or no text at all the comparison fails, and the
    // key ends up erased instead of holding a negative answer.
    case Kind::TrueString:
        if (auto text = gridString(document, key); text == "true")
            return platform::Value(*text);
        return std::nullopt;
    case Kind::Integer:
        return platform::Value(static_cast<std::int64_t>(gridInteger(document, key)));
    case Kind::Boolean:
        return platform::Value(gridBoolean(document, key));
    // Three outcomes: the text "true" gives true, any other text such as "no" gives false, and no
    // text gives no value, which triValue() later reports as std::nullopt.
    case Kind::TriState:
        if (auto text = gridString(document, key))
            return platform::Value(*text == "true");
        return std::nullopt;
    case Kind::Array:
        if (auto array = QZJSONArrayExt::getArrayFromJSONDict(document, key))
            return platform::Value(std::move(*array));
        return std::nullopt;
    case Kind::Object:
        if (auto object = QZJSONArrayExt::getDictionaryFromJSONDict(document, key))
            return platform::Value(std::move(*object));
        return std::nullopt;
    case Kind::Link:
        return platform::Value(gridString(document, key).value_or("0"));
    // Kept as it stands, whatever its type. The dictionary is used unchecked here, so the document
    // passed in must be one; the caller makes sure by wrapping a Dictionary.
    case Kind::Any:
        if (const auto* value = document.dictionary()->find(key))
            return *value;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// Returns false and changes nothing when the file can't be read or doesn't hold a JSON dictionary,
// so the groups and values already in memory survive a bad cache.
bool QZAppsGrid::loadCachedGrid() {
    const auto text = platform::FileSystem::readText(dataFilePath());
    if (!text)
        return false;
    const auto parsed = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(*text));
    if (!parsed || !parsed->isDictionary())
        return false;
    updateAppsGridWithJSONDict(*parsed->dictionary(), true);
    return true;
}

// The getters below pass through here, directly or by parsedValues(), so the first one asked pays
// for the file read. While documentParsed_ stays false, each further call tries again.
void QZAppsGrid::ensureParsed() {
    if (!documentParsed_)
        updateAppsGridFromFile();
}

// Unlike loadCachedGrid(), this goes on to the update even when the text doesn't parse, so a bad
// text empties the groups. The result tells whether a dictionary was found; the failure is
// reported only for text that isn't cached.
bool QZAppsGrid::updateAppsGridWithJSONStr(const std::string& text, bool isCachedData) {
    const auto parsed = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(text));
    std::optional<platform::Dictionary> document;
    if (parsed && parsed->isDictionary())
        document = *parsed->dictionary();
    else if (!isCachedData)
        reportGridError("grid-parse", false);
    updateAppsGridWithJSONDict(document, isCachedData);
    return document.has_value();
}

// The flag must be set before the parse starts: reportingId() is called further down and goes
// through ensureParsed(), which would otherwise start reading the file in the middle of this
// update.
void QZAppsGrid::updateAppsGridWithJSONDict(const std::optional<platform::Dictionary>& document, bool isCachedData) {
    // A damaged cache leaves the lazy read on: a good file written later is still read.
    if (document || !isCachedData)
        documentParsed_ = true;
    std::vector<std::shared_ptr<QZAppsGridGroup>> groups;
    std::vector<std::shared_ptr<QZAppsGridItem>> items;
    if (document) {
        const platform::Value doc(*document);
        // Each base key is either set or erased, so a text that an earlier document had and this
        // one lacks is gone afterwards. This has to come before the news step, which reads the
        // reporting id from values_.
        for (const auto& key : kBaseKeys)
            setParsedValue(key.name, valueOf(doc, key.name, key.kind));
        if (const auto appGroups = QZJSONArrayExt::getArrayFromJSONDict(doc, "appGroups"))
            for (const auto& element : *appGroups) {
                // An element that isn't a dictionary still gives a group, an empty one, so the
                // list has as many groups as the array has elements, in the same order.
                auto group = QZAppsGridGroup::initWithDictionary(element, QZAppsGridItem::getAppURLScheme());
                // Copies the pointers, so both lists share the same item objects. Must run before
                // the group is moved away on the next line. Hidden items are included, as the
                // group doesn't drop them.
                items.insert(items.end(), group->appsGridItems().begin(), group->appsGridItems().end());
                groups.push_back(std::move(group));
            }
        // Replaced even when the document has no "appGroups"; the list is then empty.
        allGridItems_ = items;
        sharingPromoText_ = parseSharingPromoTextArray(QZJSONArrayExt::getArrayFromJSONDict(doc, "sharingPromoText"));
        // Changed only by a string value.
        if (gridString(doc, "firstInstall"))
            firstInstall_ = gridBoolean(doc, "firstInstall");
        // Every document that gets here switches these two off, whatever it contains.
        appCircleEnabled_ = false;
        tapJoyEnabled_ = false;
        // Only a fresh document passes its news on. Loading the same document again from the cache
        // therefore doesn't process its news a second time.
        if (!isCachedData) {
            std::optional<platform::Dictionary> news = QZJSONArrayExt::getDictionaryFromJSONDict(doc, "news");
            if (news) {
                // An id inside the news wins; the document's own one only fills the gap. For
                // example, news without an id in a document with reportingId "r1" goes on with
                // "r1".
                if (auto id = reportingId(); id && !news->find("reportingId"))
                    news->set("reportingId", *id);
                // Overwrites an "appSession" the news may already carry, whereas "reportingId" and
                // "rp" are only added where missing.
                news->set("appSession", QZSessionCounter::getCount());
                if (!news->find("rp"))
                    news->set("rp", sendRewardedPushParam_ ? "true" : "false");
            }
            // Called for every fresh document, with an empty optional when it has no news. At this
            // point groups_ still holds the former groups, while values_ and allGridItems_ are
            // already new.
            QZNews::sharedNews()->processNewsData(news);
        }
    }
    // Without a document the groups empty and every other value stays.
    groups_ = std::move(groups);
    // Reset together with groups_, also when the groups have just become empty, so no order made
    // for the former groups outlives them.
    appsGridGroupsPreordered_.reset();
}

// Turns the array into texts by name and id: {"name": "mail", "list": [{"id": "subject", "text":
// "Hi"}]} gives texts["mail"]["subject"] == "Hi". Entries without a name or a list array are
// skipped, and no array gives an empty map.
std::map<std::string, std::map<std::string, std::string>> QZAppsGrid::parseSharingPromoTextArray(
    const std::optional<platform::Array>& array) {
    std::map<std::string, std::map<std::string, std::string>> texts;
    for (const auto& entry : array.value_or(platform::Array{})) {
        // Each step depends on the one before: the name is read only from a dictionary and the
        // list only when there is a name, so entry.dictionary() is never dereferenced for another
        // type.
        const auto name = entry.isDictionary() ? gridString(entry, "name") : std::nullopt;
        const auto* list = name ? entry.dictionary()->find("list") : nullptr;
        if (!list || !list->array())
            continue;
        std::map<std::string, std::string> byId;
        for (const auto& line : *list->array()) {
            const auto id = line.isDictionary() ? gridString(line, "id") : std::nullopt;
            // A line counts only with both id and text. When an id comes twice in one list, the
            // later text wins.
            const auto text = id ? gridString(line, "text") : std::nullopt;
            if (text)
                byId[*id] = *text;
        }
        // A repeated name replaces the whole earlier map; the two lists aren't merged. A list
        // without usable lines still leaves an empty map under its name.
        texts[*name] = std::move(byId);
    }
    return texts;
}

// ---- values

const platform::Dictionary& QZAppsGrid::parsedValues() {
    // The reference, and what find() returns from it, points into values_, which the next parse
    // changes. The getters therefore copy their result out before they return.
    ensureParsed();
    return values_;
}

// An empty optional removes the key, so that a later find() sees it as absent.
void QZAppsGrid::setParsedValue(const std::string& key, std::optional<platform::Value> value) {
    if (value)
        values_.set(key, std::move(*value));
    else
        values_.erase(key);
}

// A value of another type is treated like a missing one.
std::optional<std::string> QZAppsGrid::stringValue(const char* key) {
    const auto* value = parsedValues().find(key);
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

// Elements that aren't strings are left out: ["a", 3, "b"] gives "a" and "b". An empty array gives
// an empty list, while a missing one gives std::nullopt.
std::optional<std::vector<std::string>> QZAppsGrid::stringsValue(const char* key) {
    const auto* value = parsedValues().find(key);
    if (!value || !value->array())
        return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& element : *value->array())
        if (element.isString())
            strings.push_back(*element.string());
    return strings;
}

// 0 stands both for a stored 0 and for no value, so callers can't tell the two apart.
int QZAppsGrid::integerValue(const char* key) {
    const auto* value = parsedValues().find(key);
    return value && value->isInt() ? static_cast<int>(value->asInt()) : 0;
}

// std::nullopt means that the document gave no answer, which callers must keep apart from false.
std::optional<bool> QZAppsGrid::triValue(const char* key) {
    const auto* value = parsedValues().find(key);
    if (!value || !value->isBool())
        return std::nullopt;
    return value->asBool();
}

std::string QZAppsGrid::linkValue(const char* key) {
    return stringValue(key).value_or("0");
}

// The parse stores a boolean for this key with every document, so the fallback matters only while
// none has been parsed.
bool QZAppsGrid::iPadRetinaIconsEnabled() { return triValue("icons2x").value_or(false); }
std::optional<bool> QZAppsGrid::childModeAdsEnabled() { return triValue("cmads"); }
std::optional<bool> QZAppsGrid::ageScreenEnabled() { return triValue("ageScreen"); }
std::optional<bool> QZAppsGrid::qzAdsAdLabelEnabled() { return triValue("adLabel"); }
std::optional<std::string> QZAppsGrid::rateAppUrl() { return stringValue("rateAppUrl"); }
std::optional<std::string> QZAppsGrid::reportingId() { return stringValue("reportingId"); }
std::optional<std::string> QZAppsGrid::reportingUrl() { return stringValue("reportingUrl"); }
std::optional<std::string> QZAppsGrid::newsZIPIndexSHA1() { return stringValue("newsContainerSha1"); }
std::optional<std::vector<std::string>> QZAppsGrid::adProvidersList() { return stringsValue("adProviderPriority"); }
std::optional<std::vector<std::string>> QZAppsGrid::adRewardsProvidersList() { return stringsValue("adRewardsProviders"); }
std::optional<std::vector<std::string>> QZAppsGrid::fullScreenAdProvidersList() { return stringsValue("fullPageAdProviders"); }
int QZAppsGrid::fullScreenAdsTimespan() { return integerValue("adFullScreenTimespan"); }
// Hands out a copy of the array with its elements unfiltered, unlike stringsValue(), so callers
// have to check the type of each element.
std::optional<platform::Array> QZAppsGrid::adProviderWeights() {
    const auto* value = parsedValues().find("adProviderWeights");
    if (!value || !value->array())
        return std::nullopt;
    return *value->array();
}
int QZAppsGrid::adLoadTimeoutInterval() { return integerValue("adLoadTimeout"); }
int QZAppsGrid::adRefreshInterval() { return integerValue("adRefreshInterval"); }
int QZAppsGrid::adParallelRequests() { return integerValue("adParallelRequests"); }
int QZAppsGrid::adParallelWaitTime() { return integerValue("adParallelWaitTime"); }
int QZAppsGrid::adRichMediaTimespan() { return integerValue("adRichMediaTimespan"); }
int QZAppsGrid::floaterAdTimespan() { return integerValue("floaterAdTimespan"); }
std::optional<std::string> QZAppsGrid::floaterAd() { return stringValue("floaterAd"); }
int QZAppsGrid::videoRollAdTimespan() { return integerValue("videoRollAdTimespan"); }
std::optional<std::string> QZAppsGrid::videoPreRollAd() { return stringValue("videoPreRollAd"); }
std::optional<std::string> QZAppsGrid::videoPostRollAd() { return stringValue("videoPostRollAd"); }
std::optional<std::string> QZAppsGrid::clientCountryCode() { return stringValue("clientCountryCode"); }
std::optional<std::string> QZAppsGrid::htmlAppsGridUrl() { return stringValue("gridHtmlUrl"); }
std::optional<std::string> QZAppsGrid::updateUrl() { return stringValue("updateUrl"); }

// The one getter here that passes a value on without looking at its type; the caller must check
// what it holds.
std::optional<platform::Value> QZAppsGrid::myWanIp() {
    const auto* value = parsedValues().find("ip");
    return value ? std::optional<platform::Value>(*value) : std::nullopt;
}

// The three links are never absent: callers have to compare with "0" to find out that there is
// none.
std::string QZAppsGrid::fbLikeLink() { return linkValue("fbl"); }
std::string QZAppsGrid::aboutFBLink() { return linkValue("aboutFBUrl"); }
std::string QZAppsGrid::aboutTWLink() { return linkValue("aboutTWUrl"); }
std::optional<std::string> QZAppsGrid::appStoreGiftUrl() { return stringValue("giftUrl"); }
std::optional<std::string> QZAppsGrid::pushNotificationsURL() { return stringValue("pnp"); }

// These texts live outside values_, so the lazy read has to be started here. The next parsed
// document replaces the map behind the reference.
const std::map<std::string, std::map<std::string, std::string>>& QZAppsGrid::sharingPromoText() {
    ensureParsed();
    return sharingPromoText_;
}

std::optional<std::string> QZAppsGrid::promoText() { return stringValue("promoText"); }
std::optional<std::string> QZAppsGrid::promoHTML() { return stringValue("promoRichText"); }
std::optional<std::string> QZAppsGrid::newsletterSubscribeBody() { return stringValue("news_body"); }
std::optional<std::string> QZAppsGrid::newsletterSubscribeSubject() { return stringValue("news_subject"); }
// Gives either "true" or nothing, because the parse keeps no other text for this key.
std::optional<std::string> QZAppsGrid::newsletterSubscriptionCode() { return stringValue("subscribed"); }
std::optional<std::string> QZAppsGrid::newsletterSubscribeToken() { return stringValue("subscriptionToken"); }
std::optional<std::string> QZAppsGrid::newsletterSubscribeEmail() { return stringValue("subscriptionEmail"); }
std::optional<std::string> QZAppsGrid::inAppNewsAlertURL() { return stringValue("promoVideoUrl"); }
std::optional<std::string> QZAppsGrid::inAppNewsAlertImpressionURL() { return stringValue("promoVideoImpressionUrl"); }
std::optional<std::string> QZAppsGrid::inAppNewsAlertClickURL() { return stringValue("promoVideoClickUrl"); }
std::optional<std::string> QZAppsGrid::inAppNewsAlertText() { return stringValue("promoVideoText"); }

// A copy, so changes made to it don't reach the stored document values.
std::optional<platform::Dictionary> QZAppsGrid::extendedAppAttributes() {
    const auto* value = parsedValues().find("ext");
    return value && value->dictionary() ? std::optional<platform::Dictionary>(*value->dictionary()) : std::nullopt;
}

std::optional<std::string> QZAppsGrid::infoShopUrl() { return stringValue("infoShopUrl"); }
std::optional<std::string> QZAppsGrid::infoWebsiteUrl() { return stringValue("infoWebsiteUrl"); }

// The reference shows the new groups after an update. A caller that walks the list while an update
// may run needs its own copy.
const std::vector<std::shared_ptr<QZAppsGridGroup>>& QZAppsGrid::appsGridGroups() {
    ensureParsed();
    return groups_;
}

const std::vector<std::shared_ptr<QZAppsGridItem>>& QZAppsGrid::allGridItems() {
    ensureParsed();
    return allGridItems_;
}

// Falls back to the app id so that each item gives exactly one entry; the result lines up index by
// index with gridItemIds() as long as no update comes between.
std::vector<std::string> QZAppsGrid::gridItems() {
    std::vector<std::string> titles;
    for (const auto& item : allGridItems())
        titles.push_back(item->title().value_or(item->appId()));
    return titles;
}

std::vector<std::string> QZAppsGrid::gridItemIds() {
    std::vector<std::string> ids;
    for (const auto& item : allGridItems())
        ids.push_back(item->appId());
    return ids;
}

/*
 * Fetches reward packs granted by the server, credits them and tells the server they are spent; it
 * also reports receipts and currency transactions. A reward check first settles the spends left
 * from earlier runs, then asks for new rewards. A newly offered pack is recorded, credited, saved
 * and then spent, while one whose spend was refused before is credited only after an accepted
 * spend. The records are archived with the status, so a later run can pick up where a killed one
 * stopped.
 */
#include "store/status/QZCharacterStatusWithRewards.h"

#include "store/purchase/PurchasePack.h"
#include "store/status/StatusCoding.h"

#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/RiduZoviRido.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"
#include "store/HttpRequestData.h"
#include "store/purchase/PurchasePacks.h"
#include "store/StoreDevice.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/UserDefaults.h"

#include <algorithm>
#include <set>

namespace {

// These are keys of the archive: with a changed key, the values in files already saved are no
// longer found.
constexpr char kUsedOfferPacksKey[] = "uops";
constexpr char kReceiptsKey[] = "recs";
constexpr char kTransactionLogKey[] = "kTransactionLog";

// Milliseconds since 1970, as the maker's server takes its timestamps.
std::string millisecondsNow() {
    // The format gives whole milliseconds with no decimals or exponent: 1000.5 seconds become
    // "1000500".
    return platform::format("%.0f", platform::Clock::shared().date().unixSeconds() * 1000.0);
}

// A path on the maker's primary host.
std::string primaryUrl(const std::string& path) {
    return "http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) + path;
}

// Lists of reward ids as the archive holds them.
platform::Array idLists(const std::vector<std::vector<std::string>>& lists) {
    platform::Array array;
    for (const auto& ids : lists)
        array.push_back(platform::Array(ids.begin(), ids.end()));
    return array;
}

// The lists of ids under the key, appended to `lists` (empty ones left out); nothing under the key
// is none. False when the value is anything but lists of texts.
bool decodeIdLists(platform::KeyedUnarchiver& coder, const char* key,
                   std::vector<std::vector<std::string>>& lists) {
    // On false, the lists read before the bad entry remain in `lists`, so the caller has to give
    // up the whole decode, as initWithCoder does.
    const auto value = coder.decodeValueForKey(key);
    if (!value)
        return true;
    if (!value->array())
        return false;
    for (const auto& list : *value->array()) {
        if (!list.array())
            return false;
        std::vector<std::string> ids;
        for (const auto& id : *list.array()) {
            if (!id.string())
                return false;
            ids.push_back(*id.string());
        }
        // An empty list would later cause a spend request without ids. [["a"], []] therefore gives
        // just [["a"]].
        if (!ids.empty())
            lists.push_back(std::move(ids));
    }
    return true;
}

// Takes the first list equal to ids out of lists, when there is one.
void eraseList(std::vector<std::vector<std::string>>& lists, const std::vector<std::string>& ids) {
    // Equal means the same ids in the same order. Only one list goes, so a second equal record
    // keeps waiting for its own answer.
    if (const auto found = std::find(lists.begin(), lists.end(), ids); found != lists.end())
        lists.erase(found);
}

// Set semantics over a list: each string once, first position kept.
std::vector<std::string> distinct(std::vector<std::string> strings) {
    std::set<std::string> seen;
    // insert() reports false for a string already seen, and that one is erased: a, b, a becomes a,
    // b.
    std::erase_if(strings, [&seen](const std::string& s) { return !seen.insert(s).second; });
    return strings;
}

} // namespace

QZCharacterStatusWithRewards::QZCharacterStatusWithRewards() {
    transactionLog_.reserve(3);
    receipts_.reserve(3);
}

void QZCharacterStatusWithRewards::registerArchiveClasses() {
    platform::ClassRegistry::registerClass<QZPurchaseTransaction>("QZPurchaseTransaction");
}

void QZCharacterStatusWithRewards::encodeWithCoder(platform::KeyedArchiver& coder) {
    CharacterStatus::encodeWithCoder(coder);
    StatusCoding::encodeStrings(coder, kUsedOfferPacksKey, usedOfferPacks_);
    StatusCoding::encodeStrings(coder, kReceiptsKey, receipts_);
    coder.encodeObjects(kTransactionLogKey, transactionLog_);
    // The reward records sit in the same archive as the credited content, so one save carries a
    // credit together with its record.
    coder.encodeValue(kUnspentRewardsKey, idLists(unspentRewards_));
    StatusCoding::encodeStrings(coder, kRefusedRewardsKey, refusedRewards_);
    coder.encodeValue(kCreditOnSpendRewardsKey, idLists(creditOnSpendRewards_));
}

// Strictness differs by key: used offers and receipts that do not decode are passed over, log
// entries of another class are skipped, but a damaged reward record fails the whole decode.
bool QZCharacterStatusWithRewards::initWithCoder(platform::KeyedUnarchiver& coder) {
    if (!CharacterStatus::initWithCoder(coder))
        return false;
    if (auto used = StatusCoding::decodeStrings(coder, kUsedOfferPacksKey))
        usedOfferPacks_ = distinct(std::move(*used));
    if (auto receipts = StatusCoding::decodeStrings(coder, kReceiptsKey))
        receipts_ = distinct(std::move(*receipts));
    if (auto entries = coder.decodeObjectArrayForKey(kTransactionLogKey))
        for (auto& object : *entries)
            if (auto entry = std::dynamic_pointer_cast<QZPurchaseTransaction>(object))
                transactionLog_.push_back(std::move(entry));
    // Read strictly: a damaged record could credit a reward again, or lose one, so the file counts
    // as damaged.
    if (!decodeIdLists(coder, kUnspentRewardsKey, unspentRewards_) ||
        !decodeIdLists(coder, kCreditOnSpendRewardsKey, creditOnSpendRewards_))
        return false;
    // Presence is tested separately from decodeStrings, so a missing key is accepted while a value
    // that is no list of texts fails the decode.
    if (coder.decodeValueForKey(kRefusedRewardsKey)) {
        auto refused = StatusCoding::decodeStrings(coder, kRefusedRewardsKey);
        if (!refused)
            return false;
        // Goes through the same method as new refusals, so duplicates are dropped and the size
        // limit is applied on reading too.
        rememberRefusedRewards(*refused);
    }
    return true;
}

// The senders read "app" and "uid" back from this dictionary when they sign, so the signed and the
// sent values agree. They add the timestamp and the signature themselves.
platform::Dictionary QZCharacterStatusWithRewards::getStdUrlParams() {
    platform::Dictionary params;
    params.set("uid", QZUtils::appUUID());
    params.set("app", QZAppsGridItem::getAppURLScheme().value_or(""));
    params.set("v", QZAppsGridItem::getAppVersion());
    return params;
}

void QZCharacterStatusWithRewards::getRewardsFromServer() {
    if (didCheckForRewards_ || !RiduZoviRido::sharedRiduZoviRido()->shouldCheckForRewardsOnServer())
        return;
    // Raised before anything is sent, so a second call while answers are still due sends nothing.
    didCheckForRewards_ = true;
    adoptUnspentRewardsFromDefaults();
    // Copies, because settling an answer erases from the members and the loops below must not walk
    // lists that change under them.
    const auto unspent = unspentRewards_;
    const auto creditOnSpend = creditOnSpendRewards_;
    if (unspent.empty() && creditOnSpend.empty()) {
        sendGetRewardRequest();
        return;
    }
    // Rewards whose spend was never answered would be offered again: settle them first, and ask
    // for new ones only once every one of them is settled.
    auto left = std::make_shared<std::size_t>(unspent.size() + creditOnSpend.size());
    // The flag and the counter are shared by the callbacks, which run after this method has
    // returned. The counter starts at the full number, 3 for two unspent lists and one owed on a
    // spend, so an answer given during the loops cannot bring it to 0 early.
    auto allSettled = std::make_shared<bool>(true);
    // Held by the callbacks, so the status stays alive until the answers are in.
    const auto self = std::static_pointer_cast<QZCharacterStatusWithRewards>(shared_from_this());
    const auto settled = [self, left, allSettled](SpendAnswer answer) {
        *allSettled = *allSettled && answer != SpendAnswer::Failed;
        // The decrement stands first so that each answer is counted, even after a failure. A
        // refusal counts as settled; one Failed answer keeps new rewards from being requested. The
        // lists are tested as well, since a record still waiting there could be offered again.
        if (--*left == 0 && *allSettled && self->unspentRewards().empty() &&
            self->creditOnSpendRewards().empty())
            self->sendGetRewardRequest();
    };
    for (const auto& ids : unspent)
        sendSpend(ids, [self, ids, settled](SpendAnswer answer) {
            // Settled before it is counted: the last count looks at the lists and would still find
            // this record in them.
            self->settleUnspentRewards(ids, answer);
            settled(answer);
        });
    for (const auto& ids : creditOnSpend)
        sendSpend(ids, [self, ids, settled](SpendAnswer answer) {
            self->settleCreditOnSpendRewards(ids, answer);
            settled(answer);
        });
}

void QZCharacterStatusWithRewards::sendGetRewardRequest() {
    auto params = getStdUrlParams();
    // Taken once and used for both the parameter and the signature; two readings of the clock
    // could differ and the signature would not fit.
    const std::string ts = millisecondsNow();
    params.set("ts", ts);
    // The signed text has its parameters in alphabetical order with the secret at the end.
    // "provider" is signed but not sent, and "v" is sent but not signed, so a change to the
    // parameters does not by itself change the signature.
    params.set("s", QZURLUtils::sha1StringWithString(platform::format(
                        "app=%@&provider=qz&ts=%@&uid=%@&%@", params.get("app"), platform::Value(ts),
                        params.get("uid"), platform::Value(kRewardSecret))));
    auto request = QZAsyncHttpRequest::create(
        QZURLUtils::urlStringWithParameters(primaryUrl(kGetRewardPath), params), "GET", true);
    request->setIsContentTypeJSON(false);
    request->setCallbackSelector(shared_from_this(), [this](QZAsyncHttpRequest& reply) { gotRewardsFromServer(reply); });
    request->sendRequest();
}

void QZCharacterStatusWithRewards::gotRewardsFromServer(QZAsyncHttpRequest& request) {
    const auto text = request.getDataAsString();
    // A failed request or a text of fewer than two characters counts as no rewards, and nothing is
    // changed.
    if (!request.isHTTPSuccess() || !text || text->size() < 2)
        return;
    std::vector<std::string> credited;
    std::vector<std::string> spendFirst;
    const auto packs = PurchasePacks::sharedPacks();
    std::size_t start = 0;
    // Splits the reply at its commas. For "p1,p2" the first pass finds the comma at 2 and takes
    // "p1", the second starts at 3, finds no comma, takes "p2" and ends. Ids are not trimmed, and
    // an id the table lacks is neither credited nor spent.
    while (true) {
        const auto comma = text->find(',', start);
        const std::string id = text->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto pack = packs ? packs->getPackWithId(id) : nullptr;
        if (pack && wasRewardRefused(id)) {
            // Its spend was refused before: credited only once the server takes a spend of it,
            // so a server that keeps refusing it never gets it credited a second time.
            spendFirst.push_back(id);
        } else if (pack) {
            // The id goes into the record before the credit, so the credit's own save carries it:
            // a run killed after that save spends the reward at the next start instead of
            // crediting it again.
            if (credited.empty())
                unspentRewards_.push_back({});
            // The ids credited from one reply share one list that matches `credited`, because
            // settleUnspentRewards later finds the record by comparing the two. back() has to
            // remain this reply's list until the loop ends.
            unspentRewards_.back().push_back(id);
            credited.push_back(id);
            // Set before the credit, since didPurchasePack treats paid and free packs differently.
            pack->setFreeFlag(true);
            didPurchasePack(pack);
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Recorded as owed before the spend is sent; the credit itself waits for
    // settleCreditOnSpendRewards.
    if (!spendFirst.empty())
        creditOnSpendRewards_.push_back(spendFirst);
    if (!credited.empty() || !spendFirst.empty()) {
        // A pack that credits nothing saves nothing, and the rewards owed on a spend are saved
        // before it is sent: the record is saved here in any case.
        saveNewStatusNow();
        const auto self = std::static_pointer_cast<QZCharacterStatusWithRewards>(shared_from_this());
        if (!credited.empty())
            sendSpend(credited,
                      [self, credited](SpendAnswer answer) { self->settleUnspentRewards(credited, answer); });
        if (!spendFirst.empty())
            sendSpend(spendFirst, [self, spendFirst](SpendAnswer answer) {
                self->settleCreditOnSpendRewards(spendFirst, answer);
            });
    }
    checkForPendingRewardsToShowInTopViewController();
}

// Credits nothing, as these packs were credited before the spend was sent. A Failed answer keeps
// the record, so a later run sends the spend again.
void QZCharacterStatusWithRewards::settleUnspentRewards(const std::vector<std::string>& packIds,
                                                        SpendAnswer answer) {
    if (answer == SpendAnswer::Failed)
        return;
    eraseList(unspentRewards_, packIds);
    // A server that keeps offering a reward it will not let us spend would otherwise get it
    // credited at every start.
    if (answer == SpendAnswer::Refused)
        rememberRefusedRewards(packIds);
    saveNewStatusNow();
}

// Here the accepted spend is what brings the credit. Failed leaves the record for another try;
// Refused drops it but remembers the ids, so a new offer of them takes this path again.
void QZCharacterStatusWithRewards::settleCreditOnSpendRewards(const std::vector<std::string>& packIds,
                                                              SpendAnswer answer) {
    if (answer == SpendAnswer::Failed)
        return;
    if (answer == SpendAnswer::Refused) {
        eraseList(creditOnSpendRewards_, packIds);
        rememberRefusedRewards(packIds);
        saveNewStatusNow();
        return;
    }
    // Looked up again because the record may be gone by the time the answer comes; without this
    // check the rewards could be credited twice.
    const auto found = std::find(creditOnSpendRewards_.begin(), creditOnSpendRewards_.end(), packIds);
    if (found == creditOnSpendRewards_.end())
        return; // settled already
    // An index stays usable if the vector is reallocated during a credit, which an iterator would
    // not. `owed` is fetched anew on each pass for the same reason.
    const auto index = found - creditOnSpendRewards_.begin();
    const auto packs = PurchasePacks::sharedPacks();
    for (const auto& id : packIds) {
        // Each id leaves the record, and its refusal is forgotten, in the save of its own credit:
        // a kill between two credits neither repeats the first nor loses the second.
        auto& owed = creditOnSpendRewards_[static_cast<std::size_t>(index)];
        // For the ids a and b the record shrinks from {a, b} to {b} before a is credited, and to
        // {} before b is. find() relies on the record having started out equal to packIds and on
        // nothing else changing it meanwhile.
        owed.erase(std::find(owed.begin(), owed.end(), id));
        std::erase(refusedRewards_, id);
        platform::Log::info("the server took the spend of the reward " + id +
                            " it refused before; credited now");
        // An id that the table no longer has leaves the record without a credit.
        if (auto pack = packs ? packs->getPackWithId(id) : nullptr) {
            pack->setFreeFlag(true);
            didPurchasePack(pack);
        }
    }
    // Takes out the list that is empty by now. If the run is killed before this, decodeIdLists
    // drops the empty list at the next start.
    creditOnSpendRewards_.erase(creditOnSpendRewards_.begin() + index);
    saveNewStatusNow();
    checkForPendingRewardsToShowInTopViewController();
}

void QZCharacterStatusWithRewards::rememberRefusedRewards(const std::vector<std::string>& packIds) {
    for (const auto& id : packIds)
        if (!wasRewardRefused(id))
            refusedRewards_.push_back(id);
    // New ids are appended, so the oldest stand in front and go first: with two more than the
    // limit, the erased range is the first two. A forgotten id would be credited at once if it
    // were offered again.
    if (refusedRewards_.size() > kMaximumRefusedRewards)
        refusedRewards_.erase(refusedRewards_.begin(),
                              refusedRewards_.end() - static_cast<std::ptrdiff_t>(kMaximumRefusedRewards));
}

bool QZCharacterStatusWithRewards::wasRewardRefused(const std::string& packId) const {
    return std::find(refusedRewards_.begin(), refusedRewards_.end(), packId) != refusedRewards_.end();
}

// Reports the outcome through onAnswer, either from the reply or, when the request cannot be sent,
// before this method returns. The caller's record therefore has to be in place before the call.
void QZCharacterStatusWithRewards::sendSpend(const std::vector<std::string>& packIds,
                                             std::function<void(SpendAnswer)> onAnswer) {
    std::string joined;
    // {"a", "b"} becomes "a,b", the form in which gotRewardsFromServer receives ids; an id holding
    // a comma could not be told from two.
    for (const auto& id : packIds)
        joined += (joined.empty() ? "" : ",") + id;
    auto params = getStdUrlParams();
    const std::string ts = millisecondsNow();
    params.set("packIds", joined);
    params.set("ts", ts);
    // Signs the same joined ids and timestamp that are sent as parameters; either one changed on
    // one side only would break the match.
    params.set("s", QZURLUtils::sha1StringWithString(platform::format(
                        "app=%@&packIds=%@&provider=qz&ts=%@&uid=%@&%@", params.get("app"), platform::Value(joined),
                        platform::Value(ts), params.get("uid"), platform::Value(kRewardSecret))));
    auto request = QZAsyncHttpRequest::create(
        QZURLUtils::urlStringWithParameters(primaryUrl(kSpendRewardPath), params), "GET", true);
    request->setIsContentTypeJSON(false);
    request->setCallbackSelector(shared_from_this(), [joined, onAnswer](QZAsyncHttpRequest& reply) {
        const int status = reply.httpStatus();
        // A refusal is the server's last word on this spend: sent again it would only be refused
        // again, and hold up every later reward check. Timeouts and rate limits are worth a retry.
        const bool refused = status >= 400 && status <= 499 && status != 408 && status != 429;
        if (refused)
            platform::Log::warning(platform::format(
                "the server refused the spend of the rewards %@ (HTTP %d)", platform::Value(joined), status));
        // Status 404 gives Refused and ends the record, while 408, 429 and 503 give Failed and
        // keep it.
        onAnswer(reply.isHTTPSuccess() ? SpendAnswer::Accepted
                 : refused             ? SpendAnswer::Refused
                                       : SpendAnswer::Failed);
    });
    // Without this answer the count in getRewardsFromServer would never reach 0, and new rewards
    // would not be requested.
    if (!request->sendRequest())
        onAnswer(SpendAnswer::Failed);
}

// Moves unspent lists found in the user defaults into the archived record. It is more lenient than
// decodeIdLists: entries of a wrong kind are skipped, and a value that is no list at all is just
// removed.
void QZCharacterStatusWithRewards::adoptUnspentRewardsFromDefaults() {
    auto& defaults = platform::UserDefaults::standard();
    const auto stored = defaults.objectForKey(kUnspentRewardsKey);
    if (!stored)
        return;
    if (stored->array())
        for (const auto& list : *stored->array()) {
            if (!list.array())
                continue;
            std::vector<std::string> ids;
            for (const auto& id : *list.array())
                if (id.string())
                    ids.push_back(*id.string());
            // A run killed after the save but before the defaults were cleared comes here again
            // with the same lists; the comparison keeps them from being recorded twice.
            if (!ids.empty() && std::find(unspentRewards_.begin(), unspentRewards_.end(), ids) == unspentRewards_.end())
                unspentRewards_.push_back(std::move(ids));
        }
    // The status holds them before the defaults forget them.
    saveNewStatusNow();
    defaults.removeObject(kUnspentRewardsKey);
    defaults.synchronize();
}

// Sends both lists in one signed request. They stay in the status until the callback sees a
// success, so a failed report goes out again with the next call.
void QZCharacterStatusWithRewards::sendReceiptsAndTransactions() {
    if (receipts_.empty() && transactionLog_.empty())
        return;
    // A snapshot of what this request reports: receipts and entries added while it is under way
    // are not in it, and the callback does not sweep them out as reported.
    HttpRequestData sent;
    sent.receipts = receipts_;
    sent.tlogs = transactionLog_;
    platform::Array tlogs;
    for (const auto& entry : sent.tlogs) {
        platform::Dictionary line;
        line.set("id", entry->oid());
        line.set("type", entry->type());
        line.set("ts", entry->ts());
        // Price and balance are sent as texts, not as numbers.
        line.set("price", std::to_string(entry->amount()));
        line.set("balance", std::to_string(entry->balance()));
        tlogs.push_back(std::move(line));
    }
    platform::Dictionary document;
    document.set("receipts", platform::Array(sent.receipts.begin(), sent.receipts.end()));
    document.set("tlogs", std::move(tlogs));
    // The text is written once and sent exactly as signed.
    const std::string body = platform::Json::serialize(document);
    const std::string family = StoreDevice::isTabletFamily() ? "iPad" : "iPhone";
    const std::string scheme = QZAppsGridItem::getAppURLScheme().value_or("");
    const std::string uid = QZUtils::appUUID();
    const std::string ts = millisecondsNow();
    platform::Dictionary params;
    // The parts are joined without separators, so their order matters. Family and scheme appear
    // again in the path, uid and ts in the query and the body as it is; the salt is not sent.
    params.set("sig", QZURLUtils::sha1StringWithString(family + scheme + uid + ts + body + kReportSalt));
    params.set("uid", uid);
    params.set("ts", ts);
    auto request = QZAsyncHttpRequest::create(
        QZURLUtils::urlStringWithParameters(primaryUrl(std::string(kReportPath) + family + "/" + scheme + "/"), params),
        "POST", true);
    request->setIsContentTypeJSON(false);
    request->setCallbackSelector(shared_from_this(), [this, sent](QZAsyncHttpRequest& reply) {
        sendReceiptsAndTransactionsCallback(reply, sent);
    });
    request->sendRequestWithBody(body);
}

void QZCharacterStatusWithRewards::sendReceiptsAndTransactionsCallback(QZAsyncHttpRequest& request,
                                                                       const HttpRequestData& sent) {
    // Nothing is removed after a failure, so the same receipts and entries are reported again
    // later.
    if (!request.isHTTPSuccess())
        return;
    for (const auto& receipt : sent.receipts)
        removeReceipt(receipt);
    removeFromTransactionLog(sent.tlogs);
    saveNewStatusNow();
}

// Keeps each receipt once and does not save; the caller has to see to that.
void QZCharacterStatusWithRewards::addReceipt(const std::string& receipt) {
    if (std::find(receipts_.begin(), receipts_.end(), receipt) == receipts_.end())
        receipts_.push_back(receipt);
}

void QZCharacterStatusWithRewards::removeReceipt(const std::string& receipt) {
    std::erase(receipts_, receipt);
}

void QZCharacterStatusWithRewards::addToTransactionLog(const std::shared_ptr<QZPurchaseTransaction>& entry) {
    if (!entry)
        return;
    // Replaces the entry's balance with the one at this moment, so whether the logged amount is
    // already included depends on when the caller logs it.
    entry->setBalance(getVCBalance(entry->type()));
    transactionLog_.push_back(entry);
}

void QZCharacterStatusWithRewards::removeFromTransactionLog(
    const std::vector<std::shared_ptr<QZPurchaseTransaction>>& entries) {
    std::set<std::string> sent;
    for (const auto& entry : entries)
        if (entry)
            sent.insert(entry->getDescription());
    // Entries are matched by their description, not by pointer, so those that read alike go
    // together. The log holds no null entries, since both adding and decoding keep them out, and
    // the comparison relies on it.
    std::erase_if(transactionLog_,
                  [&sent](const auto& entry) { return sent.contains(entry->getDescription()); });
}

void QZCharacterStatusWithRewards::addPurchasePackToTransactionLog(
    const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    // Writes one entry for each currency item with an amount: a pack with 50 of one and 0 of
    // another gives a single entry of 50.
    for (const auto& itemId : getVCItemIds())
        if (const int amount = pack->getItemAmount(itemId); amount != 0)
            addToTransactionLog(std::make_shared<QZPurchaseTransaction>(pack->packId(), itemId, amount));
}

void QZCharacterStatusWithRewards::addReturnedPurchasePackToTransactionLog(
    const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    // Unlike for a purchase, an item with amount 0 is logged here too.
    for (const auto& itemId : getVCItemIds()) {
        const int amount = pack->getItemAmount(itemId);
        // Widened to 64 bits before the sign is turned, because the negative of the smallest int
        // does not fit an int: -2147483648 saturates to 2147483647, while 50 simply becomes -50.
        addToTransactionLog(std::make_shared<QZPurchaseTransaction>(
            pack->packId(), itemId, StatusCoding::saturatedInt(-static_cast<std::int64_t>(amount))));
    }
}

void QZCharacterStatusWithRewards::addToUsedOffersPacks(const std::string& packId) {
    if (!usedOfferPacks_)
        usedOfferPacks_.emplace();
    // A pack already in the list returns before the save, so repeated calls do not write the
    // status again.
    if (std::find(usedOfferPacks_->begin(), usedOfferPacks_->end(), packId) != usedOfferPacks_->end())
        return;
    usedOfferPacks_->push_back(packId);
    saveNewStatusNow();
}

bool QZCharacterStatusWithRewards::didUseOfferPackWithId(const std::string& packId) const {
    return usedOfferPacks_ &&
           std::find(usedOfferPacks_->begin(), usedOfferPacks_->end(), packId) != usedOfferPacks_->end();
}

void QZCharacterStatusWithRewards::clearUsedOfferPacks() {
    // Nothing to clear means no save, so a grid update costs a write only when offers had been
    // used.
    if (!usedOfferPacks_ || usedOfferPacks_->empty())
        return;
    usedOfferPacks_->clear();
    // The delayed save is enough here, while addToUsedOffersPacks saves at once.
    saveNewStatusWithDelay();
}

// A fresh grid makes the used offer packs count as unused again.
void QZCharacterStatusWithRewards::didLoadGridUpdateFromServer() {
    CharacterStatus::didLoadGridUpdateFromServer();
    clearUsedOfferPacks();
}

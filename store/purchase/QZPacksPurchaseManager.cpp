/*
 * Keeps the map of packs awaiting credit in step with its archive on disk, and links a pack to a
 * store product through the base pack id. Buying looks up the product, records the pack, and only
 * then queues the payment. A transaction later brings back just a product id, which getPendingPack
 * turns into the recorded pack. Adding or removing an entry rewrites the archive, while loading
 * replaces the map with what the archive holds. The products themselves come from the base class,
 * so no pack can be priced or bought before a products request has succeeded.
 */
#include "store/purchase/QZPacksPurchaseManager.h"

#include "shell/foundation/QZFileLib.h"
#include "shell/foundation/QZUtils.h"

#include "store/purchase/PurchasePacks.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/threads/RunLoop.h"

namespace {

// Writing and reading must use the same key: readPacks rejects an archive that has no dictionary
// under it.
constexpr char kRootKey[] = "root";

// The pending packs of an archive, or nothing when it is not an archive of such a dictionary (a
// pack that cannot be read counts: it may be a paid one).
std::optional<QZPacksPurchaseManager::Packs> readPacks(const platform::Data& bytes) {
    auto unarchiver = platform::KeyedUnarchiver::create(bytes);
    if (!unarchiver)
        return std::nullopt;
    const auto raw = unarchiver->decodeValueForKey(kRootKey);
    const auto entries = unarchiver->decodeObjectDictionaryForKey(kRootKey);
    // The raw dictionary shows how many entries were written, the decoded one how many became
    // objects. If 3 were written and 2 decoded, the whole archive is refused rather than loaded
    // with a paid pack silently dropped.
    if (!raw || !raw->isDictionary() || !entries || entries->size() != raw->dictionary()->size())
        return std::nullopt;
    QZPacksPurchaseManager::Packs packs;
    for (const auto& [id, object] : *entries) {
        auto pack = std::dynamic_pointer_cast<PurchasePack>(object);
        // The cast also gives null for an object of another class, and one such entry rejects the
        // archive.
        if (!pack)
            return std::nullopt;
        packs[id] = std::move(pack);
    }
    return packs;
}

} // namespace

std::string QZPacksPurchaseManager::packsFilePath() {
    return QZUtils::documentsPath(kPacksFileName);
}

// With no map, an empty dictionary is written, so the file then holds a valid archive without
// packs.
void QZPacksPurchaseManager::savePendingPacks() {
    std::vector<std::pair<std::string, std::shared_ptr<platform::Object>>> entries;
    if (pendingPurchasePacks_)
        for (const auto& [id, pack] : *pendingPurchasePacks_)
            entries.emplace_back(id, pack);
    platform::KeyedArchiver archiver;
    archiver.encodeObjectDictionary(kRootKey, entries);
    const platform::Data bytes = archiver.encodedData();
    platform::Error error;
    // Empty bytes skip the write, which leaves the previous file as it was.
    if (bytes.empty() || !platform::FileSystem::writeFileAtomically(packsFilePath(), bytes, &error))
        platform::Log::error("cannot save the pending packs to " + packsFilePath() + ": " +
                             error.localizedDescription());
}

void QZPacksPurchaseManager::loadPendingPacks() {
    // Must come before readPacks, which needs the pack classes to decode the entries.
    PurchasePack::registerArchiveClasses();
    const std::string path = packsFilePath();
    // Cleared first, so that a missing or unreadable file leaves no packs from an earlier load.
    pendingPurchasePacks_.reset();
    if (!platform::FileSystem::exists(path))
        return;
    const auto bytes = platform::FileSystem::readFile(path);
    // A failed read and undecodable bytes both end as nothing here and lead to the set-aside
    // below.
    if (auto packs = bytes ? readPacks(*bytes) : std::nullopt) {
        pendingPurchasePacks_ = std::move(*packs);
        return;
    }
    // Kept for a look rather than overwritten by the next save: paid packs may be in it.
    QZFileLib::setAsideUnreadableFile(path, "pending packs");
}

bool QZPacksPurchaseManager::addPendingPack(const std::shared_ptr<PurchasePack>& pack) {
    // Made before the pack is checked, so even a refused pack leaves an empty map instead of none.
    if (!pendingPurchasePacks_)
        pendingPurchasePacks_.emplace();
    const auto baseId = pack ? pack->basePackId() : std::nullopt;
    if (!baseId)
        return false;
    (*pendingPurchasePacks_)[*baseId] = pack;
    savePendingPacks();
    return true;
}

std::shared_ptr<PurchasePack> QZPacksPurchaseManager::getPendingPack(const std::string& productIdentifier) const {
    if (pendingPurchasePacks_)
        if (const auto found = pendingPurchasePacks_->find(productIdentifier); found != pendingPurchasePacks_->end())
            return found->second;
    // Without a pending entry, the id can still be resolved to the pack currently in the shared
    // table.
    const auto packs = PurchasePacks::sharedPacks();
    return packs ? packs->getPackWithId(productIdentifier) : nullptr;
}

bool QZPacksPurchaseManager::removePendingPack(const std::string& productIdentifier) {
    // An unknown id erases nothing and so costs no rewrite of the file.
    if (!pendingPurchasePacks_ || pendingPurchasePacks_->erase(productIdentifier) == 0)
        return false;
    savePendingPacks();
    return true;
}

// Products are keyed by product id, so a bonus pack finds the product of its base id. Null covers
// a null pack, a pack without base id, no product list yet, and an id that the store did not
// return.
std::shared_ptr<platform::StoreProduct>
QZPacksPurchaseManager::availableProductForPack(const std::shared_ptr<PurchasePack>& pack) const {
    const auto baseId = pack ? pack->basePackId() : std::nullopt;
    if (!baseId || !availableProducts())
        return nullptr;
    const auto found = availableProducts()->find(*baseId);
    return found == availableProducts()->end() ? nullptr : found->second;
}

std::optional<std::string> QZPacksPurchaseManager::getPriceStringForPack(const std::shared_ptr<PurchasePack>& pack) const {
    const auto product = availableProductForPack(pack);
    return product ? getPriceStringForProduct(product) : std::nullopt;
}

bool QZPacksPurchaseManager::canPurchaseProductForPack(const std::shared_ptr<PurchasePack>& pack) const {
    return availableProductForPack(pack) != nullptr;
}

void QZPacksPurchaseManager::purchaseProductForPack(const std::shared_ptr<PurchasePack>& pack) {
    if (const auto product = availableProductForPack(pack)) {
        // Recorded and saved before the payment is queued: the transaction may arrive in a later
        // run, when only the file still tells which pack was chosen.
        addPendingPack(pack);
        purchaseProduct(product);
        return;
    }
    auto self = sharedAs<QZPacksPurchaseManager>();
    // The perform keeps the manager alive until it has posted.
    platform::RunLoop::main().performAfterDelay(self, kOwnErrorDelay, [self] { self->notifyIAPFail(); });
}

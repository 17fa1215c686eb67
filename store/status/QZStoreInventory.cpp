/*
 * Turns an already parsed store document into one shared inventory object. The static factory
 * fills the simple fields itself and hands the categories, the add-ons and the balance record to
 * three private readers, which write straight into the new object's members. Reading is lenient: a
 * missing value becomes a default or an empty optional, and an unusable entry is skipped without
 * stopping the rest. Add-ons are sorted once while loading, whereas categories stay in a map keyed
 * by id and are put in order each time a caller asks for them.
 */
#include "store/status/QZStoreInventory.h"

#include "store/status/InventoryValues.h"
#include "store/status/QZAddon.h"
#include "store/status/QZAddonCategory.h"
#include "store/status/QZBalanceAndStock.h"
#include "store/offers/QZInventoryOffer.h"

#include <algorithm>

using Values = InventoryValues;

// The result is never null: a document that is not an object still gives an inventory, with the
// default limit and no add-ons.
std::shared_ptr<QZStoreInventory> QZStoreInventory::initWithDictionary(const platform::Value& document) {
    auto inventory = std::make_shared<QZStoreInventory>();
    // A limit of 0 is a limit; only a missing one takes the default.
    inventory->addOnNumberLimit_ = Values::intValue(document, "addOnNumberLimit").value_or(kDefaultAddOnNumberLimit);
    // Only stored: readAddons does not consult this list, so an add-on named here can still appear
    // in addons().
    inventory->withdrawnItems_ = Values::arrayValue(document, "withdrawnAddOnIds");
    inventory->readCategories(document);
    inventory->readAddons(document);
    inventory->additionalBackgrounds_ = Values::arrayValue(document, "additionalBackgrounds");
    // Has to follow readAddons, which appends in document order. Being stable, the sort keeps that
    // order for ties: positions 2, 1, 2 come out as the 1, then the first 2, then the second 2.
    std::stable_sort(inventory->addons_.begin(), inventory->addons_.end(),
                     [](const auto& a, const auto& b) { return a->comparePositions(*b) < 0; });
    inventory->readBalanceAndStock(document);
    inventory->showCategories_ = Values::boolValue(document, "showCategories");
    inventory->dlBaseUrl_ = Values::stringValue(document, "dlBaseUrl");
    inventory->dlThumbnailBundleUrl_ = Values::stringValue(document, "dlThumbnailBundleUrl");
    // Without an offer object specialOffer_ stays null, but an offer that lacks its id still
    // creates one, so callers need to check both the pointer and addOnId.
    if (const auto* offer = document.dictionary() ? document.dictionary()->find("specialOffer") : nullptr;
        offer && offer->isDictionary()) {
        inventory->specialOffer_ = std::make_shared<QZSpecialOffer>();
        inventory->specialOffer_->addOnId = Values::stringValue(*offer, "addOnId");
    }
    return inventory;
}

void QZStoreInventory::readCategories(const platform::Value& document) {
    // A missing list falls back to an empty array, so the loop simply does not run.
    for (const auto& entry : Values::arrayValue(document, "categories").value_or(platform::Array{})) {
        const auto id = Values::stringValue(entry, "categoryId");
        if (!entry.isDictionary() || !id)
            continue;
        auto category = QZAddonCategory::initWithCategoryId(id);
        category->setDescription(Values::stringValue(entry, "description"));
        category->setFolder(Values::stringValue(entry, "categoryFolder"));
        category->setIconUrlSuffix(Values::stringValue(entry, "iconUrl"));
        // A category without a position is kept at 0, unlike an add-on, which is dropped for it.
        category->setPosition(Values::intValue(entry, "position").value_or(0));
        category->setHidden(Values::boolValue(entry, "hidden"));
        category->setCategoryFolder(Values::stringValue(entry, "categoryFolder"));
        category->setShowIndexList(Values::boolValue(entry, "showIndexList"));
        categories_[*id] = std::move(category); // a later entry replaces an earlier one
    }
}

void QZStoreInventory::readAddons(const platform::Value& document) {
    for (const auto& entry : Values::arrayValue(document, "addOns").value_or(platform::Array{})) {
        if (!entry.isDictionary())
            continue;
        auto addon = std::make_shared<QZAddon>();
        addon->setConflictClasses(Values::arrayValue(entry, "conflictClasses"));
        addon->setAddOnId(Values::stringValue(entry, "addOnId"));
        addon->setPosition(Values::intValue(entry, "position").value_or(0));
        addon->setPrice(Values::intValue(entry, "price").value_or(0));
        addon->setZIndex(Values::intValue(entry, "z").value_or(0));
        addon->setDescription(Values::stringValue(entry, "description"));
        addon->setPreviewFolder(Values::stringValue(entry, "previewFolder"));
        addon->setAnimationFolder(Values::stringValue(entry, "animationFolder"));
        addon->setReturnDiscount(Values::intValue(entry, "returnDiscount").value_or(0));
        addon->setBuyAgainDiscount(Values::intValue(entry, "buyAgainDiscount").value_or(0));
        addon->setAnimationUrls(Values::arrayValue(entry, "animationUrls"));
        addon->setPreviewOnUrl(Values::stringValue(entry, "previewOnUrl"));
        addon->setPreviewOffUrl(Values::stringValue(entry, "previewOffUrl"));
        addon->setPreviewThumbUrl(Values::stringValue(entry, "thumbnailUrl"));
        addon->setOnClickUrl(Values::stringValue(entry, "onClickUrl"));
        addon->setCategories(Values::arrayValue(entry, "categories"));
        addon->setIconFolder(Values::stringValue(entry, "iconFolder"));
        addon->setIconUrl(Values::stringValue(entry, "iconUrl"));
        // The defaults above decide what passes here: a missing position became 0 and fails the
        // test, while a missing "z" became 0 and passes.
        if (addon->position() >= 1 && addon->zIndex() >= 0 && addon->addOnIdValue())
            addons_.push_back(std::move(addon));
    }
}

// Without a record balanceAndStock_ stays null, which callers can tell apart from a record whose
// amounts are all 0.
void QZStoreInventory::readBalanceAndStock(const platform::Value& document) {
    const auto* record = document.dictionary() ? document.dictionary()->find("balanceAndStock") : nullptr;
    if (!record || !record->isDictionary())
        return;
    auto balance = std::make_shared<QZBalanceAndStock>();
    balance->gcAdjust = Values::intValue(*record, "gcAdjust").value_or(0);
    balance->gcBalance = Values::intValue(*record, "gcBalance").value_or(0);
    balance->gcTotalPurchased = Values::intValue(*record, "gcTotalPurchased").value_or(0);
    // Stays an empty optional when the key is missing, so an unknown stock differs from an empty
    // one; the [""] form below ends as a present list of size 0.
    balance->addOnStock = Values::arrayValue(*record, "addOnStock");
    // A stock of one empty text is the document's way of writing an empty stock.
    if (balance->addOnStock && balance->addOnStock->size() == 1 && balance->addOnStock->front() == platform::Value(""))
        balance->addOnStock->clear();
    balance->pushRewarded = Values::trueFlag(*record, "pushRewarded");
    balance->newsletterRewarded = Values::trueFlag(*record, "newsletterRewarded");
    balance->fbLikeRewarded = Values::trueFlag(*record, "fbLikeRewarded");
    balanceAndStock_ = std::move(balance);
}

// Builds a new vector on each call, so reordering it leaves the inventory alone, but the
// categories in it are shared with the map.
std::vector<std::shared_ptr<QZAddonCategory>> QZStoreInventory::categoriesByPosition() const {
    std::vector<std::shared_ptr<QZAddonCategory>> sorted;
    for (const auto& [id, category] : categories_)
        sorted.push_back(category);
    // The map was walked in ascending id order, and the stable sort keeps that for ties: "a" at 1,
    // "b" at 1 and "c" at 0 give c, a, b.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->comparePositions(*b) < 0; });
    return sorted;
}

#pragma once

// QZStoreInventory: the add-on store's inventory, made from its document (a parsed JSON object):
// the add-ons sorted by position, the categories by id, the balance and stock, the special
// offer and the download addresses. Nothing in the app fetches the document; the model stands
// ready for it. Entries that are not objects, add-ons without an id, with a position below 1 or
// a negative depth are left out; a value of the wrong kind counts as missing. Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAddon;
class QZAddonCategory;
class QZBalanceAndStock;
class QZSpecialOffer;

class QZStoreInventory : public platform::Object {
public:
    // Add-ons a user may wear at once when the document names no limit.
    static constexpr int kDefaultAddOnNumberLimit = 3;

    static std::shared_ptr<QZStoreInventory> initWithDictionary(const platform::Value& document);

    std::string className() const override { return "QZStoreInventory"; }

    int addOnNumberLimit() const { return addOnNumberLimit_; }
    void setAddOnNumberLimit(int limit) { addOnNumberLimit_ = limit; }
    const std::vector<std::shared_ptr<QZAddon>>& addons() const { return addons_; }
    const std::optional<std::string>& dlBaseUrl() const { return dlBaseUrl_; }
    const std::optional<std::string>& dlThumbnailBundleUrl() const { return dlThumbnailBundleUrl_; }
    const std::shared_ptr<QZBalanceAndStock>& balanceAndStock() const { return balanceAndStock_; }
    const std::shared_ptr<QZSpecialOffer>& specialOffer() const { return specialOffer_; }
    const std::optional<platform::Array>& withdrawnItems() const { return withdrawnItems_; }
    const std::map<std::string, std::shared_ptr<QZAddonCategory>>& categories() const { return categories_; }
    bool showCategories() const { return showCategories_; }
    void setShowCategories(bool show) { showCategories_ = show; }
    const std::optional<platform::Array>& additionalBackgrounds() const { return additionalBackgrounds_; }

    // The categories sorted by position (equal positions by id).
    std::vector<std::shared_ptr<QZAddonCategory>> categoriesByPosition() const;

private:
    void readCategories(const platform::Value& document);
    void readAddons(const platform::Value& document);
    void readBalanceAndStock(const platform::Value& document);

    std::atomic<int> addOnNumberLimit_{kDefaultAddOnNumberLimit};
    std::vector<std::shared_ptr<QZAddon>> addons_;
    std::optional<std::string> dlBaseUrl_;
    std::optional<std::string> dlThumbnailBundleUrl_;
    std::shared_ptr<QZBalanceAndStock> balanceAndStock_;
    std::shared_ptr<QZSpecialOffer> specialOffer_;
    std::optional<platform::Array> withdrawnItems_;
    std::map<std::string, std::shared_ptr<QZAddonCategory>> categories_;
    std::atomic<bool> showCategories_{false};
    std::optional<platform::Array> additionalBackgrounds_;
};

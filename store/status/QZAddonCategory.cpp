/*
 * Creates, archives, merges and orders a store category. The archive carries the category's own
 * fields, while the add-ons are shared objects that have to be added again after decoding.
 * addAddon only appends, so sortItems has to follow once the add-ons or their positions have
 * changed.
 */
#include "store/status/QZAddonCategory.h"

#include "store/status/QZAddon.h"
#include "store/status/StatusCoding.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

#include <algorithm>

std::shared_ptr<QZAddonCategory> QZAddonCategory::initWithCategoryId(std::optional<std::string> categoryId) {
    auto category = std::make_shared<QZAddonCategory>();
    category->categoryId_ = std::move(categoryId);
    return category;
}

void QZAddonCategory::registerArchiveClasses() {
    platform::ClassRegistry::registerClass<QZAddonCategory>("QZAddonCategory");
}

void QZAddonCategory::encodeWithCoder(platform::KeyedArchiver& coder) {
    StatusCoding::encodeString(coder, "category", categoryId_);
    StatusCoding::encodeString(coder, "description", description_);
    StatusCoding::encodeString(coder, "folder", folder_);
    StatusCoding::encodeString(coder, "iconUrlSuffix", iconUrlSuffix_);
    coder.encodeInt("position", position_);
    StatusCoding::encodeString(coder, "categoryFolder", categoryFolder_);
    coder.encodeBool("hidden", hidden_);
    coder.encodeBool("showIndexList", showIndexList_);
}

// Overwrites the id and the other archived fields, and reports success whatever the keys hold.
bool QZAddonCategory::initWithCoder(platform::KeyedUnarchiver& coder) {
    categoryId_ = coder.decodeStringForKey("category");
    description_ = coder.decodeStringForKey("description");
    folder_ = coder.decodeStringForKey("folder");
    iconUrlSuffix_ = coder.decodeStringForKey("iconUrlSuffix");
    position_ = StatusCoding::decodeInt(coder, "position");
    categoryFolder_ = coder.decodeStringForKey("categoryFolder");
    hidden_ = coder.decodeBoolForKey("hidden");
    showIndexList_ = coder.decodeBoolForKey("showIndexList");
    addons_.clear();
    return true;
}

int QZAddonCategory::comparePositions(const QZAddonCategory& other) const {
    return position_ < other.position_ ? -1 : position_ > other.position_ ? 1 : 0;
}

// Changes this object in place, so holders of a pointer to the category see the new values and its
// add-ons stay attached.
void QZAddonCategory::updateWithCategory(const QZAddonCategory& other) {
    description_ = other.description_;
    position_ = other.position_;
    folder_ = other.folder_;
    iconUrlSuffix_ = other.iconUrlSuffix_;
    categoryFolder_ = other.categoryFolder_;
    hidden_ = other.hidden_;
    showIndexList_ = other.showIndexList_;
}

void QZAddonCategory::addAddon(const std::shared_ptr<QZAddon>& addon) {
    // Compares pointers, so two objects with the same add-on id are both kept. Null is turned away
    // here because sortItems dereferences each entry.
    if (addon && std::find(addons_.begin(), addons_.end(), addon) == addons_.end())
        addons_.push_back(addon);
}

void QZAddonCategory::removeAddon(const std::shared_ptr<QZAddon>& addon) {
    std::erase(addons_, addon);
}

void QZAddonCategory::sortItems() {
    // Positions 3, 1, 3 become 1, 3, 3, with the two 3s in the order they were added.
    std::stable_sort(addons_.begin(), addons_.end(),
                     [](const auto& a, const auto& b) { return a->comparePositions(*b) < 0; });
}

#pragma once

// QZAddonCategory: a category of the add-on store. Archived with the keys "category",
// "description", "folder", "iconUrlSuffix", "position", "categoryFolder", "hidden" and
// "showIndexList", in that order; its add-ons are never archived, and a decoded category starts
// with none. Main thread only.

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAddon;

class QZAddonCategory : public platform::Object, public platform::Coding {
public:
    // For the unarchiver: no id, no add-ons.
    QZAddonCategory() = default;
    static std::shared_ptr<QZAddonCategory> initWithCategoryId(std::optional<std::string> categoryId);
    static void registerArchiveClasses();

    std::string className() const override { return "QZAddonCategory"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // Ascending by position: -1, 0 or 1.
    int comparePositions(const QZAddonCategory& other) const;
    // Every field but the id and the add-ons, from the other category.
    void updateWithCategory(const QZAddonCategory& other);
    // Appends unless already held (the same object).
    void addAddon(const std::shared_ptr<QZAddon>& addon);
    void removeAddon(const std::shared_ptr<QZAddon>& addon);
    void removeAllAddons() { addons_.clear(); }
    // Ascending position; equal positions keep their order.
    void sortItems();

    const std::optional<std::string>& categoryId() const { return categoryId_; }
    std::string description() const override { return description_.value_or(""); }
    const std::optional<std::string>& descriptionValue() const { return description_; }
    void setDescription(std::optional<std::string> text) { description_ = std::move(text); }
    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }
    const std::optional<std::string>& folder() const { return folder_; }
    void setFolder(std::optional<std::string> folder) { folder_ = std::move(folder); }
    const std::optional<std::string>& iconUrlSuffix() const { return iconUrlSuffix_; }
    void setIconUrlSuffix(std::optional<std::string> suffix) { iconUrlSuffix_ = std::move(suffix); }
    const std::vector<std::shared_ptr<QZAddon>>& addons() const { return addons_; }
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    const std::optional<std::string>& categoryFolder() const { return categoryFolder_; }
    void setCategoryFolder(std::optional<std::string> folder) { categoryFolder_ = std::move(folder); }
    bool showIndexList() const { return showIndexList_; }
    void setShowIndexList(bool show) { showIndexList_ = show; }

private:
    std::optional<std::string> categoryId_;
    std::optional<std::string> description_;
    int position_ = 0;
    std::optional<std::string> folder_;
    std::optional<std::string> iconUrlSuffix_;
    std::vector<std::shared_ptr<QZAddon>> addons_;
    bool hidden_ = false;
    std::optional<std::string> categoryFolder_;
    bool showIndexList_ = false;
};

/*
 * Holds what the store knows about one add-on and answers the scene's two questions about it, its
 * id and its depth. The setters store what they are given without checking or deriving anything.
 * Texts and lists are optionals, so a missing one can be told from an empty one; the numbers start
 * at 0 and cannot show that difference.
 */
#pragma once

// QZAddon: one item of the add-on store, an overlay worn or shown over the character, as the
// inventory document describes it. Its id and depth are what the add-on depth sorting reads.
// A plain value object, main thread only.

#include "scene/animation/SubAnimAddOn.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

// Shop order and drawing depth are independent: comparePositions reads position_ alone, while the
// SubAnimAddOn side gives zIndex_. Changing one leaves the other as it was.
class QZAddon : public platform::Object, public SubAnimAddOn {
public:
    std::string className() const override { return "QZAddon"; }

    // Ascending by position: -1, 0 or 1.
    int comparePositions(const QZAddon& other) const;

    // SubAnimAddOn: "" without an id.
    std::string addOnId() const override { return addOnId_.value_or(""); }
    int zIndex() const override { return zIndex_; }

    // Keeps the difference that addOnId() drops: nothing when no id was set, "" when an empty one
    // was.
    const std::optional<std::string>& addOnIdValue() const { return addOnId_; }
    void setAddOnId(std::optional<std::string> id) { addOnId_ = std::move(id); }
    void setZIndex(int z) { zIndex_ = z; }
    // The document's "description" (the object's own description() gives it too).
    std::string description() const override { return description_.value_or(""); }
    const std::optional<std::string>& descriptionValue() const { return description_; }
    void setDescription(std::optional<std::string> text) { description_ = std::move(text); }

    // The elements are untyped values and nothing here checks them, so a reader has to test the
    // kind of each one. The same holds for animationUrls and categories.
    const std::optional<platform::Array>& conflictClasses() const { return conflictClasses_; }
    void setConflictClasses(std::optional<platform::Array> classes) { conflictClasses_ = std::move(classes); }
    // 0 both when the discount was never set and when it was set to 0.
    int buyAgainDiscount() const { return buyAgainDiscount_; }
    void setBuyAgainDiscount(int discount) { buyAgainDiscount_ = discount; }
    int returnDiscount() const { return returnDiscount_; }
    void setReturnDiscount(int discount) { returnDiscount_ = discount; }
    int position() const { return position_; }
    // Does not move the add-on inside a category that is already sorted;
    // QZAddonCategory::sortItems has to run again after a change.
    void setPosition(int position) { position_ = position; }
    int price() const { return price_; }
    void setPrice(int price) { price_ = price; }
    // Like the other getters of optionals, this returns a reference into the object: it is valid
    // as long as the add-on lives and shows a later set. Copy the value to keep it longer.
    const std::optional<std::string>& previewFolder() const { return previewFolder_; }
    void setPreviewFolder(std::optional<std::string> folder) { previewFolder_ = std::move(folder); }
    const std::optional<std::string>& animationFolder() const { return animationFolder_; }
    void setAnimationFolder(std::optional<std::string> folder) { animationFolder_ = std::move(folder); }
    const std::optional<std::string>& previewOnUrl() const { return previewOnUrl_; }
    void setPreviewOnUrl(std::optional<std::string> url) { previewOnUrl_ = std::move(url); }
    const std::optional<std::string>& previewOffUrl() const { return previewOffUrl_; }
    void setPreviewOffUrl(std::optional<std::string> url) { previewOffUrl_ = std::move(url); }
    const std::optional<std::string>& previewThumbUrl() const { return previewThumbUrl_; }
    void setPreviewThumbUrl(std::optional<std::string> url) { previewThumbUrl_ = std::move(url); }
    const std::optional<platform::Array>& animationUrls() const { return animationUrls_; }
    void setAnimationUrls(std::optional<platform::Array> urls) { animationUrls_ = std::move(urls); }
    const std::optional<std::string>& onClickUrl() const { return onClickUrl_; }
    void setOnClickUrl(std::optional<std::string> url) { onClickUrl_ = std::move(url); }
    const std::optional<platform::Array>& categories() const { return categories_; }
    void setCategories(std::optional<platform::Array> ids) { categories_ = std::move(ids); }
    const std::optional<std::string>& iconFolder() const { return iconFolder_; }
    void setIconFolder(std::optional<std::string> folder) { iconFolder_ = std::move(folder); }
    const std::optional<std::string>& iconUrl() const { return iconUrl_; }
    void setIconUrl(std::optional<std::string> url) { iconUrl_ = std::move(url); }

private:
    std::optional<platform::Array> conflictClasses_;
    std::optional<std::string> addOnId_;
    std::optional<std::string> description_;
    int buyAgainDiscount_ = 0;
    int returnDiscount_ = 0;
    int position_ = 0;
    int price_ = 0;
    // Given to the scene through zIndex(); it plays no part in the order of the shop.
    int zIndex_ = 0;
    std::optional<std::string> previewFolder_;
    std::optional<std::string> animationFolder_;
    std::optional<std::string> previewOnUrl_;
    std::optional<std::string> previewOffUrl_;
    std::optional<std::string> previewThumbUrl_;
    std::optional<platform::Array> animationUrls_;
    std::optional<std::string> onClickUrl_;
    std::optional<platform::Array> categories_;
    std::optional<std::string> iconFolder_;
    std::optional<std::string> iconUrl_;
};

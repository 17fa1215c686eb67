#pragma once

// PurchaseButtonItem: one item a pack button shows: an item image name or an app-install offer's
// icon, an amount (999999 is unlimited), a text shown instead of the amount, and the item type
// (21102009 marks an offer's app). Made by the pack table; a plain value.

#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

class PurchaseButtonItem {
public:
    // The item type of an app-install offer's app.
    static constexpr int kAppOfferItemType = 21102009;

    // An ordinary item; its image is named by imagePath.
    PurchaseButtonItem(int amount, std::optional<std::string> amountText, std::optional<std::string> imagePath,
                       int itemType)
        : image_(std::move(imagePath)), amount_(amount), type_(itemType), amountText_(std::move(amountText)) {}
    // An app-install offer's app.
    PurchaseButtonItem(std::shared_ptr<platform::Image> appImage, int amount, int itemType)
        : amount_(amount), appImage_(std::move(appImage)), type_(itemType) {}

    const std::optional<std::string>& image() const { return image_; }
    void setImage(std::optional<std::string> image) { image_ = std::move(image); }
    int amount() const { return amount_; }
    const std::shared_ptr<platform::Image>& appImage() const { return appImage_; }
    void setAppImage(std::shared_ptr<platform::Image> image) { appImage_ = std::move(image); }
    int type() const { return type_; }
    const std::optional<std::string>& amountText() const { return amountText_; }
    void setAmountText(std::optional<std::string> text) { amountText_ = std::move(text); }

private:
    std::optional<std::string> image_;
    int amount_ = 0;
    std::shared_ptr<platform::Image> appImage_;
    int type_ = 0;
    std::optional<std::string> amountText_;
};

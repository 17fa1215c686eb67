#pragma once

// NavigationItem: what a controller shows in a navigation bar while it is on top: a title and
// left and right bar buttons. The bar refreshes when the item changes.

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class BarButtonItem;

class NavigationItem final : public Object {
public:
    // The title set here, else the controller's title (given by the bar).
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

    // Set by the navigation bar showing the item.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed() const {
        if (changed_)
            changed_();
    }

    std::optional<std::string> title_;
    std::shared_ptr<BarButtonItem> left_;
    std::shared_ptr<BarButtonItem> right_;
    bool hidesBackButton_ = false;
    std::function<void()> changed_;
};

} // namespace platform

#pragma once

// NavigationBar: the bar across the top of a navigation controller (44 points high): the top
// item's title in the middle, its left bar button (or a back button titled with the previous
// controller's title, else "Back") on the left and its right bar button on the right. The bar's
// buttons are real Buttons, so touches and scripts reach them like any other.

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Button;
class Label;
class NavigationItem;

class NavigationBar final : public View {
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(const Rect& frame = {});
    static std::shared_ptr<NavigationBar> create(const Rect& frame = {});

    // What the bar shows: the top item, its title, and the back title ("" for no back button).
    void show(const std::shared_ptr<NavigationItem>& item, std::string title, std::string backTitle,
              std::function<void()> back);

    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Button> leftButton() const { return left_; }
    std::shared_ptr<Button> rightButton() const { return right_; }

    void layoutSubviews() override;

private:
    void rebuild();

    std::shared_ptr<NavigationItem> item_;
    std::string title_;
    std::string backTitle_;
    std::function<void()> back_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> left_;
    std::shared_ptr<Button> right_;
    std::shared_ptr<View> leftCustom_; // the left item's own view, when it has one
};

} // namespace platform

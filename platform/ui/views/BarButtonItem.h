#pragma once

// BarButtonItem: a button for a navigation bar: a title or a system item, and an action. The
// bar shows it as a Button titled with title() (a system item's title when none is set), or shows
// its custom view.

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class View;

enum class BarButtonSystemItem { none = -1, done = 0, cancel = 1, edit = 2, save = 3, add = 4 };
enum class BarButtonItemStyle { plain = 0, bordered = 1, done = 2 };

class BarButtonItem final : public Object {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<BarButtonItem> create(std::string title, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> createSystem(BarButtonSystemItem item, Action action);
    // An item that shows a view of its own (a spinner) in place of a button.
    static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& customView() const { return customView_; }

    // The set title, else the system item's ("Done", "Cancel", "Edit", "Save", "+").
    std::string title() const;
    void setTitle(std::string title) { title_ = std::move(title); }
    BarButtonSystemItem systemItem() const { return systemItem_; }
    BarButtonItemStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }

private:
    std::string title_;
    BarButtonSystemItem systemItem_ = BarButtonSystemItem::none;
    BarButtonItemStyle style_ = BarButtonItemStyle::plain;
    bool enabled_ = true;
    Action action_;
    std::shared_ptr<View> customView_;
};

} // namespace platform

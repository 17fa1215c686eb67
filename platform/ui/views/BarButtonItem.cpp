/*
 * Makes the items a navigation bar shows, in three forms: titled, system and custom view. Each
 * factory fills in only the fields its form needs and leaves the rest at their defaults, and
 * title() works out the text from those fields on demand.
 */
#include "platform/ui/views/BarButtonItem.h"

#include "platform/foundation/files/Bundle.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::create(std::string title, BarButtonItemStyle style,
                                                     Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createSystem(BarButtonSystemItem systemItem, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = systemItem;
    // Done and save get the emphasised style; the other system items are bordered.
    item->style_ = systemItem == BarButtonSystemItem::done || systemItem == BarButtonSystemItem::save
                       ? BarButtonItemStyle::done
                       : BarButtonItemStyle::bordered;
    item->action_ = std::move(action);
    return item;
}

std::string BarButtonItem::title() const {
    // A set title wins over the system item's, and setting it back to an empty string brings the
    // system's word back.
    if (!title_.empty())
        return title_;
    // The system's own words, in the user's language.
    const auto& bundle = Bundle::main();
    switch (systemItem_) {
    case BarButtonSystemItem::done:
        return bundle.localizedString("Done");
    case BarButtonSystemItem::cancel:
        return bundle.localizedString("Cancel");
    case BarButtonSystemItem::edit:
        return bundle.localizedString("Edit");
    case BarButtonSystemItem::save:
        return bundle.localizedString("Save");
    case BarButtonSystemItem::add:
        // Not looked up in the bundle, so it is the same in every language.
        return "+";
    case BarButtonSystemItem::none:
        break;
    }
    return {};
}

} // namespace platform

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    // title() stays empty for such an item unless one is set, as systemItem_ remains none.
    item->customView_ = std::move(view);
    return item;
}

} // namespace platform

/*
 * Builds a grid group from one JSON value: the text fields are read first, then each dictionary in
 * "items" becomes an item, and the list is sorted once at the end. Elements that are not
 * dictionaries are skipped.
 */
#include "marketing/QZAppsGridGroup.h"

#include "marketing/detail/GridValues.h"

#include "shell/QZJSONArrayExt.h"

#include <algorithm>

std::shared_ptr<QZAppsGridGroup> QZAppsGridGroup::initWithDictionary(const platform::Value& group,
                                                                     const std::optional<std::string>&) {
    auto made = std::make_shared<QZAppsGridGroup>();
    made->groupId_ = marketing::detail::gridString(group, "id");
    made->title_ = marketing::detail::gridString(group, "title");
    made->color_ = marketing::detail::gridString(group, "color");
    if (const auto items = QZJSONArrayExt::getArrayFromJSONDict(group, "items"))
        for (const auto& element : *items)
            if (const auto* dictionary = element.dictionary())
                if (auto item = QZAppsGridItem::itemWithDictionary(*dictionary))
                    made->items_.push_back(std::move(item));
    // Stable, so items with equal positions keep their document order: A at 2, B at 1, C at 1
    // gives B, C, A.
    std::stable_sort(made->items_.begin(), made->items_.end(),
                     [](const auto& a, const auto& b) { return a->position() < b->position(); });
    return made;
}

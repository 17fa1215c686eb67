/*
 * Builds one group of the grid from its JSON dictionary. A first pass makes an item from each
 * entry with a friendId and counts it in the app class its appClassId names, if it has one. A
 * second pass asks those classes which items to hide, which works only once all entries are
 * counted. Sorting comes last because both passes can change positions. Hidden items stay in the
 * list with their flag set.
 */
#include "marketing/grid/QZAppsGridGroup.h"

#include "marketing/grid/QZAppsGridAppClass.h"
#include "marketing/detail/GridValues.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>

using marketing::detail::gridString;

namespace {

// A number, or the number at the start of a string; 0 otherwise.
int integerOf(const platform::Value& element, const char* key) {
    const auto* value = element.dictionary()->find(key);
    if (!value)
        return 0;
    if (value->isString())
        return marketing::detail::gridInteger(element, key);
    if (!value->isNumber())
        return 0;
    // Clamped before the cast, since converting a double outside the range of int is undefined:
    // 3e9 becomes 2147483647. Within the range the fraction is cut off, so 3.9 gives 3.
    const double number = value->asDouble();
    if (number >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (number <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

float floatOf(const platform::Value& element, const char* key) {
    const auto* value = element.dictionary()->find(key);
    if (!value)
        return 0;
    // strtof reads the number at the start and gives 0 if there is none: "1.99 USD" becomes 1.99.
    if (const auto* text = value->string())
        return std::strtof(text->c_str(), nullptr);
    return value->isNumber() ? static_cast<float>(value->asDouble()) : 0.0f;
}

bool isOne(const platform::Value& element, const char* key) {
    return gridString(element, key) == "1";
}

} // namespace

std::shared_ptr<QZAppsGridGroup> QZAppsGridGroup::initWithDictionary(const platform::Value& group,
                                                                     const std::optional<std::string>& thisAppUrl) {
    auto made = std::make_shared<QZAppsGridGroup>();
    if (!group.isDictionary())
        return made;
    made->groupId_ = gridString(group, "id");
    made->title_ = gridString(group, "title");
    made->color_ = gridString(group, "color");
    std::map<std::string, std::shared_ptr<QZAppsGridAppClass>> classes;
    // Keyed by the item's address, which stays valid because items_ keeps the item alive after the
    // move.
    std::map<const QZAppsGridItem*, std::shared_ptr<QZAppsGridAppClass>> classOf;
    for (const auto& element : QZJSONArrayExt::getArrayFromJSONDict(group, "appGroupItems").value_or(platform::Array{})) {
        if (!element.isDictionary())
            continue;
        const auto friendId = gridString(element, "friendId");
        if (!friendId)
            continue;
        auto item = QZAppsGridItem::initWithAppId(*friendId);
        item->setPositionInGrid(integerOf(element, "position"));
        item->setTitle(gridString(element, "title"));
        item->setAppDescription(gridString(element, "description"));
        item->setAppStoreURL(gridString(element, "storeUrl"));
        item->setIconURL(gridString(element, "iconUrl"));
        item->setAppGridButtonUrl(gridString(element, "gridButtonUrl"));
        item->setPrice(floatOf(element, "price"));
        item->setWasAppInstalledOnDevice(isOne(element, "ia"));
        item->setIsAppHidden(isOne(element, "hidden"));
        item->setIsApp2for1Disabled(isOne(element, "2f1d"));
        item->setAppClassId(gridString(element, "appClassId"));
        // This application's own entry ignores the position given in the document.
        if (thisAppUrl && *friendId == *thisAppUrl) {
            item->setPositionInGrid(kThisAppPosition);
            item->setGiftIconEnabled(true);
        }
        if (const auto& classId = item->appClassId()) {
            auto& appClass = classes[*classId];
            if (!appClass)
                appClass = std::make_shared<QZAppsGridAppClass>();
            // Comes after the setters because it reads the item's edition and installed state.
            appClass->setInstallStateForAppItem(*item);
            classOf[item.get()] = appClass;
        }
        made->items_.push_back(std::move(item));
    }
    if (!classes.empty())
        for (const auto& item : made->items_) {
            const auto found = classOf.find(item.get());
            // An item the document hides stays hidden whatever its class says, though its
            // installed state has already been counted.
            if (item->isAppHidden() || found == classOf.end())
                continue;
            item->setIsAppHidden(!found->second->shouldShowAppInGrid(*item));
            // Brings forward only items at or behind that position; one already further ahead
            // keeps its place.
            if (found->second->thisAppClass() && item->positionInGrid() >= kThisAppClassPosition)
                item->setPositionInGrid(kThisAppClassPosition);
        }
    // Stable, so items with equal positions, such as those just brought forward together, keep
    // their document order.
    std::stable_sort(made->items_.begin(), made->items_.end(),
                     [](const auto& a, const auto& b) { return a->comparePositions(*b) < 0; });
    return made;
}

// Copies the id, title and color but not the items: the new group starts empty, with room
// reserved.
std::shared_ptr<QZAppsGridGroup> QZAppsGridGroup::initWithQZAppsGridGroup(const QZAppsGridGroup& other) {
    auto made = std::make_shared<QZAppsGridGroup>();
    made->groupId_ = other.groupId_;
    made->title_ = other.title_;
    made->color_ = other.color_;
    made->items_.reserve(20);
    return made;
}

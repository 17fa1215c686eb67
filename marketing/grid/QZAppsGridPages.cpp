// The grid's groups cut into pages that fit the screen.

#include "marketing/grid/QZAppsGrid.h"

#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/grid/QZAppsGridItem.h"

#include "platform/device/DeviceProfile.h"
#include "platform/ui/app/Application.h"

namespace {

bool isPadIdiom() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

} // namespace

void QZAppsGrid::updateGridItemsAccordingToOrientation() {
    const bool landscape =
        !isPadIdiom() && platform::isLandscape(platform::Application::shared().statusBarOrientation());
    if (appsGridGroupsPreordered_ && landscape == landscapeMode_)
        return;
    landscapeMode_ = landscape;
    appsGridGroupsPreordered_ = prepareGridGroups(appsGridGroups(), landscape);
}

std::vector<std::shared_ptr<QZAppsGridGroup>>
QZAppsGrid::prepareGridGroups(const std::vector<std::shared_ptr<QZAppsGridGroup>>& groups, bool landscapeDisplay) {
    const std::size_t pageSize = landscapeDisplay ? kLandscapePageSize : kPortraitPageSize;
    std::vector<std::shared_ptr<QZAppsGridGroup>> pages;
    for (const auto& group : groups) {
        if (group->appsGridItems().size() <= pageSize) {
            pages.push_back(group);
            continue;
        }
        std::shared_ptr<QZAppsGridGroup> page;
        for (const auto& item : group->appsGridItems()) {
            if (item->isAppHidden())
                continue;
            if (!page || page->appsGridItems().size() == pageSize) {
                page = QZAppsGridGroup::initWithQZAppsGridGroup(*group);
                pages.push_back(page);
            }
            page->addAppsGridItem(item);
        }
    }

    const auto pageWith = [&pages](const std::function<bool(const QZAppsGridItem&)>& match) -> std::optional<int> {
        for (std::size_t i = 0; i < pages.size(); ++i)
            for (const auto& item : pages[i]->appsGridItems())
                if (match(*item))
                    return static_cast<int>(i);
        return std::nullopt;
    };
    auto home = pageWith([](const QZAppsGridItem& item) { return item.isThisAppItem(); });
    if (!home && !isPadIdiom() && isIPad()) {
        const std::string tabletId = QZAppsGridItem::getAppURLScheme().value_or("") + "ipad";
        home = pageWith([&tabletId](const QZAppsGridItem& item) { return item.appId() == tabletId; });
    }
    homeGroup_ = home.value_or(0);
    return pages;
}

int QZAppsGrid::getGroupCount() {
    if (appsGridGroups().empty())
        return 0;
    updateGridItemsAccordingToOrientation();
    return static_cast<int>(appsGridGroupsPreordered_->size());
}

std::shared_ptr<QZAppsGridGroup> QZAppsGrid::appsGridGroupForPage(int page) {
    if (page < 0 || page >= getGroupCount())
        return nullptr;
    return (*appsGridGroupsPreordered_)[static_cast<std::size_t>(page)];
}

std::optional<std::vector<std::shared_ptr<QZAppsGridItem>>> QZAppsGrid::getGridItemsForPage(int page) {
    // The cached document is parsed once, when nothing was parsed yet: parsing it again whenever
    // a grid has no groups would put cached values back over a fresh document's.
    if (page < 0)
        return allGridItems();
    const auto group = appsGridGroupForPage(page);
    if (!group)
        return std::nullopt;
    return group->appsGridItems();
}

std::vector<std::shared_ptr<QZAppsGridItem>> QZAppsGrid::getGridItems() {
    return *getGridItemsForPage(-1);
}

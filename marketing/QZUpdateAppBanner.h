#pragma once

// QZUpdateAppBanner: the banner that offers the application's update over a screen. So far it
// records what it was asked and shows nothing while the grid gives no update address; the banner
// itself grows in place. Class operations, main thread only.

#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
}

class QZUpdateAppBanner {
public:
    struct ShowRequest {
        std::weak_ptr<platform::View> view;
        bool swapViewSizes = false;
        double topOffset = 0;
        double delay = 0;
    };
    // The last request and counts, so a long run keeps no growing list.
    struct Record {
        std::optional<std::string> updateUrl;
        std::optional<ShowRequest> lastShowRequest;
        int showCount = 0;
        int removeCount = 0;
    };

    // Shows the banner over the view, below the top offset, after the delay; nothing without an
    // update address.
    static void showUpdateBannerOnView(const std::shared_ptr<platform::View>& view, bool shouldSwapViewSizes,
                                       double topOffset, double delay);
    static void removeUpdateBanner();

    // The update address (none until the grid gives one) and what was asked.
    static void setUpdateUrl(std::optional<std::string> url);
    static const Record& record();
};

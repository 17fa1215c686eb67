#pragma once

// QZUpdateBanner: a "New Update Available" banner with the application's icon and an "Update
// Now" button. Touching it opens the link and removes the banner; it removes itself after 10 s.
// Nothing in this product creates it. Main thread only.

#include "platform/ui/views/Control.h"

#include <memory>
#include <optional>
#include <string>

class QZUpdateBanner : public platform::Control {
public:
    static constexpr double kCloseDelay = 10;

    QZUpdateBanner() = default;
    // The link may be empty: touching the banner then only removes it.
    static std::shared_ptr<QZUpdateBanner> create(const platform::Rect& frame,
                                                  std::optional<std::string> link);

    const std::optional<std::string>& link() const { return link_; }

    // Cancels the pending close, opens the link through the proxy helper and removes the banner.
    void getIt();
    // Cancels the pending close and removes the banner.
    void close();

private:
    void build();

    std::optional<std::string> link_;
};

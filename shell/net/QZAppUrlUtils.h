#pragma once

// QZAppUrlUtils: the router of the application's own URL scheme. Two hosts are known: "purchase"
// (the main scene opens its purchase screen at a pack) and "info" (the about screen opens at one
// of its items). The scheme is not looked at, so any scheme the app is opened with routes the
// same way. Main thread only.
//
//   if (QZAppUrlUtils::isValidAppUrl(url))
//       QZAppUrlUtils::openAppUrl(url, scene, [&] { scene->stopListening(); });

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Url;
class ViewController;
} // namespace platform

// The main scene's answer to the "purchase" route.
class QZAppUrlPurchaseTarget {
public:
    virtual ~QZAppUrlPurchaseTarget() = default;
    // Opens the purchase screen at the pack (none: the plain screen).
    virtual void openPurchaseAndBuyPack(const std::optional<std::string>& packId,
                                        std::function<void()> completion) = 0;
};

class QZAppUrlUtils {
public:
    static constexpr const char* kHostPurchase = "purchase";
    static constexpr const char* kHostInfo = "info";

    // True when the host is "purchase" or "info"; false without a host.
    static bool isValidAppUrl(const platform::Url& url);
    // The second path component ("web" of "/web"), nothing with fewer than two components.
    static std::optional<std::string> itemOfAppUrl(const platform::Url& url);

    // "purchase": the main scene (the application delegate's) is asked to open the purchase
    // screen at the item when it is a QZAppUrlPurchaseTarget; true, and the block is never run. "info": the
    // block runs, then the about screen is shown over the parent at the item; true. Any other host: false,
    // nothing happens.
    static bool openAppUrl(const platform::Url& url, const std::shared_ptr<platform::ViewController>& parent,
                           const std::function<void()>& onWillOpen);
};

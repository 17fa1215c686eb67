// An address the app is opened with (a link, a sign-on reply): the delegate's launch handling
// (the social network's sign-on reply read from it), then the app URL router on what it kept.

#include "FuzzSupport.h"

#include "app/TuftinAppDelegate.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "shell/net/QZAppUrlUtils.h"
#include "shell/ShellGlobals.h"
#include "store/StoreGlobals.h"

#include "platform/core/CoreState.h"
#include "platform/foundation/data/Url.h"
#include "platform/security/Keychain.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/ui/app/Application.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearHome();
    platform::Keychain::setDirectory(fuzz::home() + "/keychain");
    const std::string url(reinterpret_cast<const char*>(data), size);
    {
        platform::ManualClockScope scope;
        auto delegate = TuftinAppDelegate::create();
        TuftinAppDelegate::install(delegate);
        auto signOn = QZFacebookSsoManager::create();
        delegate->setFacebookSsoManager(signOn);
        // A sign-on left the app, so a reply is what the launch may bring.
        signOn->authorizeOutside();
        delegate->handleUrl(url);
        if (const auto& kept = delegate->startUrl())
            if (const auto parsed = platform::Url::parse(*kept)) {
                (void)QZAppUrlUtils::isValidAppUrl(*parsed);
                (void)QZAppUrlUtils::itemOfAppUrl(*parsed);
                if (parsed->host() == QZAppUrlUtils::kHostPurchase)
                    (void)QZAppUrlUtils::openAppUrl(*parsed, nullptr, {});
            }
        signOn->clearSessionData();
        platform::Application::shared().setDelegate(nullptr);
    }
    StoreGlobals::resetForTesting();
    ShellGlobals::resetForTesting();
    platform::resetCoreStateForTesting();
    return 0;
}

#pragma once

// MillennialMediaInterstitials: the simulated Millennial Media library's interstitial calls, all
// class-level as that library has them: a log level, whether an interstitial is available for a
// placement id, a fetch with a completion (told on the main thread, or the simulator's worker
// thread when a test asks), and a display from a controller. Its full-screen views are told by
// notification only (AdNetworkInterstitial::kNotifyingNetwork). Main thread only.
//
//   MillennialMediaInterstitials::fetch(apid, [](bool success) { ... });
//   if (MillennialMediaInterstitials::isAdAvailable(apid)) MillennialMediaInterstitials::display(apid, parent, 0, {});

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ViewController;

class MillennialMediaInterstitials {
public:
    using Completion = std::function<void(bool success)>;

    static void setLogLevel(int level);
    static bool isAdAvailable(const std::string& apid);
    static void fetch(const std::string& apid, Completion completion);
    static void display(const std::string& apid, const std::shared_ptr<ViewController>& from, int orientation,
                        Completion completion);
};

} // namespace platform

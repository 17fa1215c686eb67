#pragma once

// ApplicationBridge: the two services of the platform application that the shell's network
// classes use: the status bar's network-activity flag and the URL opener. The program connects
// them to platform::Application (xdg-open opens URLs there); until it does, the flag is only kept
// here and no URL opens. Tests install a recording opener. Main thread only.

#include <functional>
#include <string>

class ApplicationBridge {
public:
    struct Handlers {
        std::function<void(bool visible)> setNetworkActivityIndicatorVisible;
        // The platform's answer: whether the URL was handed to a handler.
        std::function<bool(const std::string& url)> openURL;
    };
    static void install(Handlers handlers);

    static void setNetworkActivityIndicatorVisible(bool visible);
    // The value last set.
    static bool isNetworkActivityIndicatorVisible();
    // False when no opener is installed.
    static bool openURL(const std::string& url);
};

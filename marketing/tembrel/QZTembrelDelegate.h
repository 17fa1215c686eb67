#pragma once

// QZTembrelDelegate: what the marketing library's start-up object (QZTembrelInternal) asks of and
// tells its host. The first six are the host's duty; the last two are optional and answer "not
// implemented" here (an empty optional, or false), so the library branches exactly where a host
// that implements them changes the outcome. Sent on the main thread; the library does not retain
// its delegate.

#include <memory>
#include <optional>
#include <string>

namespace platform {
class ViewController;
}

class QZTembrelDelegate {
public:
    virtual ~QZTembrelDelegate() = default;

    // The screen that should present the grid; null: do not show it now.
    virtual std::shared_ptr<platform::ViewController> PelmoraGridReadyToDisplay() = 0;
    // The screen that should present pending news; null: not now.
    virtual std::shared_ptr<platform::ViewController> PelmoraNewsReadyToDisplay() = 0;
    // The analytics key to start the analytics client with; none: no client.
    virtual std::optional<std::string> PelmoraGetFlurryAppKey() = 0;
    // The grid button's picture is ready.
    virtual void PelmoraAppsGridButtonDidLoad() = 0;
    // A grid screen (or the grid's offline alert) went away.
    virtual void PelmoraGridDidDisappear() = 0;
    // The news screen closed.
    virtual void PelmoraNewsDidDisappear() = 0;

    // ---- optional
    // Whether the grid opens by itself once the library started; none: not implemented.
    virtual std::optional<bool> PelmoraShouldShowGridAfterInitialized() { return std::nullopt; }
    // A grid load cycle ended; false: not implemented.
    virtual bool PelmoraAppsGridDidLoadAndUpToDate() { return false; }
};

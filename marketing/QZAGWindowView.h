#pragma once

// QZAGWindowView: a full-window overlay added over everything in the key window, for panels
// that must stay above the screens (the microphone popup). Views added through it come in
// centred with a short slide up from below. Main thread.

#include "platform/ui/View.h"

#include <functional>
#include <memory>

class QZAGWindowView : public platform::View {
public:
    static constexpr double kSlideUpDuration = 0.3;

    // A window-sized overlay, clear, added to the key window (unattached when there is none).
    static std::shared_ptr<QZAGWindowView> initAndAddToKeyWindow();

    // Adds the view centred in the overlay; it slides up into place and then `done` runs.
    void addSubviewAndCenterIt(const std::shared_ptr<platform::View>& view, std::function<void()> done = {});

    std::string className() const override { return "QZAGWindowView"; }
};

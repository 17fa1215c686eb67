#pragma once

// The first start's preparation of the bundle's archives and sounds, run headless in a tool the
// way the program runs it: the start-up screen as the window's root until its tasks are done.

#include "app/convert/QZConvertOnStartViewController.h"

#include "platform/testing/MainLoopPump.h"
#include "platform/ui/Window.h"

#include <memory>

namespace tools {

// True when nothing was left to do or every task finished within the time allowed.
inline bool prepareStartupResources(const std::shared_ptr<platform::Window>& window) {
    class Done : public QZConvertOnStartDelegate {
    public:
        void QZConvertOnStartDone() override { done = true; }
        bool done = false;
    };
    auto preparation = QZConvertOnStartViewController::create();
    if (!preparation->hasTasksToDo())
        return true;
    auto done = std::make_shared<Done>();
    preparation->setDelegate(done);
    window->setRootViewController(preparation);
    preparation->startTasks();
    platform::testing::runMainLoopUntil([&] { return done->done; }, 600);
    return done->done;
}

} // namespace tools

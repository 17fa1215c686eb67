#pragma once

// DisplayLink: calls its target in step with the display's refresh, here a repeating timer on a
// run loop every frameInterval / 60 s of clock time (the manual clock in tests and headless runs).
// duration() is the refresh period, 1/60 s, whatever the frame interval; timestamp() is the clock
// time of the last call.
//
// Main thread only. The run loop holds the timer, not the link: a link dropped without
// invalidate() stops calling.
//
//   link_ = DisplayLink::create([weak] { if (auto self = weak.lock()) self->render(); });
//   link_->setFrameInterval(2);
//   link_->addToRunLoop(RunLoop::main());

#include "platform/core/Object.h"
#include "platform/foundation/threads/Timer.h"

#include <functional>
#include <memory>

namespace platform {

class RunLoop;

class DisplayLink final : public Object {
public:
    static constexpr double kRefreshPeriod = 1.0 / 60.0;

    static std::shared_ptr<DisplayLink> create(std::function<void(DisplayLink&)> target);
    ~DisplayLink() override;

    int frameInterval() const { return frameInterval_; }
    // At least 1; takes effect at the next add.
    void setFrameInterval(int interval);
    double duration() const { return kRefreshPeriod; }
    double timestamp() const { return timestamp_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    void addToRunLoop(RunLoop& loop);
    void removeFromRunLoop(RunLoop& loop);
    // Removes it from every loop for good.
    void invalidate();
    bool isScheduled() const;
    bool isValid() const { return valid_; }

    struct Private;
    DisplayLink(const Private&, std::function<void(DisplayLink&)> target);

private:
    void fire();

    std::function<void(DisplayLink&)> target_;
    std::shared_ptr<Timer> timer_;
    RunLoop* loop_ = nullptr;
    int frameInterval_ = 1;
    double timestamp_ = 0;
    bool paused_ = false;
    bool valid_ = true;
};

} // namespace platform

#pragma once

// Event: one round of touch changes, as delivered to responders. allTouches() holds every finger
// down at the time (changed or not); touchesForView picks those that started on a view.

#include "platform/ui/input/Responder.h"

#include <memory>

namespace platform {

class View;

class Event {
public:
    Event(double timestamp, TouchSet allTouches)
        : timestamp_(timestamp), allTouches_(std::move(allTouches)) {}

    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return allTouches_; }
    TouchSet touchesForView(const View* view) const;

private:
    double timestamp_;
    TouchSet allTouches_;
};

} // namespace platform

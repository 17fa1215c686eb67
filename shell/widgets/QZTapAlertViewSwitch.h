#pragma once

// QZTapAlertViewSwitch: a switch that carries an object for its owner (which row or setting it
// stands for), kept while the switch lives.

#include "platform/ui/views/Switch.h"

#include <memory>

class QZTapAlertViewSwitch : public platform::Switch {
public:
    explicit QZTapAlertViewSwitch(const platform::Rect& frame = {}) : Switch(frame) {}
    static std::shared_ptr<QZTapAlertViewSwitch> create(const platform::Rect& frame = {});

    const std::shared_ptr<platform::Object>& tagObject() const { return tagObject_; }
    void setTagObject(std::shared_ptr<platform::Object> object) { tagObject_ = std::move(object); }

private:
    std::shared_ptr<platform::Object> tagObject_;
};

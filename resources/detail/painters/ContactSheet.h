#pragma once

// ContactSheet: one PNG with a row per animation folder and device, every frame as a small
// thumbnail labelled with its folder and number, for looking over the art.

#include "resources/ImageCodec.h"
#include "resources/detail/painters/Canvas.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace resgen {

class ContactSheet {
public:
    static constexpr int kThumbHeight = 80;

    // Thread-safe: frames arrive from the workers in any order.
    void addFrame(int row, const std::string& label, int frame, const Canvas& canvas);
    Bytes encode() const;

private:
    struct Row {
        std::string label;
        std::vector<std::unique_ptr<Canvas>> thumbs;
    };
    mutable std::mutex mutex_;
    std::vector<Row> rows_;
};

} // namespace resgen

#pragma once

// AnimLayeredImageOperation: renders one output frame through the shared recorder (its JPEG in
// Caches/"qzarl") as an operation, keeping the path in imgPath(). The conversion renders its
// frames itself; this is for queues that want them in parallel. Started on any thread; imgPath
// is read once it has finished.

#include "sharing/recording/AnimLayeredImage.h"

#include "platform/foundation/threads/Operation.h"
#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>

class AnimLayeredImageOperation : public platform::Operation {
public:
    AnimLayeredImageOperation(AnimLayeredImage layeredImage, platform::Size videoSize, int frameNum);

    std::optional<std::string> imgPath() const;
    std::string className() const override { return "AnimLayeredImageOperation"; }

protected:
    void main() override;

private:
    AnimLayeredImage layeredImage_;
    platform::Size videoSize_;
    int frameNum_;
    mutable std::mutex mutex_;
    std::optional<std::string> imgPath_;
};

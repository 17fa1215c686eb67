#pragma once

// QZPuzzlePiece: one jigsaw piece on screen. It shows its image (shadowed on the shelf, its cut
// originalImage once placed); startFrame is its shelf slot, endFrame its place in the picture in
// the game view's coordinates. It is placed exactly when its frame equals endFrame. The anchors and
// the tab size are atomic; frames and images are set on the main thread. Main thread only, like
// every view.

#include "platform/ui/views/ImageView.h"

#include <atomic>
#include <memory>
#include <string>

class QZPuzzlePiece : public platform::ImageView {
public:
    static std::shared_ptr<QZPuzzlePiece> initWithStartFrame(const platform::Rect& startFrame, const platform::Rect& endFrame,
                                                             std::shared_ptr<platform::Image> image);
    std::string className() const override { return "QZPuzzlePiece"; }

    bool topAnchor() const { return topAnchor_.load(); }
    void setTopAnchor(bool tab) { topAnchor_.store(tab); }
    bool bottomAnchor() const { return bottomAnchor_.load(); }
    void setBottomAnchor(bool tab) { bottomAnchor_.store(tab); }
    int offset() const { return offset_.load(); }
    void setOffset(int tabSize) { offset_.store(tabSize); }
    const std::shared_ptr<platform::Image>& originalImage() const { return originalImage_; }
    void setOriginalImage(std::shared_ptr<platform::Image> image) { originalImage_ = std::move(image); }
    const platform::Rect& startFrame() const { return startFrame_; }
    void setStartFrame(const platform::Rect& frame) { startFrame_ = frame; }
    const platform::Rect& endFrame() const { return endFrame_; }
    void setEndFrame(const platform::Rect& frame) { endFrame_ = frame; }

    bool isPlaced() const { return frame() == endFrame_; }

private:
    std::atomic<bool> topAnchor_{false};
    std::atomic<bool> bottomAnchor_{false};
    std::atomic<int> offset_{0};
    std::shared_ptr<platform::Image> originalImage_;
    platform::Rect startFrame_;
    platform::Rect endFrame_;
};

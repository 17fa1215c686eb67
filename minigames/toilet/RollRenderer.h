#pragma once

// RollRenderer: draws the roll view's frames. The GLES renderer draws the roll, its cap and the
// hanging strip and hands the frame back as an image for the view's layer; the null renderer
// draws nothing and counts frames, for logic and scene tests. A renderer comes from the factory
// installed in Services (GLES unless a test installs another).
//
// Main thread only; one renderer per roll view.

#include "minigames/toilet/RollMeshes.h"

#include "platform/graphics/Image.h"

#include <array>
#include <memory>
#include <string>

struct RollFrame {
    float currentRotation = 0;
    float paperRollHeight = 1;
    float draggedPaper = 0;
    float fallDownPosition = 0;
    const std::array<RollVertex, 30>* paper = nullptr;
};

class RollRenderer {
public:
    virtual ~RollRenderer() = default;

    // The view's size in points, its scale, and whether the screen is 568 points tall.
    virtual void setUp(double width, double height, double scale, bool tallScreen) = 0;
    // The paper picture and the cap made from it.
    virtual void setPictures(const std::shared_ptr<platform::Image>& paper,
                             const std::shared_ptr<platform::Image>& cap) = 0;
    // Draws one frame; the image for the view's layer, or nothing when it draws nothing (or
    // nothing changed).
    virtual std::shared_ptr<platform::Image> drawFrame(const RollFrame& frame) = 0;
    // Where the last image drawn may differ from the one before it: pixels from its top left.
    // Null for all of it.
    virtual platform::Rect lastChangedPixels() const { return platform::Rect::null(); }
    // Draws at another scale (pixels a point) from the next frame on; the next frame is whole.
    virtual void setScale(double scale) { (void)scale; }
    // The scale frames are drawn at.
    virtual double scale() const { return 1; }
};

class RollRendererFactory {
public:
    virtual ~RollRendererFactory() = default;
    virtual std::unique_ptr<RollRenderer> makeRenderer() = 0;
    // Why this machine cannot draw the roll ("" when it can): a library the renderer loads on
    // first use is missing or unusable; the text says which and what to install, in the user's
    // language. Asked before the game opens, which it never does then.
    virtual std::string unavailableReason() { return {}; }
    // The installed factory (the GLES one by default).
    static std::shared_ptr<RollRendererFactory> shared();
};

// Draws nothing; counts what it was asked.
class NullRollRenderer final : public RollRenderer {
public:
    void setUp(double, double, double scale, bool) override {
        ++setUps;
        scale_ = scale;
    }
    void setScale(double scale) override { scale_ = scale; }
    double scale() const override { return scale_; }
    void setPictures(const std::shared_ptr<platform::Image>& paperPicture,
                     const std::shared_ptr<platform::Image>&) override {
        paper = paperPicture;
    }
    std::shared_ptr<platform::Image> drawFrame(const RollFrame& frame) override {
        ++frames;
        last = frame;
        return nullptr;
    }

    int setUps = 0;
    int frames = 0;
    RollFrame last;
    std::shared_ptr<platform::Image> paper;
    double scale_ = 1;

    // A factory of null renderers that keeps the last one made.
    class Factory final : public RollRendererFactory {
    public:
        std::unique_ptr<RollRenderer> makeRenderer() override {
            auto renderer = std::make_unique<NullRollRenderer>();
            lastMade = renderer.get();
            return renderer;
        }
        NullRollRenderer* lastMade = nullptr;
    };
};

#pragma once

// OpenGLView: the toilet scene's paper roll. It owns one game (RollGameState), the hanging strip's
// physics (PaperPhysics) and a renderer (RollRenderer, GLES by default) whose frames become the
// view's layer contents, so the compositor draws the roll under the kitten and the buttons.
//
// A display link on the main loop calls render() at frame interval 2. Each frame advances the
// game by the link's duration times its frame interval (2 x 1/60 = 1/30 s), a fixed nominal step:
// a stalled main loop slows the paper instead of handing the physics one huge step, and only so
// does a phone's 10200 points of pull empty its 170-unit roll. The 30 s clock reads Clock::now().
//
// Frames are drawn at the size the window shows them (ScaledContents::presentationScale), at most the
// device's scale; a snapshot at a larger scale gets the last frame drawn again at its size, so
// screenshots keep the device's full size. Headless, nothing presents and frames are full size.
//
// The paper picture is chosen from the 50 built-in ones by the puzzle progress, or is the
// downloaded picture on every second index when it loads; chosen once, at creation.
//
// Main thread only; renderScene is atomic.

#include "minigames/toilet/PaperPhysics.h"
#include "minigames/toilet/RollGameState.h"
#include "minigames/toilet/RollRenderer.h"

#include "platform/gl/DisplayLink.h"
#include "platform/ui/ScaledContents.h"
#include "platform/ui/View.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class OpenGLView final : public platform::View, public platform::ScaledContents {
public:
    static constexpr int kFrameInterval = 2;
    static constexpr int kBuiltInPictureCount = 50;

    // The view, its drawing set-up, physics and a fresh game; drawing starts.
    static std::shared_ptr<OpenGLView> initWithFrame(const platform::Rect& frame);
    ~OpenGLView() override;
    std::string className() const override { return "OpenGLView"; }

    void initialBoost() { state_.initialBoost(); }
    void setVelocity(float velocity);
    float velocity() const { return state_.velocity(); }
    float counterTimeLeft() const { return state_.counterTimeLeft(); }
    bool startRolling() const { return state_.startRolling(); }
    bool paperUnrolledInTime() const { return state_.paperUnrolledInTime(); }
    bool paperNotUnrolledInTime() const { return state_.paperNotUnrolledInTime(); }
    float getRemainingLength() const { return state_.getRemainingLength(); }
    // Off: no frames are drawn and the display link is paused.
    void setRenderScene(bool render);
    bool renderScene() const { return renderScene_; }
    // A fresh game; the picture stays.
    void restart();
    // Ends the display link for good.
    void stop();

    // One frame (the display link's call).
    void render();
    // The scale frames are drawn at: the window's presentation scale where it shows the roll smaller
    // than the device's screen, else the device's.
    double drawingScale() const;
    std::shared_ptr<platform::Image> contentsAtScale(double scale) override;

    const RollGameState& state() const { return state_; }
    const PaperPhysics& physics() const { return physics_; }
    RollRenderer& renderer() { return *renderer_; }
    const std::shared_ptr<platform::DisplayLink>& displayLink() const { return displayLink_; }
    // The picture on the paper: a built-in name, or the downloaded file's path.
    const std::string& paperPictureName() const { return paperPictureName_; }

    // The built-in picture of an index: "ToiletPaper_%02d_%d.jpg".
    static std::string builtInPictureName(unsigned index);
    // (set bits of the mask + 9 x unlocked) mod 50.
    static unsigned pictureIndex(unsigned unlockedPuzzles, unsigned revealedParts);
    // A downloaded picture as the paper takes it: drawn into a side x side square; nothing when
    // the file is not a whole image, or announces more than 4096 pixels a side.
    static std::shared_ptr<platform::Image> loadDownloadedPicture(const std::string& path, int side);

    struct Private;
    OpenGLView(const Private&, const platform::Rect& frame);

private:
    void setUpDisplayLink();
    // Draws the game as it stands, without stepping it.
    void drawCurrentFrame();
    void setPaperTexture();

    bool tablet_;
    double deviceScale_;
    RollGameState state_;
    PaperPhysics physics_;
    std::unique_ptr<RollRenderer> renderer_;
    std::shared_ptr<platform::DisplayLink> displayLink_;
    std::atomic<bool> renderScene_{true};
    std::string paperPictureName_;
    // What the last frame drew, to draw it again at another scale.
    std::optional<RollFrame> lastFrame_;
    std::array<RollVertex, 30> lastStrip_{};
    // That frame drawn at a snapshot's scale.
    std::shared_ptr<platform::Image> scaledContents_;
};

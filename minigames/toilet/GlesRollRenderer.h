#pragma once

// GlesRollRenderer: draws the roll, its end cap and the hanging strip with GLES on a surfaceless
// EGL context into a 4-sample framebuffer (single-sampled where the driver has no multisampling),
// resolves it, and reads the frame back as the image the roll view shows.
//
// A frame redraws only what changed since the last one: nothing at all when the roll, the strip
// and the pictures are as they were (no new image then), else the rectangle that holds the
// changed parts where they were and where they are now (RollFrameBounds). Drawing, resolve and
// read-back keep to that rectangle; the rest of the image is the last frame's. Each image is new:
// an image once handed out never changes. The cap and the roll are kept drawn in a layer of their
// own and copied in under the strip, so a frame where only the strip moved shades only the strip
// (where the driver copies between multisampled buffers).
//
// Programs "RollTop", "Roll" and "RollPaper" come from the bundle (".vsh" and ".fsh"). A context
// that cannot be made, a shader that cannot be read or built, end the process with status 1
// through platform::terminate(), after logging why.
//
// Main thread only; owns its context, framebuffers, buffers, programs and textures.

#include "minigames/toilet/RollFrameBounds.h"
#include "minigames/toilet/RollRenderer.h"

#include "platform/gl/EglContext.h"
#include "platform/gl/Mat4.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GlesRollRenderer final : public RollRenderer {
public:
    struct ProgramParams {
        std::uint32_t program = 0;
        std::int32_t projectionModelViewUniform = -1;
        std::int32_t slideFactorUniform = -1;
        std::int32_t textureUniform = -1;
        std::int32_t positionSlot = -1;
        std::int32_t colorSlot = -1;
        std::int32_t texCoordSlot = -1;
        std::int32_t normalSlot = -1;
        std::int32_t size = -1;
        std::int32_t lightDirection = -1;
    };
    struct Buffers {
        std::uint32_t vertexBuffer = 0;
        std::uint32_t indexBuffer = 0;
    };

    GlesRollRenderer() = default;
    ~GlesRollRenderer() override;

    void setUp(double width, double height, double scale, bool tallScreen) override;
    void setPictures(const std::shared_ptr<platform::Image>& paper,
                     const std::shared_ptr<platform::Image>& cap) override;
    std::shared_ptr<platform::Image> drawFrame(const RollFrame& frame) override;
    platform::Rect lastChangedPixels() const override;
    // Draws at `scale` pixels a point from the next frame on (framebuffers made anew at that size,
    // the next frame whole); the context, programs, meshes and pictures stay.
    void setScale(double scale) override;
    double scale() const override { return scale_; }

    bool multisampled() const { return samples_ > 1; }
    bool anisotropySupported() const { return anisotropySupported_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // The GL error left by the last frame (0 for none).
    std::uint32_t lastError() const { return lastError_; }
    // What the last frame redrew and read back (GL's bottom-left origin); empty when it drew nothing.
    PixelRect lastRedrawn() const { return lastRedrawn_; }
    // The next frame is drawn and read back whole.
    void invalidateFrame() { hasLast_ = false; }
    // Off: the cap and the roll are drawn again every frame, under the strip, with no layer.
    void setReusesRoll(bool reuses) { reusesRoll_ = reuses; }
    // Where the parts fall on the surface (after setUp()).
    const std::optional<RollFrameBounds>& bounds() const { return bounds_; }

    class Factory final : public RollRendererFactory {
    public:
        std::unique_ptr<RollRenderer> makeRenderer() override { return std::make_unique<GlesRollRenderer>(); }
        // Opens the GL libraries; the reason names the one that cannot be loaded.
        std::string unavailableReason() override;
    };

private:
    // What a frame drew with, to tell what the next one changes.
    struct Drawn {
        float rotation = 0;
        float height = 0;
        float slide = 0;
        float fallDown = 0;
        std::array<RollVertex, 30> strip{};
    };

    // The framebuffers at the view's size times `scale`; the last frame is forgotten.
    void allocateSurface(double scale);
    void releaseSurface();
    ProgramParams buildProgram(const std::string& name);
    std::uint32_t makeTexture(const platform::Image& image, bool repeat);
    void draw(const ProgramParams& params, const Buffers& buffers, const platform::Mat4& model, float slide,
              float size, const float light[3], std::uint32_t texture, int count, bool strip);
    // The rectangle to redraw for `now` after `last` (the whole surface without a last frame).
    PixelRect damage(const Drawn& now, const RollFrame& frame, bool* rollChanged) const;
    void drawParts(const Drawn& now, bool uploadStrip, const PixelRect& rect, bool rollChanged);
    // The resolved rectangle read back over the last image.
    std::shared_ptr<platform::Image> readBack(const PixelRect& rect);

    std::unique_ptr<platform::EglContext> context_;
    double pointWidth_ = 0;
    double pointHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    bool copiesImages_ = false;
    float modelScale_ = 0.6f;
    int samples_ = 4;
    bool anisotropySupported_ = false;
    std::uint32_t frameBuffer_ = 0, colorRenderBuffer_ = 0;
    std::uint32_t msaaFrameBuffer_ = 0, msaaColorBuffer_ = 0;
    // The cap and the roll alone, as the draw target holds them before the strip: copied in
    // where the strip changed, drawn again only when they change. 0 without image copies.
    std::uint32_t rollFrameBuffer_ = 0, rollColorBuffer_ = 0;
    bool rollLayerValid_ = false;
    bool reusesRoll_ = true;
    ProgramParams rollTop_, roll_, rollPaper_;
    Buffers bufferRollTop_, bufferRoll_, bufferPaper_;
    std::uint32_t paperTexture_ = 0, paperTopTexture_ = 0;
    platform::Mat4 projection_;
    std::optional<RollFrameBounds> bounds_;
    // The strip as its vertex buffer holds it.
    std::array<RollVertex, 30> uploadedStrip_{};
    bool hasLast_ = false;
    Drawn last_;
    std::shared_ptr<platform::Image> lastImage_;
    std::vector<std::uint8_t> readBuffer_;
    PixelRect lastRedrawn_;
    std::uint32_t lastError_ = 0;
};

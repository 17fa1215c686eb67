/*
 * Turns a RollFrame into a premultiplied image by drawing three textured meshes offscreen and
 * reading the pixels back. setUp() must come first, then setPictures(). After that drawFrame()
 * asks damage() for a rectangle, drawParts() fills it, a blit resolves the samples if there are
 * several, and readBack() merges the result with the last image. hasLast_ and rollLayerValid_ say
 * whether the last image and the cap-and-roll layer may be reused, so a change that makes either
 * stale must clear its flag. Rectangles keep GL's bottom-up rows until readBack() and
 * lastChangedPixels() flip them.
 */
#include "minigames/toilet/GlesRollRenderer.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Terminate.h"
#include "platform/foundation/LibraryFailureMessage.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlesLibrary.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBuffer.h"

// After the core header, whose types it uses.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

using platform::gles;

namespace {

// Half the view's height at the near plane, which setUp() puts at distance 1.
constexpr float kFrustum = 0.14941531f;
// The cap has a light direction of its own; the roll and the strip share kFrontLight.
constexpr float kCapLight[3] = {-1, 0, 0};
constexpr float kFrontLight[3] = {0, 0, 1};

// Being noreturn lets a caller use its result straight after the check, as readShader() does with
// *text.
[[noreturn]] void fatal(const std::string& text) {
    platform::Log::error(text);
    platform::terminate(1);
}

std::string readShader(const std::string& name, const char* type) {
    const std::string path = platform::Bundle::main().bundlePath() + "/" + name + "." + type;
    auto text = platform::FileSystem::readText(path);
    if (!text)
        fatal(platform::format("Error loading shader: %@",
                               platform::Value("The file \"" + name + "." + type + "\" couldn't be opened.")));
    return *text;
}

// Premultiplied ARGB words (cairo) to premultiplied RGBA bytes.
std::vector<std::uint8_t> rgbaBytes(const platform::Image& image) {
    const int count = image.pixelWidth() * image.pixelHeight();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4);
    const std::uint32_t* pixels = image.pixels();
    for (int i = 0; i < count; ++i) {
        // For example 0x80402010 holds alpha 80, red 40, green 20 and blue 10 (hex) and becomes
        // the bytes 40 20 10 80. readBack() does the reverse.
        const std::uint32_t p = pixels[i];
        bytes[static_cast<std::size_t>(i) * 4 + 0] = static_cast<std::uint8_t>(p >> 16);
        bytes[static_cast<std::size_t>(i) * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        bytes[static_cast<std::size_t>(i) * 4 + 2] = static_cast<std::uint8_t>(p);
        bytes[static_cast<std::size_t>(i) * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    return bytes;
}

template <std::size_t V, std::size_t I>
GlesRollRenderer::Buffers makeBuffers(const std::array<RollVertex, V>& vertices, const std::array<std::uint8_t, I>& indices) {
    GlesRollRenderer::Buffers buffers;
    gles().glGenBuffers(1, &buffers.vertexBuffer);
    gles().glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    gles().glBufferData(GL_ARRAY_BUFFER, sizeof(RollVertex) * V, vertices.data(), GL_STATIC_DRAW);
    gles().glGenBuffers(1, &buffers.indexBuffer);
    gles().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer);
    gles().glBufferData(GL_ELEMENT_ARRAY_BUFFER, I, indices.data(), GL_STATIC_DRAW);
    return buffers;
}

} // namespace

// An empty string means that the libraries are loaded.
std::string GlesRollRenderer::Factory::unavailableReason() {
    if (platform::GlesLibrary::get())
        return {};
    // The user is told what to install; the loader's words are in the log already.
    const auto failure = platform::GlesLibrary::loadFailure();
    // The loader's raw error is used only when no structured failure was recorded.
    return failure ? platform::LibraryFailureMessage::text(*failure) : platform::GlesLibrary::loadError();
}

GlesRollRenderer::~GlesRollRenderer() {
    // GL names can be deleted only with their context current, and without setUp() there are none.
    // context_ is a member, so it outlives this body.
    if (!context_ || !context_->makeCurrent())
        return;
    for (GLuint texture : {paperTexture_, paperTopTexture_})
        if (texture)
            gles().glDeleteTextures(1, &texture);
    for (const Buffers* b : {&bufferRollTop_, &bufferRoll_, &bufferPaper_}) {
        gles().glDeleteBuffers(1, &b->vertexBuffer);
        gles().glDeleteBuffers(1, &b->indexBuffer);
    }
    for (const ProgramParams* p : {&rollTop_, &roll_, &rollPaper_})
        if (p->program)
            gles().glDeleteProgram(p->program);
    releaseSurface();
}

// Order matters: the context comes before any GL query, and samples_, copiesImages_, projection_
// and modelScale_ before allocateSurface(), which makes the framebuffers and bounds_ from them.
void GlesRollRenderer::setUp(double width, double height, double scale, bool tallScreen) {
    std::string why;
    context_ = platform::EglContext::create(&why);
    if (!context_)
        fatal("Failed to initialize OpenGLES 2.0 context");
    if (!context_->makeCurrent())
        fatal("Failed to set current OpenGL context");
    pointWidth_ = width;
    pointHeight_ = height;
    modelScale_ = tallScreen ? 0.59f : 0.6f;

    // Starts at 0 because a failed query leaves the variable as it is, which then selects single
    // sampling.
    GLint maxSamples = 0;
    gles().glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = maxSamples >= 4 ? 4 : 1;
    if (samples_ == 1) {
        // Static, so the notice is logged once per process, however many renderers are made.
        static bool logged = false;
        if (!std::exchange(logged, true))
            platform::Log::info("No multisampling: the roll is drawn single-sampled");
    }
    // The roll's own layer needs images copied between multisampled buffers (GLES 3.2).
    GLint major = 0, minor = 0;
    // A context that does not know these queries leaves 0.0, and the layer is then not made.
    gles().glGetIntegerv(GL_MAJOR_VERSION, &major);
    gles().glGetIntegerv(GL_MINOR_VERSION, &minor);
    copiesImages_ = major > 3 || (major == 3 && minor >= 2);

    rollTop_ = buildProgram("RollTop");
    roll_ = buildProgram("Roll");
    rollPaper_ = buildProgram("RollPaper");
    bufferRollTop_ = makeBuffers(RollMeshes::capVertices(), RollMeshes::capIndices());
    bufferRoll_ = makeBuffers(RollMeshes::rollVertices(), RollMeshes::rollIndices());
    bufferPaper_ = makeBuffers(RollMeshes::paperVertices(), RollMeshes::paperIndices());
    anisotropySupported_ = context_->extensionSupported("GL_EXT_texture_filter_anisotropic");

    const auto aspect = static_cast<float>(width / height);
    // The vertical extent is fixed and the horizontal one follows the aspect: 320 by 480 gives
    // 0.667, so about 0.0996 to each side and 0.1494 up and down.
    projection_ = platform::Mat4::frustum(-aspect * kFrustum, aspect * kFrustum, -kFrustum, kFrustum, 1, 400);
    // Matches what makeBuffers() just uploaded, so a first frame without a paper of its own needs
    // no upload.
    uploadedStrip_ = RollMeshes::paperVertices();
    gles().glCullFace(GL_BACK);
    gles().glEnable(GL_CULL_FACE);
    // The framebuffers made in allocateSurface() have no depth attachment, and without one GL's
    // depth test passes, so the drawing order in drawParts() decides what lies on top.
    gles().glEnable(GL_DEPTH_TEST);
    allocateSurface(scale);
    // glGetError() also resets the flag it returns, so an error from set-up is not counted against
    // the first frame.
    lastError_ = gles().glGetError();
}

void GlesRollRenderer::setScale(double scale) {
    // Written as !(scale > 0) so that NaN is turned away too; scale <= 0 would let it through.
    if (!context_ || !(scale > 0) || !std::isfinite(scale) || scale == scale_ || !context_->makeCurrent())
        return;
    // Released first, because allocateSurface() overwrites the names and the old objects would
    // leak.
    releaseSurface();
    allocateSurface(scale);
}

void GlesRollRenderer::allocateSurface(double scale) {
    scale_ = scale;
    // Rounded to whole pixels but never below 1: 100.5 points at scale 2 give 201, and 0.2 points
    // at scale 1 give 1 rather than 0.
    width_ = std::max(1, static_cast<int>(std::lround(pointWidth_ * scale)));
    height_ = std::max(1, static_cast<int>(std::lround(pointHeight_ * scale)));
    // The last frame may have left a scissor box on, which would cut short the layer's clear
    // below.
    gles().glDisable(GL_SCISSOR_TEST);

    gles().glGenRenderbuffers(1, &colorRenderBuffer_);
    gles().glBindRenderbuffer(GL_RENDERBUFFER, colorRenderBuffer_);
    gles().glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    gles().glGenFramebuffers(1, &frameBuffer_);
    gles().glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    gles().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     colorRenderBuffer_);
    if (samples_ > 1) {
        gles().glGenRenderbuffers(1, &msaaColorBuffer_);
        gles().glBindRenderbuffer(GL_RENDERBUFFER, msaaColorBuffer_);
        gles().glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
        gles().glGenFramebuffers(1, &msaaFrameBuffer_);
        gles().glBindFramebuffer(GL_FRAMEBUFFER, msaaFrameBuffer_);
        gles().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         msaaColorBuffer_);
    }
    if (copiesImages_) {
        gles().glGenRenderbuffers(1, &rollColorBuffer_);
        gles().glBindRenderbuffer(GL_RENDERBUFFER, rollColorBuffer_);
        // Same format and sample count as the draw target, since glCopyImageSubData needs equal
        // samples and compatible formats.
        if (samples_ > 1)
            gles().glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
        else
            gles().glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        gles().glGenFramebuffers(1, &rollFrameBuffer_);
        gles().glBindFramebuffer(GL_FRAMEBUFFER, rollFrameBuffer_);
        gles().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         rollColorBuffer_);
        // The whole layer starts transparent. drawParts() later clears only the roll's rectangle
        // and copies the rest from here as empty background.
        gles().glClearColor(0, 0, 0, 0);
        gles().glClear(GL_COLOR_BUFFER_BIT);
    }
    gles().glViewport(0, 0, width_, height_);
    bounds_.emplace(width_, height_, projection_, modelScale_);
    // The last image may have another size, so readBack() must not copy rows from it, and the new
    // layer has no roll in it yet.
    hasLast_ = false;
    lastImage_.reset();
    rollLayerValid_ = false;
    lastRedrawn_ = {};
}

void GlesRollRenderer::releaseSurface() {
    for (GLuint* framebuffer : {&frameBuffer_, &msaaFrameBuffer_, &rollFrameBuffer_}) {
        // GL ignores the name 0, so buffers that were never made need no test. The 0 written back
        // also tells drawParts() that there is no layer.
        gles().glDeleteFramebuffers(1, framebuffer);
        *framebuffer = 0;
    }
    for (GLuint* renderbuffer : {&colorRenderBuffer_, &msaaColorBuffer_, &rollColorBuffer_}) {
        gles().glDeleteRenderbuffers(1, renderbuffer);
        *renderbuffer = 0;
    }
}

GlesRollRenderer::ProgramParams GlesRollRenderer::buildProgram(const std::string& name) {
    const auto built = platform::GlProgram::build(readShader(name, "vsh"), readShader(name, "fsh"));
    if (!built.program)
        fatal(platform::format("%@", platform::Value(built.log)));
    ProgramParams p;
    p.program = built.program;
    gles().glUseProgram(p.program);
    // A name the linked program does not use gives -1. draw() skips such attributes and glUniform
    // calls ignore that location, so one draw() serves all three programs.
    p.positionSlot = gles().glGetAttribLocation(p.program, "Position");
    p.colorSlot = gles().glGetAttribLocation(p.program, "SourceColor");
    p.normalSlot = gles().glGetAttribLocation(p.program, "Normal");
    p.texCoordSlot = gles().glGetAttribLocation(p.program, "TexCoordIn");
    p.lightDirection = gles().glGetUniformLocation(p.program, "LightDirection");
    p.projectionModelViewUniform = gles().glGetUniformLocation(p.program, "ProjectionModelview");
    p.slideFactorUniform = gles().glGetUniformLocation(p.program, "slide_factor");
    p.size = gles().glGetUniformLocation(p.program, "ObjectSize");
    p.textureUniform = gles().glGetUniformLocation(p.program, "Texture");
    return p;
}

std::uint32_t GlesRollRenderer::makeTexture(const platform::Image& image, bool repeat) {
    GLuint texture = 0;
    gles().glGenTextures(1, &texture);
    gles().glBindTexture(GL_TEXTURE_2D, texture);
    // No mipmaps are uploaded, so the minifying filter must be a plain one; GL's default expects
    // mipmaps and the texture would count as incomplete.
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (anisotropySupported_)
        gles().glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 2);
    const auto bytes = rgbaBytes(image);
    gles().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.pixelWidth(), image.pixelHeight(), 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, bytes.data());
    return texture;
}

// Both images are dereferenced, so neither may be null once a context exists. It may be called
// again: the old textures are deleted as they are replaced.
void GlesRollRenderer::setPictures(const std::shared_ptr<platform::Image>& paper,
                                   const std::shared_ptr<platform::Image>& cap) {
    if (!context_ || !context_->makeCurrent())
        return;
    if (paperTexture_)
        gles().glDeleteTextures(1, &paperTexture_);
    paperTexture_ = makeTexture(*paper, true);
    if (paperTopTexture_)
        gles().glDeleteTextures(1, &paperTopTexture_);
    paperTopTexture_ = makeTexture(*cap, false);
    // damage() does not compare pictures, so both flags are cleared here: the next frame is whole,
    // and the layer, drawn with the old textures, is drawn again.
    hasLast_ = false;
    rollLayerValid_ = false;
}

void GlesRollRenderer::draw(const ProgramParams& params, const Buffers& buffers, const platform::Mat4& model,
                            float slide, float size, const float light[3], std::uint32_t texture, int count,
                            bool strip) {
    gles().glUseProgram(params.program);
    // The model matrix applies first, then the projection.
    const platform::Mat4 matrix = projection_ * model;
    gles().glUniformMatrix4fv(params.projectionModelViewUniform, 1, GL_FALSE, matrix.data());
    gles().glUniform1f(params.slideFactorUniform, slide);
    gles().glUniform1f(params.size, size);
    gles().glUniform3f(params.lightDirection, light[0], light[1], light[2]);
    gles().glActiveTexture(GL_TEXTURE0);
    gles().glBindTexture(GL_TEXTURE_2D, texture);
    gles().glUniform1i(params.textureUniform, 0);
    // Bound before the attribute pointers are set: glVertexAttribPointer records the vertex buffer
    // bound at that moment.
    gles().glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    gles().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer);
    // Byte offsets into RollVertex, with 4-byte floats: position takes 0 to 11, colour 12 to 27,
    // texture coordinates 28 to 35, and the normal starts at 36. A change to RollVertex's layout
    // must be made here too.
    const struct {
        GLint slot;
        GLint components;
        std::size_t offset;
    } attributes[] = {{params.positionSlot, 3, 0}, {params.colorSlot, 4, 12}, {params.texCoordSlot, 2, 28},
                      {params.normalSlot, 3, 36}};
    for (const auto& a : attributes) {
        if (a.slot < 0)
            continue;
        gles().glEnableVertexAttribArray(static_cast<GLuint>(a.slot));
        gles().glVertexAttribPointer(static_cast<GLuint>(a.slot), a.components, GL_FLOAT, GL_FALSE,
                                     sizeof(RollVertex), reinterpret_cast<const void*>(a.offset));
    }
    // The null pointer means offset 0 in the bound index buffer; count must not exceed the indices
    // uploaded there.
    gles().glDrawElements(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, count, GL_UNSIGNED_BYTE, nullptr);
}

// Null can mean that nothing changed, in which case the image handed out before still holds, but
// also that the context could not be used or no pixel memory was had.
std::shared_ptr<platform::Image> GlesRollRenderer::drawFrame(const RollFrame& frame) {
    if (!context_ || !context_->makeCurrent())
        return nullptr;
    Drawn now;
    now.rotation = frame.currentRotation;
    now.height = frame.paperRollHeight;
    // Only the fraction counts, negated, so slide stays between -1 and 0: 3.25 gives -0.25, and
    // -0.25 gives -0.75. Dragging by a whole unit leaves it the same.
    now.slide = -(frame.draggedPaper - std::floor(frame.draggedPaper));
    now.fallDown = frame.fallDownPosition;
    now.strip = frame.paper ? *frame.paper : uploadedStrip_;
    // Compared with what the vertex buffer holds rather than with last_, so a strip already
    // uploaded is not sent again even when the frame is redrawn whole.
    const bool uploadStrip = std::memcmp(now.strip.data(), uploadedStrip_.data(), sizeof(now.strip)) != 0;

    bool rollChanged = true;
    // damage() reads last_, so it must run before last_ is overwritten.
    const PixelRect rect = damage(now, frame, &rollChanged);
    last_ = now;
    lastRedrawn_ = rect;
    if (rect.isEmpty())
        return nullptr;
    const bool whole = rect == PixelRect{0, 0, width_, height_};
    if (whole)
        gles().glDisable(GL_SCISSOR_TEST);
    else
        gles().glEnable(GL_SCISSOR_TEST);
    // Set even for a whole frame, because drawParts() may turn the scissor test on while it draws
    // the layer.
    gles().glScissor(rect.x, rect.y, rect.width, rect.height);
    drawParts(now, uploadStrip, rect, rollChanged);
    if (samples_ > 1) {
        gles().glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFrameBuffer_);
        gles().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer_);
        const int right = rect.x + rect.width, top = rect.y + rect.height;
        // The right and top ends are exclusive. Source and destination are the same rectangle, as
        // GLES requires when it resolves samples.
        gles().glBlitFramebuffer(rect.x, rect.y, right, top, rect.x, rect.y, right, top, GL_COLOR_BUFFER_BIT,
                                 GL_NEAREST);
        const GLenum discard[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        // The samples are used up: the next frame clears or copies over its rectangle before
        // drawing there. The roll's layer is another framebuffer and keeps its contents.
        gles().glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, discard);
    }
    auto image = readBack(rect);
    lastError_ = gles().glGetError();
    // If readBack() gave null, damage() finds no last image and asks for the whole surface next
    // time.
    lastImage_ = image;
    hasLast_ = true;
    return image;
}

platform::Rect GlesRollRenderer::lastChangedPixels() const {
    const PixelRect& r = lastRedrawn_;
    // Flips to a top-left origin: on a surface 100 high, y 10 with height 20 gives a top of 70.
    return platform::Rect::make(r.x, height_ - (r.y + r.height), r.width, r.height);
}

PixelRect GlesRollRenderer::damage(const Drawn& now, const RollFrame& frame, bool* rollChangedOut) const {
    const PixelRect whole{0, 0, width_, height_};
    *rollChangedOut = true;
    if (!hasLast_ || !lastImage_ || !bounds_)
        return whole;
    // Exact comparisons: any change at all may move a pixel.
    const bool rollChanged =
        now.rotation != last_.rotation || now.height != last_.height || now.slide != last_.slide;
    // The strip depends on height and slide as the roll does, but not on rotation. When only the
    // rotation changes, the strip is still drawn, cut to the roll's rectangle.
    const bool stripChanged = now.height != last_.height || now.slide != last_.slide ||
                              now.fallDown != last_.fallDown ||
                              std::memcmp(now.strip.data(), last_.strip.data(), sizeof(now.strip)) != 0;
    *rollChangedOut = rollChanged;
    PixelRect rect;
    if (rollChanged)
        rect = rect.united(bounds_->roll());
    if (stripChanged) {
        // The strip's old place must be redrawn too, or the strip would leave a trail. The last
        // height, fall and vertices give where it was, the current ones where it is.
        RollFrame before = frame;
        before.paperRollHeight = last_.height;
        before.fallDownPosition = last_.fallDown;
        rect = rect.united(bounds_->strip(before, last_.strip)).united(bounds_->strip(frame, now.strip));
    }
    return rect;
}

void GlesRollRenderer::drawParts(const Drawn& now, bool uploadStrip, const PixelRect& rect,
                                 bool rollChanged) {
    const GLuint target = samples_ > 1 ? msaaFrameBuffer_ : frameBuffer_;
    // Draws into whichever framebuffer is bound, the cap before the roll. The cap gets the height
    // as its slide value too, so now.slide does not reach it.
    auto capAndRoll = [&] {
        draw(rollTop_, bufferRollTop_, RollFrameBounds::capModel(now.rotation, modelScale_), now.height,
             now.height, kCapLight, paperTopTexture_, 108, false);
        draw(roll_, bufferRoll_, RollFrameBounds::rollModel(modelScale_), now.slide, now.height, kFrontLight,
             paperTexture_, 216, false);
    };
    gles().glClearColor(0, 0, 0, 0);
    if (rollFrameBuffer_ && reusesRoll_) {
        if (rollChanged || !rollLayerValid_) {
            // Only the roll's own rectangle: the rest of the layer stays clear.
            const PixelRect roll = bounds_->roll();
            gles().glBindFramebuffer(GL_FRAMEBUFFER, rollFrameBuffer_);
            gles().glEnable(GL_SCISSOR_TEST);
            gles().glScissor(roll.x, roll.y, roll.width, roll.height);
            gles().glClear(GL_COLOR_BUFFER_BIT);
            capAndRoll();
            rollLayerValid_ = true;
            // The roll's own box replaced the frame's; the strip and the resolve need the frame's
            // again.
            gles().glScissor(rect.x, rect.y, rect.width, rect.height);
        }
        // Copies whole samples and heeds neither the scissor box nor the bound framebuffer.
        // Outside the roll the layer is transparent, so the copy also does the work of clearing
        // the target.
        gles().glCopyImageSubData(rollColorBuffer_, GL_RENDERBUFFER, 0, rect.x, rect.y, 0,
                                  samples_ > 1 ? msaaColorBuffer_ : colorRenderBuffer_, GL_RENDERBUFFER, 0,
                                  rect.x, rect.y, 0, rect.width, rect.height, 1);
        gles().glBindFramebuffer(GL_FRAMEBUFFER, target);
    } else {
        gles().glBindFramebuffer(GL_FRAMEBUFFER, target);
        gles().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        capAndRoll();
    }
    if (uploadStrip) {
        gles().glBindBuffer(GL_ARRAY_BUFFER, bufferPaper_.vertexBuffer);
        // Passing null first gives the buffer fresh storage, so the driver need not wait for an
        // earlier draw that still reads the old one.
        gles().glBufferData(GL_ARRAY_BUFFER, sizeof(RollVertex) * now.strip.size(), nullptr, GL_STATIC_DRAW);
        gles().glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(RollVertex) * now.strip.size(), now.strip.data());
        uploadedStrip_ = now.strip;
    }
    // Drawn last so that it covers the roll, and drawn even when the strip is unchanged, since the
    // copy or clear above wiped it from the rectangle.
    draw(rollPaper_, bufferPaper_, RollFrameBounds::stripModel(now.fallDown, modelScale_), now.slide,
         now.height, kFrontLight, paperTexture_, 30, true);
}

std::shared_ptr<platform::Image> GlesRollRenderer::readBack(const PixelRect& rect) {
    const auto width = static_cast<std::size_t>(width_);
    const auto count = width * static_cast<std::size_t>(height_);
    // Unchanged rows and columns are the last frame's. Pooled words: a frame's worth of fresh
    // pages costs more to fault in than to copy.
    auto argb = platform::PixelBuffer::uninitialized(count);
    if (argb.empty())
        return nullptr;
    if (rect != PixelRect{0, 0, width_, height_}) {
        if (lastImage_) {
            // Only what the read-back below does not cover: rows above and below it whole, and
            // left and right of it within its rows.
            const std::uint32_t* last = lastImage_->pixels();
            std::uint32_t* out = argb.data();
            // Image rows run top down: with height_ 100, rect.y 10 and rect.height 20, top is 70
            // and bottom 90, so rows 0 to 69 and 90 to 99 are copied whole.
            const auto top = static_cast<std::size_t>(height_ - (rect.y + rect.height));
            const auto bottom = static_cast<std::size_t>(height_ - rect.y);
            const auto left = static_cast<std::size_t>(rect.x);
            const auto right = static_cast<std::size_t>(rect.x + rect.width);
            std::memcpy(out, last, top * width * sizeof(std::uint32_t));
            for (std::size_t row = top; row < bottom; ++row) {
                const std::size_t at = row * width;
                std::memcpy(out + at, last + at, left * sizeof(std::uint32_t));
                std::memcpy(out + at + right, last + at + right, (width - right) * sizeof(std::uint32_t));
            }
            std::memcpy(out + bottom * width, last + bottom * width, (count - bottom * width) * sizeof(std::uint32_t));
        } else {
            // The buffer is uninitialised, so without a last image it is zeroed to leave the
            // uncovered part transparent.
            std::memset(argb.data(), 0, count * sizeof(std::uint32_t));
        }
    }
    gles().glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    // A member, so its memory is reused between frames. At four bytes a pixel each row is already
    // a multiple of 4, so the pack alignment adds no padding and the rows follow each other
    // directly.
    readBuffer_.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 4);
    gles().glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gles().glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        readBuffer_.data());
    // GL's rows run bottom up; the image's top down, as premultiplied ARGB words.
    for (int row = 0; row < rect.height; ++row) {
        // With a surface 100 high, rect.y 10 and rect.height 20, the first row read lands in image
        // row 89 and the last in row 70.
        const std::uint8_t* in = readBuffer_.data() + static_cast<std::size_t>(row) * rect.width * 4;
        std::uint32_t* out = argb.data() + static_cast<std::size_t>(height_ - 1 - (rect.y + row)) * width +
                             static_cast<std::size_t>(rect.x);
        for (int x = 0; x < rect.width; ++x, in += 4)
            out[x] = (std::uint32_t{in[3]} << 24) | (std::uint32_t{in[0]} << 16) |
                     (std::uint32_t{in[1]} << 8) | in[2];
    }
    return platform::Image::adopt(width_, height_, std::move(argb), scale_);
}

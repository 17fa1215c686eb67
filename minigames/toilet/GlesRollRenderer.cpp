#include "minigames/toilet/GlesRollRenderer.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Terminate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/gl/GlProgram.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float kFrustum = 0.14941531f;
constexpr float kCapLight[3] = {-1, 0, 0};
constexpr float kFrontLight[3] = {0, 0, 1};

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
    glGenBuffers(1, &buffers.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(RollVertex) * V, vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &buffers.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, I, indices.data(), GL_STATIC_DRAW);
    return buffers;
}

} // namespace

GlesRollRenderer::~GlesRollRenderer() {
    if (!context_ || !context_->makeCurrent())
        return;
    for (GLuint texture : {paperTexture_, paperTopTexture_})
        if (texture)
            glDeleteTextures(1, &texture);
    for (const Buffers* b : {&bufferRollTop_, &bufferRoll_, &bufferPaper_}) {
        glDeleteBuffers(1, &b->vertexBuffer);
        glDeleteBuffers(1, &b->indexBuffer);
    }
    for (const ProgramParams* p : {&rollTop_, &roll_, &rollPaper_})
        if (p->program)
            glDeleteProgram(p->program);
    glDeleteFramebuffers(1, &frameBuffer_);
    glDeleteFramebuffers(1, &msaaFrameBuffer_);
    glDeleteRenderbuffers(1, &colorRenderBuffer_);
    glDeleteRenderbuffers(1, &msaaColorBuffer_);
}

void GlesRollRenderer::setUp(double width, double height, double scale, bool tallScreen) {
    std::string why;
    context_ = platform::EglContext::create(&why);
    if (!context_)
        fatal("Failed to initialize OpenGLES 2.0 context");
    if (!context_->makeCurrent())
        fatal("Failed to set current OpenGL context");
    scale_ = scale;
    width_ = static_cast<int>(width * scale);
    height_ = static_cast<int>(height * scale);
    modelScale_ = tallScreen ? 0.59f : 0.6f;

    glGenRenderbuffers(1, &colorRenderBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRenderBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRenderBuffer_);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = maxSamples >= 4 ? 4 : 1;
    if (samples_ > 1) {
        glGenRenderbuffers(1, &msaaColorBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColorBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
        glGenFramebuffers(1, &msaaFrameBuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFrameBuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColorBuffer_);
    } else {
        static bool logged = false;
        if (!std::exchange(logged, true))
            platform::Log::info("No multisampling: the roll is drawn single-sampled");
    }

    rollTop_ = buildProgram("RollTop");
    roll_ = buildProgram("Roll");
    rollPaper_ = buildProgram("RollPaper");
    bufferRollTop_ = makeBuffers(RollMeshes::capVertices(), RollMeshes::capIndices());
    bufferRoll_ = makeBuffers(RollMeshes::rollVertices(), RollMeshes::rollIndices());
    bufferPaper_ = makeBuffers(RollMeshes::paperVertices(), RollMeshes::paperIndices());
    anisotropySupported_ = context_->extensionSupported("GL_EXT_texture_filter_anisotropic");

    glViewport(0, 0, width_, height_);
    const auto aspect = static_cast<float>(width / height);
    projection_ = platform::Mat4::frustum(-aspect * kFrustum, aspect * kFrustum, -kFrustum, kFrustum, 1, 400);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    lastError_ = glGetError();
}

GlesRollRenderer::ProgramParams GlesRollRenderer::buildProgram(const std::string& name) {
    const auto built = platform::GlProgram::build(readShader(name, "vsh"), readShader(name, "fsh"));
    if (!built.program)
        fatal(platform::format("%@", platform::Value(built.log)));
    ProgramParams p;
    p.program = built.program;
    glUseProgram(p.program);
    p.positionSlot = glGetAttribLocation(p.program, "Position");
    p.colorSlot = glGetAttribLocation(p.program, "SourceColor");
    p.normalSlot = glGetAttribLocation(p.program, "Normal");
    p.texCoordSlot = glGetAttribLocation(p.program, "TexCoordIn");
    p.lightDirection = glGetUniformLocation(p.program, "LightDirection");
    p.projectionModelViewUniform = glGetUniformLocation(p.program, "ProjectionModelview");
    p.slideFactorUniform = glGetUniformLocation(p.program, "slide_factor");
    p.size = glGetUniformLocation(p.program, "ObjectSize");
    p.textureUniform = glGetUniformLocation(p.program, "Texture");
    return p;
}

std::uint32_t GlesRollRenderer::makeTexture(const platform::Image& image, bool repeat) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (anisotropySupported_)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 2);
    const auto bytes = rgbaBytes(image);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.pixelWidth(), image.pixelHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bytes.data());
    return texture;
}

void GlesRollRenderer::setPictures(const std::shared_ptr<platform::Image>& paper,
                                   const std::shared_ptr<platform::Image>& cap) {
    if (!context_ || !context_->makeCurrent())
        return;
    if (paperTexture_)
        glDeleteTextures(1, &paperTexture_);
    paperTexture_ = makeTexture(*paper, true);
    if (paperTopTexture_)
        glDeleteTextures(1, &paperTopTexture_);
    paperTopTexture_ = makeTexture(*cap, false);
}

void GlesRollRenderer::draw(const ProgramParams& params, const Buffers& buffers, const platform::Mat4& model,
                            float slide, float size, const float light[3], std::uint32_t texture, int count,
                            bool strip) {
    glUseProgram(params.program);
    const platform::Mat4 matrix = projection_ * model;
    glUniformMatrix4fv(params.projectionModelViewUniform, 1, GL_FALSE, matrix.data());
    glUniform1f(params.slideFactorUniform, slide);
    glUniform1f(params.size, size);
    glUniform3f(params.lightDirection, light[0], light[1], light[2]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(params.textureUniform, 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer);
    const struct {
        GLint slot;
        GLint components;
        std::size_t offset;
    } attributes[] = {{params.positionSlot, 3, 0}, {params.colorSlot, 4, 12}, {params.texCoordSlot, 2, 28},
                      {params.normalSlot, 3, 36}};
    for (const auto& a : attributes) {
        if (a.slot < 0)
            continue;
        glEnableVertexAttribArray(static_cast<GLuint>(a.slot));
        glVertexAttribPointer(static_cast<GLuint>(a.slot), a.components, GL_FLOAT, GL_FALSE, sizeof(RollVertex),
                              reinterpret_cast<const void*>(a.offset));
    }
    glDrawElements(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, count, GL_UNSIGNED_BYTE, nullptr);
}

std::shared_ptr<platform::Image> GlesRollRenderer::drawFrame(const RollFrame& frame) {
    if (!context_ || !context_->makeCurrent())
        return nullptr;
    const GLuint target = samples_ > 1 ? msaaFrameBuffer_ : frameBuffer_;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const platform::Mat4 scale = platform::Mat4::scale(modelScale_, modelScale_, modelScale_);
    const float slide = -(frame.draggedPaper - std::floor(frame.draggedPaper));
    const float height = frame.paperRollHeight;
    draw(rollTop_, bufferRollTop_,
         platform::Mat4::translate(-0.5f, 8, -250) * platform::Mat4::rotate(frame.currentRotation, 17, 0) * scale,
         height, height, kCapLight, paperTopTexture_, 108, false);
    draw(roll_, bufferRoll_, platform::Mat4::translate(-0.5f, 8, -250) * platform::Mat4::rotate(0, 17, 0) * scale,
         slide, height, kFrontLight, paperTexture_, 216, false);
    if (frame.paper) {
        glBindBuffer(GL_ARRAY_BUFFER, bufferPaper_.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(RollVertex) * frame.paper->size(), nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(RollVertex) * frame.paper->size(), frame.paper->data());
    }
    draw(rollPaper_, bufferPaper_,
         platform::Mat4::translate(-0.5f, 8 - frame.fallDownPosition, -250) * platform::Mat4::rotate(0, 17, 0) * scale,
         slide, height, kFrontLight, paperTexture_, 30, true);

    if (samples_ > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFrameBuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        const GLenum discard[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, discard);
    }
    // Present: read the resolved frame back, bottom row first, into top-down ARGB words.
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * width_ * 4;
        std::uint32_t* out = argb.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* p = row + x * 4;
            out[x] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
    lastError_ = glGetError();
    return platform::Image::create(width_, height_, std::move(argb), scale_);
}

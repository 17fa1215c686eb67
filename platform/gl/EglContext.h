#pragma once

// EglContext: a GLES context on Mesa's surfaceless EGL platform (no window, no surface): drawing
// goes into framebuffer objects and is read back. Asked for client version 2; Mesa answers with
// the newest ES it has (3.x on llvmpipe), whose blit and invalidate calls the roll's resolve uses.
//
// Made and used on the main thread only; one per roll view, destroyed with it. The last one
// destroyed ends the display: the driver's threads end, its memory goes back to the system, and
// the next create() initialises it again. Mesa's software rasteriser draws with two threads unless
// LP_NUM_THREADS says otherwise. create() answers
// nothing, with the reason, when EGL cannot be initialised or the context cannot be made.
//
//   std::string why;
//   auto context = EglContext::create(&why);
//   if (!context || !context->makeCurrent()) ...

#include <memory>
#include <string>

namespace platform {

class EglContext {
public:
    static std::unique_ptr<EglContext> create(std::string* whyNot = nullptr);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool makeCurrent();
    // "OpenGL ES 3.2 Mesa ...".
    std::string version() const;
    // The extension names, space separated, as GL lists them.
    std::string extensions() const;
    bool extensionSupported(const std::string& name) const;
    // Contexts made and not yet destroyed, in the whole process (each holds the driver's buffers;
    // with none, no driver is loaded).
    static int liveCount();

private:
    EglContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

} // namespace platform

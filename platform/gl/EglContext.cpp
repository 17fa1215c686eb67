#include "platform/gl/EglContext.h"

#include "platform/core/MappedFiles.h"
#include "platform/gl/GlesLibrary.h"

#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <optional>
#include <sstream>

namespace platform {

namespace {

std::atomic<int> live{0};

// The files the driver brought in, found when the display is first initialised.
std::optional<MappedFiles> driverFiles;

// With the last context gone: the display's driver ends its worker threads and is unloaded, and
// what it took is handed back. Its compiler library stays loaded, so its pages are dropped.
void releaseDriver(void* display) {
    gles().eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    gles().eglTerminate(display);
    gles().eglReleaseThread();
    malloc_trim(0);
    if (driverFiles)
        driverFiles->dropCleanPages();
}

} // namespace

int EglContext::liveCount() {
    return live.load();
}

std::unique_ptr<EglContext> EglContext::create(std::string* whyNot) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<EglContext> {
        if (whyNot)
            *whyNot = why;
        return nullptr;
    };
    // The software rasteriser's drawing threads (one a core by default). A frame redraws a small part
    // of the roll, and waking a thread a core and sharing the work out costs more than it saves:
    // measured in the window, the untouched game takes about a quarter less CPU with two. A value
    // set outside stays.
    ::setenv("LP_NUM_THREADS", "2", 0);
    if (!GlesLibrary::get())
        return fail(GlesLibrary::loadError());
    std::optional<MappedFiles> before;
    if (!driverFiles)
        before = MappedFiles::current();
    EGLDisplay display =
        gles().eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return fail("no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!gles().eglInitialize(display, &major, &minor))
        return fail("eglInitialize failed");
    if (!gles().eglBindAPI(EGL_OPENGL_ES_API))
        return fail("no OpenGL ES API");
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!gles().eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
        config = nullptr; // surfaceless contexts need no config
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = gles().eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        if (live == 0)
            gles().eglTerminate(display);
        return fail("Failed to initialize OpenGLES 2.0 context");
    }
    if (before)
        driverFiles = MappedFiles::current().since(*before);
    std::unique_ptr<EglContext> made(new EglContext());
    made->display_ = display;
    made->context_ = context;
    ++live;
    return made;
}

EglContext::~EglContext() {
    if (context_) {
        if (gles().eglGetCurrentContext() == context_)
            gles().eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        gles().eglDestroyContext(display_, context_);
        if (--live == 0)
            releaseDriver(display_);
    }
}

bool EglContext::makeCurrent() {
    // Called every frame: skip the driver call when nothing would change.
    if (gles().eglGetCurrentContext() == context_)
        return true;
    return gles().eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

std::string EglContext::version() const {
    const auto* text = gles().glGetString(GL_VERSION);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string EglContext::extensions() const {
    const auto* text = gles().glGetString(GL_EXTENSIONS);
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool EglContext::extensionSupported(const std::string& name) const {
    std::istringstream list(extensions());
    std::string word;
    while (list >> word)
        if (word == name)
            return true;
    return false;
}

} // namespace platform

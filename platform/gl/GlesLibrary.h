#pragma once

// GlesLibrary: EGL and GLES opened on first use rather than linked into the program, so a start
// that never shows the toilet game does not load the GL dispatch libraries (Mesa's driver itself is
// loaded by EGL only when a display is initialised). Every EGL and GL function the program calls
// is a pointer here, of the exact type its header declares; callers write `gles().glClear(...)`.
//
// get() opens the libraries once (thread-safe, from any thread) and answers nullptr when one of
// them or one of its functions is missing; EglContext::create() then fails with loadError(), the
// way a driver that cannot make a context fails. The libraries stay loaded until the process ends.
// Macros of the headers (GL_TRUE, EGL_NO_CONTEXT) are used directly.

#include "platform/core/SharedLibraries.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl32.h>

#include <optional>
#include <string>

namespace platform {

template <class Table>
class LazyFunctions;

// clang-format off
#define TUFTIN_EGL_FUNCTIONS(X)                                                                        \
    X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglDestroyContext) X(eglGetCurrentContext) \
    X(eglGetPlatformDisplay) X(eglInitialize) X(eglMakeCurrent) X(eglReleaseThread) X(eglTerminate)

#define TUFTIN_GLES_FUNCTIONS(X)                                                                       \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer)   \
    X(glBindTexture) X(glBlitFramebuffer) X(glBufferData) X(glBufferSubData) X(glClear)               \
    X(glClearColor) X(glCompileShader) X(glCopyImageSubData) X(glCreateProgram) X(glCreateShader)     \
    X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram)                       \
    X(glDeleteRenderbuffers) X(glDeleteShader) X(glDeleteTextures) X(glDisable) X(glDrawElements)     \
    X(glEnable) X(glEnableVertexAttribArray) X(glFramebufferRenderbuffer) X(glGenBuffers)             \
    X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenTextures) X(glGetAttribLocation) X(glGetError)  \
    X(glGetIntegerv) X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv)  \
    X(glGetString) X(glGetUniformLocation) X(glInvalidateFramebuffer) X(glLinkProgram)                \
    X(glPixelStorei) X(glReadPixels) X(glRenderbufferStorage) X(glRenderbufferStorageMultisample)     \
    X(glScissor) X(glShaderSource) X(glTexImage2D) X(glTexParameterf) X(glTexParameteri)              \
    X(glUniform1f) X(glUniform1i) X(glUniform3f) X(glUniformMatrix4fv) X(glUseProgram)                \
    X(glVertexAttribPointer) X(glViewport)
// clang-format on

class GlesLibrary {
public:
    // The opened libraries, or nullptr when they cannot be opened (the reason is logged once).
    static const GlesLibrary* get();
    // Whether get() has opened them already (start-up probes ask without opening them).
    static bool isLoaded();
    // Why the libraries could not be opened ("" when they were).
    static std::string loadError();
    // Which library stood in the way, and how (nothing when they were opened).
    static std::optional<LibraryFailure> loadFailure();

#define TUFTIN_GLES_POINTER(name) decltype(&::name) name = nullptr;
    TUFTIN_EGL_FUNCTIONS(TUFTIN_GLES_POINTER)
    TUFTIN_GLES_FUNCTIONS(TUFTIN_GLES_POINTER)
#undef TUFTIN_GLES_POINTER

private:
    GlesLibrary() = default;
    // A table with every pointer resolved, or nullptr with the missing one in `error`.
    static GlesLibrary* make(const SharedLibraries& libraries, std::string& error);
    static LazyFunctions<GlesLibrary>& lazy();
};

// Shorthand for call sites that already made a context (which opened the libraries).
inline const GlesLibrary& gles() {
    return *GlesLibrary::get();
}

} // namespace platform

/*
 * Builds a GL program in steps: both shaders are compiled, attached and linked, and a step that
 * fails deletes what was made so far and leaves program 0 with the GL log. A context must be
 * current on the calling thread before either method is called.
 */
#include "platform/gl/GlProgram.h"

#include "platform/gl/GlesLibrary.h"

namespace platform {

namespace {

constexpr int kLogBytes = 256;

GLuint compile(GLenum type, const std::string& source, std::string& log) {
    GLuint shader = gles().glCreateShader(type);
    const char* text = source.c_str();
    gles().glShaderSource(shader, 1, &text, nullptr);
    gles().glCompileShader(shader);
    GLint ok = GL_FALSE;
    gles().glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    // Zero-filled, so the log is empty text if nothing is written; a longer one is cut to 255
    // characters.
    char buffer[kLogBytes] = {};
    gles().glGetShaderInfoLog(shader, kLogBytes, nullptr, buffer);
    log = buffer;
    gles().glDeleteShader(shader);
    return 0;
}

} // namespace

GlProgram::Result GlProgram::build(const std::string& vertexSource, const std::string& fragmentSource) {
    Result result;
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, result.log);
    if (!vertex)
        return result;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, result.log);
    if (!fragment) {
        gles().glDeleteShader(vertex);
        return result;
    }
    GLuint program = gles().glCreateProgram();
    gles().glAttachShader(program, vertex);
    gles().glAttachShader(program, fragment);
    gles().glLinkProgram(program);
    // An attached shader is only marked here; GL frees it with the program, so deleting the
    // program is enough later.
    gles().glDeleteShader(vertex);
    gles().glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    gles().glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[kLogBytes] = {};
        gles().glGetProgramInfoLog(program, kLogBytes, nullptr, buffer);
        result.log = buffer;
        gles().glDeleteProgram(program);
        return result;
    }
    result.program = program;
    return result;
}

std::uint32_t GlProgram::takeError() {
    return gles().glGetError();
}

} // namespace platform

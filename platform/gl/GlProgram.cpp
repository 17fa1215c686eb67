#include "platform/gl/GlProgram.h"

#include <GLES2/gl2.h>

namespace platform {

namespace {

constexpr int kLogBytes = 256;

GLuint compile(GLenum type, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    char buffer[kLogBytes] = {};
    glGetShaderInfoLog(shader, kLogBytes, nullptr, buffer);
    log = buffer;
    glDeleteShader(shader);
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
        glDeleteShader(vertex);
        return result;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[kLogBytes] = {};
        glGetProgramInfoLog(program, kLogBytes, nullptr, buffer);
        result.log = buffer;
        glDeleteProgram(program);
        return result;
    }
    result.program = program;
    return result;
}

std::uint32_t GlProgram::takeError() {
    return glGetError();
}

} // namespace platform

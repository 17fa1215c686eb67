#pragma once

// GlProgram: compiles and links a vertex and a fragment shader into a program on the current GL
// context. Failures answer nothing and the GL info log (at most 256 bytes, as the roll logs it).

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class GlProgram {
public:
    struct Result {
        std::uint32_t program = 0; // 0 on failure
        std::string log;
    };
    static Result build(const std::string& vertexSource, const std::string& fragmentSource);
    // Any GL error since the last call (GL_NO_ERROR is 0).
    static std::uint32_t takeError();
};

} // namespace platform

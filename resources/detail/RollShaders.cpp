#include "resources/detail/RollShaders.h"

#include <string>

namespace resgen {

namespace {

// Lit by one direction over an ambient floor; the vertex colour's alpha is kept.
constexpr const char* kLighting = R"(
    float diffuse = max(dot(normalize(Normal), normalize(LightDirection)), 0.0);
    DestinationColor = vec4(SourceColor.rgb * (0.45 + 0.55 * diffuse), SourceColor.a);
)";

constexpr const char* kHeader = R"(attribute vec4 Position;
attribute vec4 SourceColor;
attribute vec3 Normal;
attribute vec2 TexCoordIn;
uniform mat4 ProjectionModelview;
uniform float slide_factor;
uniform float ObjectSize;
uniform vec3 LightDirection;
varying vec4 DestinationColor;
varying vec2 TexCoordOut;
void main(void) {
)";

// The cap's disc shrinks with the roll.
constexpr const char* kRollTopBody = R"(
    vec4 position = vec4(Position.x, Position.y * ObjectSize, Position.z * ObjectSize, 1.0);
    TexCoordOut = TexCoordIn;
    gl_Position = ProjectionModelview * position;
}
)";

// The roll thins and its picture scrolls by the pulled length.
constexpr const char* kRollBody = R"(
    vec4 position = vec4(Position.x, Position.y * ObjectSize, Position.z * ObjectSize, 1.0);
    TexCoordOut = TexCoordIn + vec2(0.0, slide_factor);
    gl_Position = ProjectionModelview * position;
}
)";

// The strip hangs from the front of the thinner roll and scrolls with it.
constexpr const char* kRollPaperBody = R"(
    vec4 position = vec4(Position.x, Position.y, Position.z - 17.8576 * (1.0 - ObjectSize), 1.0);
    TexCoordOut = TexCoordIn + vec2(0.0, slide_factor);
    gl_Position = ProjectionModelview * position;
}
)";

constexpr const char* kFragment = R"(precision mediump float;
uniform sampler2D Texture;
varying vec4 DestinationColor;
varying vec2 TexCoordOut;
void main(void) {
    gl_FragColor = texture2D(Texture, TexCoordOut) * DestinationColor;
}
)";

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

void rollShaders(std::vector<BundleFile>& out, bool, bool)
{
    const struct {
        const char* name;
        const char* body;
    } programs[] = {{"RollTop", kRollTopBody}, {"Roll", kRollBody}, {"RollPaper", kRollPaperBody}};
    for (const auto& program : programs) {
        out.push_back({std::string(program.name) + ".vsh", bytes(std::string(kHeader) + kLighting + program.body)});
        out.push_back({std::string(program.name) + ".fsh", bytes(kFragment)});
    }
}

} // namespace resgen

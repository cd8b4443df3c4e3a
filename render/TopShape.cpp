#include "render/TopShape.h"

#include <array>
#include <cstdio>

namespace gyrix {

namespace {

constexpr glm::vec4 metal{0.55f, 0.57f, 0.62f, 0.9f};
constexpr glm::vec4 bright{1.0f, 1.0f, 1.0f, 0.35f};
constexpr glm::vec4 plain{0.0f};

// From the tip up: metal point, cone body, rim band, a striped dome and a
// tall knob, so that even from above the top stands higher than a disc.
// The heights are nine tenths of an outline from -0.5 to 0.8.
constexpr std::array<TopShape::Band, 10> outline{{
    {{0.0f, -0.45f}, {0.1f, -0.342f}, metal, false, false},
    {{0.1f, -0.342f}, {0.44f, -0.072f}, plain, false, false},
    {{0.44f, -0.072f}, {0.5f, -0.036f}, plain, false, false},
    {{0.5f, -0.036f}, {0.5f, 0.054f}, bright, false, true},
    {{0.5f, 0.054f}, {0.44f, 0.108f}, bright, false, false},
    {{0.44f, 0.108f}, {0.3f, 0.252f}, plain, true, false},
    {{0.3f, 0.252f}, {0.12f, 0.324f}, plain, true, false},
    {{0.12f, 0.324f}, {0.12f, 0.63f}, bright, false, true},
    {{0.12f, 0.63f}, {0.08f, 0.702f}, bright, false, true},
    {{0.08f, 0.702f}, {0.0f, 0.72f}, bright, false, false},
}};

// Corners of the outline, each chord between two lying inside it: the dome
// and the knob's end bulge out, the tip hardly bends.
constexpr std::array<TopShape::Band, 7> casterOutline{{
    {{0.0f, -0.45f}, {0.1f, -0.342f}, plain, false, false},
    {{0.1f, -0.342f}, {0.44f, -0.072f}, plain, false, false},
    {{0.44f, -0.072f}, {0.5f, -0.036f}, plain, false, false},
    {{0.5f, -0.036f}, {0.5f, 0.054f}, plain, false, false},
    {{0.5f, 0.054f}, {0.12f, 0.324f}, plain, false, false},
    {{0.12f, 0.324f}, {0.12f, 0.63f}, plain, false, false},
    {{0.12f, 0.63f}, {0.0f, 0.72f}, plain, false, false},
}};

std::string vec4Text(float x, float y, float z, float w) {
    char text[96];
    std::snprintf(text, sizeof text, "vec4(%.6f, %.6f, %.6f, %.6f)", double(x), double(y),
                  double(z), double(w));
    return text;
}

// A band is where x² + z² = r(y)², r running straight; along a ray that is
// f(t) = a t² + 2 h t + c, whose root (-h - s) / a (s = √(h² - ac)) is where
// f falls, the ray entering, whatever the sign of a. Rays that miss the top's bounding cylinder are
// let go first: a software renderer skips what is left for a block of pixels none of whose rays are
// left.
const char* hitSource = R"(
float NAME(vec3 origin, vec3 along, out int band) {
    band = -1;
    float a0 = dot(along.xz, along.xz), h0 = dot(origin.xz, along.xz);
    float c0 = dot(origin.xz, origin.xz);
    float side = h0 * h0 - a0 * (c0 - topRadius * topRadius);
    if (side < 0.0) return -1.0;
    float best = 2.0;
    for (int i = 0; i < BANDS.length(); ++i) {
        vec4 b = BANDS[i]; // the radius at height 0, heights at the low and the high end, slope
        float q = b.x + b.w * origin.y, p = b.w * along.y;
        float a = a0 - p * p, h = h0 - q * p, c = c0 - q * q;
        float s = sqrt(max(h * h - a * c, 0.0));
        float t = (-h - s) / a;
        float y = origin.y + t * along.y;
        bool met = h * h >= a * c && y >= b.y && y <= b.z && t >= 0.0 && t <= 1.0 && t < best;
        best = met ? t : best;
        band = met ? i : band;
    }
    return band < 0 ? -1.0 : best;
}
)";

// The bands as GLSL constants and the function that meets a ray with them.
std::string hitFunction(std::span<const TopShape::Band> bands, const std::string& name,
                        const std::string& array) {
    std::string text;
    for (const TopShape::Band& b : bands) {
        float slope = (b.high.x - b.low.x) / (b.high.y - b.low.y);
        text += (text.empty() ? "" : ", ") +
                vec4Text(b.low.x - slope * b.low.y, b.low.y, b.high.y, slope);
    }
    std::string function = hitSource;
    for (auto [from, to] : {std::pair<std::string, std::string>{"NAME", name}, {"BANDS", array}})
        for (size_t at = function.find(from); at != std::string::npos; at = function.find(from))
            function.replace(at, from.size(), to);
    return "const vec4 " + array + "[" + std::to_string(bands.size()) + "] = vec4[](" + text +
           ");\n" + function;
}

} // namespace

std::span<const TopShape::Band> TopShape::bands() {
    return outline;
}

std::span<const TopShape::Band> TopShape::casterBands() {
    return casterOutline;
}

std::string TopShape::glsl() {
    std::string shadesText, kindsText;
    for (const Band& b : outline) {
        const char* comma = shadesText.empty() ? "" : ", ";
        shadesText += comma + vec4Text(b.shade.r, b.shade.g, b.shade.b, b.shade.a);
        kindsText += std::string(comma) + "vec2(" + (b.striped ? "1.0" : "0.0") + ", " +
                     (b.accent ? "1.0" : "0.0") + ")";
    }
    std::string n = std::to_string(outline.size());
    return "const float topRadius = " + std::to_string(radius) + ";\n" + "const vec4 topShade[" +
           n + "] = vec4[](" + shadesText + ");\n" + "const vec2 topKind[" + n + "] = vec2[](" +
           kindsText + "); // striped, accent\n" +
           "const vec4 topStripe = " + vec4Text(stripe.r, stripe.g, stripe.b, stripe.a) + ";\n" +
           hitFunction(outline, "topHit", "topBand") +
           hitFunction(casterOutline, "topCasterHit", "topCasterBand");
}

} // namespace gyrix

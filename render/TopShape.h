#pragma once

#include <glm/glm.hpp>
#include <span>
#include <string>

namespace gyrix {

// A spinning top, axis along y, 1 across: a metal tip at y = -0.45 (where a
// unit meets the ground), a cone body widening to a rim of radius 0.5
// (accent coloured), a striped dome and a knob (accent coloured) ending at
// y = 0.72. The stripes show it turning.
//
// It is not a mesh: its outline is revolved about the axis band by band,
// each band a slice of a cone, and a shader finds where a ray meets it. Its
// outline stays round at any size, and a software renderer, which sets up
// every triangle on the thread that draws, sets up two per top instead of
// hundreds.
struct TopShape {
    static constexpr float radius = 0.5f, tip = -0.45f, knob = 0.72f;

    // The surface between two heights, its radius running straight from
    // `low` to `high` (radius, y).
    struct Band {
        glm::vec2 low, high;
        // Tints the drawn colour: mixed towards shade.rgb by shade.a (0: the
        // colour as given).
        glm::vec4 shade;
        bool striped; // three dark stripes of a sixth of a turn each
        bool accent;  // takes the accent colour that tells the sides apart
    };
    // From the tip up, each starting where the one before ends; the first
    // and the last close the shape on the axis.
    static std::span<const Band> bands();
    // A coarser outline from corners of the first, lying inside it: the
    // shadows a top casts are traced to it, so they never reach past the
    // top's own shape.
    static std::span<const Band> casterBands();
    static constexpr glm::vec4 stripe{0.05f, 0.05f, 0.08f, 0.45f}; // a dark stripe's shade

    // GLSL that defines the bands as constants and
    //   float topHit(vec3 origin, vec3 along, out int band)
    // which gives where, from 0 at `origin` to 1 at `origin + along` (in the
    // top's own space), the ray first enters the top, and the band it
    // crosses there; -1 where it misses. topCasterHit
    // does the same for the caster's outline.
    static std::string glsl();
};

} // namespace gyrix

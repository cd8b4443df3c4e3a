/*
 * Holds the shape names, the scene fields and the drawn motion of a built-in shape, and registers
 * the component types used for drawing. One list of names serves both isMeshName and the mesh
 * field's allowed values, so the two agree. Update changes only the spin angle and the wobble,
 * never the object's transform.
 */
#include "engine/visuals/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/visuals/Material.h"
#include "engine/visuals/ParticleEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace gyrix {

namespace {

// The size must match the number of names: a larger one would leave an empty name at the end,
// which isMeshName would accept.
constexpr std::array<std::string_view, 5> meshNames{"box", "cylinder", "sphere", "top", "plane"};

} // namespace

void registerRenderComponents(Engine& engine) {
    ComponentRegistry& registry = ComponentRegistry::of(engine);
    registry.add<MeshRenderer>();
    registry.add<MaterialLibrary>();
    registry.add<ParticleEffect>();
}

bool MeshRenderer::isMeshName(std::string_view name) {
    return std::find(meshNames.begin(), meshNames.end(), name) != meshNames.end();
}

const FieldTableBase& MeshRenderer::fields() {
    static const FieldTable<MeshRenderer> table =
        FieldTable<MeshRenderer>("What the window draws for an object: a built-in shape in its "
                                 "transform.")
            .field("mesh", &MeshRenderer::mesh,
                   "box (unit cube), cylinder (diameter 1, height 1, axis y), sphere (diameter 1), "
                   "top (1 wide, tip down at y = -0.45, knob up to 0.72), plane (1 x 1, facing +y)")
            .oneOf({meshNames.begin(), meshNames.end()})
            .field("color", &MeshRenderer::color, "RGBA; alpha below 1 is see-through")
            .range(0, 1)
            .field("material", &MeshRenderer::material,
                   "a MaterialLibrary material; when found it gives colour and glow")
            .field("emission", &MeshRenderer::emission,
                   "how much the colour shows regardless of light")
            .range(0, 1)
            .field("accent", &MeshRenderer::accent,
                   "RGBA of a top's rim band and knob, which tell the sides apart; alpha 0 "
                   "leaves them a lighter shade of the body")
            .range(0, 1)
            .field("spin", &MeshRenderer::spin,
                   "a top's drawn turning at full vigour, never simulated")
            .unit("turns/s")
            .atLeast(0);
    return table;
}

void MeshRenderer::Update() {
    if (spin == 0 && wobble == 0) return; // a still shape (tiles, the arena): nothing moves
    constexpr float wobbleSeconds = 0.6f;
    float dt = engine().time().deltaTime();
    // Wrapping at a full turn keeps the angle small, so a long game does not wear down its float
    // precision. Spin 2 at vigour 0.5 over 0.25 s adds a quarter turn.
    spinAngle_ = std::fmod(spinAngle_ + 2 * std::numbers::pi_v<float> * spin * vigour * dt,
                           2 * std::numbers::pi_v<float>);
    // Fades in a straight line: a frame of 0.06 s takes 1 to 0.9. Stopping at exactly 0 lets the
    // early return above apply again to a shape without spin.
    wobble = std::max(0.0f, wobble - dt / wobbleSeconds);
}

} // namespace gyrix

#include "engine/visuals/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene_format/SceneDescription.h"
#include "engine/visuals/Material.h"
#include "engine/visuals/ParticleEffect.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace gyrix {

namespace {

constexpr std::array<std::string_view, 5> meshNames{"box", "cylinder", "sphere", "top", "plane"};

} // namespace

void registerRenderComponents() {
    ComponentRegistry::get().add<MeshRenderer>();
    ComponentRegistry::get().add<MaterialLibrary>();
    ComponentRegistry::get().add<ParticleEffect>();
}

bool MeshRenderer::isMeshName(std::string_view name) {
    return std::find(meshNames.begin(), meshNames.end(), name) != meshNames.end();
}

void MeshRenderer::load(FieldReader& f) {
    f.read("mesh", mesh);
    f.read("color", color);
    f.read("material", material);
    f.read("emission", emission);
    f.read("accent", accent);
    if (!(emission >= 0.0f && emission <= 1.0f)) f.fail("emission", "must lie between 0 and 1");
    if (!isMeshName(mesh))
        f.fail("mesh", "'" + mesh + "' is not one of box, cylinder, sphere, top, plane");
}

} // namespace gyrix

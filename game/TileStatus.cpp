#include "game/TileStatus.h"

#include "engine/scene_format/SceneDescription.h"

namespace gyrix {

void TileStatus::load(FieldReader& f) {
    f.read("myIndex", myIndex);
    if (myIndex < 0) f.fail("myIndex", "a tile index is 0 or more");
}

} // namespace gyrix

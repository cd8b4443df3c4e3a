/*
 * Describes the tile's one field to the scene format, with 0 as its lower bound because the value
 * is used as a place in an array.
 */
#include "game/TileStatus.h"

#include "engine/scene_format/FieldTable.h"

namespace gyrix {

const FieldTableBase& TileStatus::fields() {
    static const FieldTable<TileStatus> table =
        FieldTable<TileStatus>("The mark on every board and special tile.")
            .field("myIndex", &TileStatus::myIndex,
                   "the tile's place in its array (GameManager floor or specialFloor), also the "
                   "suffix of its settings-store key")
            .atLeast(0);
    return table;
}

} // namespace gyrix

#pragma once

#include "engine/core/Component.h"

namespace gyrix {

// The mark on every board and special tile: its position in its array, which
// is also the suffix of its settings-store key.
class TileStatus final : public Component {
    GYRIX_COMPONENT(TileStatus)
public:
    int myIndex = 0; // place in its array (see fields())

    static const FieldTableBase& fields();
};

} // namespace gyrix

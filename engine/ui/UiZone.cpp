/*
 * Describes the zone component for scenes; it has no fields to set.
 */
#include "engine/ui/UiZone.h"

#include "engine/scene_format/FieldTable.h"

namespace gyrix {

const FieldTableBase& UiZone::fields() {
    static const FieldTable<UiZone> table{"A screen area that UiZoneTrigger widgets report "
                                          "entering; its tag says what it stands for."};
    return table;
}

} // namespace gyrix

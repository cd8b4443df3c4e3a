#include "game/FallTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene_format/FieldTable.h"
#include "game/Attack.h"
#include "game/GyrixData.h"

namespace gyrix {

void FallTrigger::OnTriggerEnter(Collider& other) {
    // The collider may sit on a part of the unit; the fighter is on the unit itself.
    auto* attack = other.gameObject().getComponentInParent<Attack>();
    if (!attack) return;
    auto* data = attack->gameObject().getComponent<GyrixData>();
    // A unit that is already dead has been counted; it must not be checked again.
    if (data && data->health >= 1) attack->Check();
}

const FieldTableBase& FallTrigger::fields() {
    static const FieldTable<FallTrigger> table{
        "The volume below the arena: a fighter that falls into it dies at once."};
    return table;
}

} // namespace gyrix

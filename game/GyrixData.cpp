/*
 * Gives a unit its starting state for the battle: its configured hit points become its full
 * health, and only then is it handed to the battle registry. The values themselves come from the
 * scene through the field table, where limits and units of measure stand beside their fields.
 */
#include "game/GyrixData.h"

#include "engine/scene_format/FieldTable.h"
#include "game/AttackManager.h"

namespace gyrix {

void GyrixData::Start() {
    maxHealth = float(health);
    // With health 10, maxHealth is already 10.0 when UpdateList receives the unit. Without a
    // registry the unit stays unregistered.
    if (AttackManager* registry = AttackManager::instance.get(engine()))
        registry->UpdateList(gameObject(), true);
}

const FieldTableBase& GyrixData::fields() {
    // Built on the first call and shared afterwards; each range, unit or lower limit qualifies the
    // field named just before it.
    static const FieldTable<GyrixData> table =
        FieldTable<GyrixData>("What every unit carries: its side, its level and its fighting "
                              "values.")
            .field("isPlayer", &GyrixData::isPlayer, "the player's unit (false: an enemy)")
            .field("m_id", &GyrixData::m_id, "level id")
            .range(1, 25)
            .field("health", &GyrixData::health, "hit points, lowered by hits")
            .unit("hit points")
            .atLeast(1)
            .field("force", &GyrixData::force,
                   "push given to a unit of the other side at each touch")
            .unit("newtons")
            .field("damage", &GyrixData::damage,
                   "hit points a unit of the other side loses at each touch")
            .unit("hit points")
            .field("healthBar", &GyrixData::healthBar, "shown when the battle starts")
            .field("powerCam", &GyrixData::powerCam,
                   "the unit's own camera, inactive until a power-up arrival")
            .field("playerHealthColor", &GyrixData::playerHealthColor,
                   "health bar fill of a player unit, RGBA")
            .range(0, 1)
            .field("enemyHealthColor", &GyrixData::enemyHealthColor,
                   "health bar fill of an enemy, RGBA")
            .range(0, 1);
    return table;
}

} // namespace gyrix

#include "game/GyrixData.h"

#include "engine/scene_format/SceneDescription.h"
#include "game/AttackManager.h"

namespace gyrix {

void GyrixData::Start() {
    maxHealth = float(health);
    if (AttackManager::instance) AttackManager::instance->UpdateList(gameObject(), true);
}

void GyrixData::load(FieldReader& f) {
    f.read("isPlayer", isPlayer);
    f.read("m_id", m_id);
    f.read("health", health);
    f.read("force", force);
    f.read("damage", damage);
    f.read("healthBar", healthBar);
    f.read("powerCam", powerCam);
    f.read("playerHealthColor", playerHealthColor);
    f.read("enemyHealthColor", enemyHealthColor);
    if (m_id < 1) f.fail("m_id", "a level id is 1 or more");
    if (health < 1) f.fail("health", "a unit needs at least 1 hit point");
}

} // namespace gyrix

#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

namespace gyrix {

// What every unit carries, the player's and the enemy's: its side, its level
// and its fighting values.
class GyrixData final : public Component {
    GYRIX_COMPONENT(GyrixData)
public:
    bool isPlayer = true;      // the player's unit (false: an enemy)
    int m_id = 1;              // level id, 1..25
    int health = 10;           // hit points, lowered by hits
    int force = 10;            // push given to a unit of the other side at each touch
    int damage = 1;            // hit points a unit of the other side loses at each touch
    float maxHealth = 0;       // full health, copied from health on the first frame
    Ref<GameObject> healthBar; // shown when the battle starts
    Ref<GameObject> powerCam;  // the unit's own camera, inactive until a power-up arrival
    glm::vec4 playerHealthColor{0.2f, 0.85f, 0.3f, 1.0f}; // health bar fill of a player unit
    glm::vec4 enemyHealthColor{0.9f, 0.2f, 0.2f, 1.0f};   // health bar fill of an enemy

    // Takes the full health and registers with the battle registry.
    void Start() override;
    void load(FieldReader& f) override;
};

} // namespace gyrix

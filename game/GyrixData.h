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
    // Scene fields: meanings, units and limits in fields().
    bool isPlayer = true;
    int m_id = 1;
    int health = 10;
    int force = 10;
    int damage = 1;
    Ref<GameObject> healthBar;
    Ref<GameObject> powerCam;
    glm::vec4 playerHealthColor{0.2f, 0.85f, 0.3f, 1.0f};
    glm::vec4 enemyHealthColor{0.9f, 0.2f, 0.2f, 1.0f};

    float maxHealth = 0; // full health, copied from health on the first frame

    // Takes the full health and registers with the battle registry.
    void Start() override;
    static const FieldTableBase& fields(); // the scene fields
};

} // namespace gyrix

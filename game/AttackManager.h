#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunInstance.h"

#include <vector>

namespace gyrix {

// The battle registry of the game scene: every unit registers here on its first
// frame, the fight starts from here, and the fighters are ticked from here.
class AttackManager final : public Component {
    GYRIX_COMPONENT(AttackManager)
public:
    static const FieldTableBase& fields(); // none but its meaning
    // The registry of the current game scene; set in Awake.
    static constexpr RunInstance<AttackManager> instance{};

    std::vector<Ref<GameObject>> players; // live player units, in order of registration
    std::vector<Ref<GameObject>> enemies; // live enemy units, in order of registration
    bool isAttackStart = false;           // the battle has started
    std::vector<Ref<GameObject>> popUps;  // score pop-ups of the hits, while they are shown

    // Files a unit under players or enemies by its GyrixData side: add appends
    // it, otherwise its first occurrence is removed. Units without GyrixData
    // are ignored.
    void UpdateList(GameObject& unit, bool add);
    // Ticks every fighter, players first, once the battle has started.
    void KeepUpdating();
    // Starts the fight, with the battle sound: every registered unit becomes a
    // steered physical fighter. Runs once per level.
    void Aakramand();
    // Decides the level once a side has no units left: lost when the player's
    // side is empty (both sides empty included), won when only the enemies are.
    void CheckForLevelComplete();
    // Replaces every player unit of the level just below the one on sale
    // ("InstantiateId") by a unit of the level on sale, on the same tile.
    void UpgradeExistingGyrixs();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<Ref<GameObject>>& sideOf(const GameObject& unit);
    // Drops units destroyed without leaving the lists, so they count as gone.
    void pruneGone();
};

} // namespace gyrix

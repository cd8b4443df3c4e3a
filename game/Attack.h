#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/GyrixData.h"

namespace gyrix {

// The fighter of a unit. Off on the board (the scene switches it off); the
// battle start switches it on.
// It steers the unit's navigation agent towards a random unit of the other
// side; a touch with such a unit costs each the other's damage and pushes it
// away by the other's force, and a unit without health left dies.
class Attack final : public Component {
    GYRIX_COMPONENT(Attack)
public:
    Ref<Image> healtAmount; // scene: the fill image of the unit's health bar
    Ref<GameObject> target; // the unit of the other side steered towards
    Ref<Rigidbody> rb;
    Ref<NavMeshAgent> agent;
    Ref<GyrixData> m_gyrixData;
    Ref<GameObject> score; // the pop-up of this unit's last scoring hit

    static constexpr float kRetargetDelay = 0.2f; // game seconds after a survived hit
    static constexpr float kHeavyBlow = 0.25f;    // share of full health that shakes the view
    static constexpr float kCheckDelay = 0.3f;    // game seconds from a death to the outcome check
    static constexpr float kRemoveDelay = 2.0f;   // game seconds from a death to the removal
    static constexpr float kEffectSeconds = 1.0f; // life of a hit effect and a score pop-up
    static constexpr float kDeathPush = 500.0f;   // newtons along the contact normal
    static constexpr float kDeathLift = 600.0f;   // newtons straight up
    static constexpr float kSpinSpeed = 12.0f;    // radians / s about the vertical while fighting
    static constexpr float kPopUpSpacing = 1.5f;  // metres: no pop-up this near a shown one

    // Keeps steering towards the target, or picks a new one when it is gone or dead.
    void Tick();
    // Switches the agent back on and picks a random unit of the other side.
    void AttackAgain();
    // The unit dies: out of the registry, the outcome checked soon, removed later.
    void Check();
    void CheckForLevelComplete();
    void PlayHitSoundAndParticle(const Collision& collision);
    void showHit(const GyrixData& own, const GyrixData& hitter);
    // Raises the level's payout for a hit, with a pop-up of the amount where
    // it landed unless one is still shown near there: a heap of them reads
    // as nothing.
    void UpgradeScore(const Collision& collision);
    bool roomForPopUp(const glm::vec3& at);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    static const FieldTableBase& fields();
};

} // namespace gyrix

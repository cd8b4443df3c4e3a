/*
 * Drives a fighting top that chases an opponent through its NavMeshAgent and loses health at
 * contacts with the other side. Tick steers at the target and, once that is gone or dead,
 * AttackAgain draws another from AttackManager's lists. OnCollisionEnter switches the agent off,
 * pays the player's rewards, subtracts the damage and updates the display, in that order. A
 * survivor is pushed and retargets after a delay; a dead unit goes through Check, which reports it
 * to AttackManager and has it destroyed.
 */
#include "game/Attack.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Image.h"
#include "engine/visuals/CameraShake.h"
#include "engine/visuals/MeshRenderer.h"
#include "game/AttackManager.h"
#include "game/Coins.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"

#include <algorithm>
#include <array>

namespace gyrix {

namespace {

// What a player's hit on an enemy is worth, by the enemy's level id.
struct ScoreRow {
    int fromLevel;
    Ref<GameObject> GameManager::*popUp;
    int amount;
};
// Highest level first, because scoreFor takes the first row reached: id 14 fails 21 and 17 and
// gets the 13 row, 100000. In ascending order every id from 1 up would stop at 30000. Ids below 1
// match no row.
constexpr std::array<ScoreRow, 6> kScores{{
    {21, &GameManager::hundrerdfifty, 150000},
    {17, &GameManager::hundrerdtwenty, 120000},
    {13, &GameManager::hundrerd, 100000},
    {9, &GameManager::seventyFive, 75000},
    {5, &GameManager::fifty, 50000},
    {1, &GameManager::thity, 30000},
}};

const ScoreRow* scoreFor(int levelId) {
    for (const ScoreRow& row : kScores)
        if (levelId >= row.fromLevel) return &row;
    return nullptr;
}

// The unit a collider belongs to: colliders may sit on parts of it.
GyrixData* unitData(GameObject* part) {
    // Only an object with an Attack counts as a unit, so a floor or wall gives null, as does a
    // unit without GyrixData.
    auto* attack = part ? part->getComponentInParent<Attack>() : nullptr;
    return attack ? attack->gameObject().getComponent<GyrixData>() : nullptr;
}

glm::vec3 contactPoint(const Collision& collision, const Transform& fallback) {
    return collision.contacts.empty() ? fallback.position() : collision.contacts.front().point;
}

} // namespace

void Attack::Awake() {
    // Taken at creation, not at the first frame: a contact can come in the
    // physics step that runs before the first frame after the battle start.
    rb = gameObject().getComponent<Rigidbody>();
    // Each of the three may be missing; later uses test for null.
    agent = gameObject().getComponent<NavMeshAgent>();
    m_gyrixData = gameObject().getComponent<GyrixData>();
}

void Attack::Start() {
    if (healtAmount && m_gyrixData)
        healtAmount->color =
            m_gyrixData->isPlayer ? m_gyrixData->playerHealthColor : m_gyrixData->enemyHealthColor;
    // A spinning top stays upright.
    if (rb) rb->freezeRotationX = rb->freezeRotationZ = true;
}

void Attack::Update() {
    // Contacts and the floor brake the spin; the top keeps spinning while it fights.
    if (rb && !rb->isKinematic()) rb->setAngularVelocity({0.0f, kSpinSpeed, 0.0f});
}

void Attack::Tick() {
    GameObject* current = target.get();
    // The object outlives its death until the delayed destroy in Check, so health is tested as
    // well as existence.
    auto* data = current && !current->isDestroyed() ? current->getComponent<GyrixData>() : nullptr;
    if (!data || data->health < 1) {
        AttackAgain();
        return;
    }
    if (agent) agent->SetDestination(current->transform().position());
}

void Attack::AttackAgain() {
    // Undoes the switch-off in OnCollisionEnter, and has to come before the new destination is
    // set.
    if (agent) agent->setEnabled(true);
    AttackManager* registry = AttackManager::instance.get(engine());
    if (!registry || !m_gyrixData) return;
    const auto& others = m_gyrixData->isPlayer ? registry->enemies : registry->players;
    if (others.empty()) return; // nothing to go for: the last target stays
    target = others[size_t(engine().random().range(0, int(others.size())))];
    if (agent && target) agent->SetDestination(target->transform().position());
}

// Changes only this unit's health; the opponent's loss is left to its own Attack. Contacts within
// one side, or with anything that is no unit, end at the first test.
void Attack::OnCollisionEnter(const Collision& collision) {
    GyrixData* other = unitData(collision.other);
    if (!other || !m_gyrixData || other->isPlayer == m_gyrixData->isPlayer) return;
    int push = other->force;
    if (agent) agent->setEnabled(false); // physics moves the unit until it picks a new target
    // Without contact points the sideways push is zero, though a dying unit still gets its lift.
    glm::vec3 normal =
        collision.contacts.empty() ? glm::vec3(0.0f) : collision.contacts.front().normal;
    PlayHitSoundAndParticle(collision);
    GyrixData& own = *m_gyrixData;
    own.health -= other->damage;
    if (healtAmount && own.maxHealth > 0)
        healtAmount->setFillAmount(float(own.health) / own.maxHealth);
    // Reads the health left, so it must follow the subtraction.
    showHit(own, *other);
    if (own.health >= 1) {
        if (rb) rb->AddForce(normal * float(push), ForceMode::Force);
        Invoke("AttackAgain", kRetargetDelay);
        return;
    }
    if (rb) rb->AddForce(normal * kDeathPush + glm::vec3(0.0f, kDeathLift, 0.0f), ForceMode::Force);
    Check();
}

void Attack::showHit(const GyrixData& own, const GyrixData& hitter) {
    // The drawn spin slows with health, never below 30 %, so a fighter near
    // its end still turns; every hit wobbles it and a heavy blow shakes the view.
    if (auto* look = gameObject().getComponent<MeshRenderer>()) {
        float left =
            own.maxHealth > 0 ? std::clamp(float(own.health) / own.maxHealth, 0.0f, 1.0f) : 0.0f;
        // With 50 of 200 health left the share is 0.25 and the vigour 0.475.
        look->vigour = 0.3f + 0.7f * left;
        look->knock();
    }
    // The blow is the damage as a share of full health: 30 against 120 gives 0.25. A killing hit
    // shakes the view however small its share, and the cap keeps the strength within kick's 0..1.
    float blow = own.maxHealth > 0 ? float(hitter.damage) / float(own.maxHealth) : 1.0f;
    if (blow >= kHeavyBlow || own.health < 1)
        engine().context<CameraShake>().kick(std::min(1.0f, blow));
}

void Attack::PlayHitSoundAndParticle(const Collision& collision) {
    // Only the player's unit goes on, so a contact isn't rewarded a second time from the enemy's
    // side.
    if (!m_gyrixData || !m_gyrixData->isPlayer) return;
    GameManager* gm = GameManager::instance.get(engine());
    if (!gm) return;
    if (auto* source = gameObject().getComponent<AudioSource>()) gm->PlayHitSound(*source);
    GameObject* effect = nullptr;
    if (!gm->particles.empty()) {
        const auto& chosen =
            gm->particles[size_t(engine().random().range(0, int(gm->particles.size())))];
        // An empty entry in the list means no sparks, but the score below is still paid.
        if (chosen)
            effect = &engine().instantiate(*chosen, contactPoint(collision, transform()),
                                           glm::quat(1, 0, 0, 0));
    }
    UpgradeScore(collision);
    if (effect) engine().destroy(*effect, kEffectSeconds);
}

void Attack::UpgradeScore(const Collision& collision) {
    GameManager* gm = GameManager::instance.get(engine());
    GyrixData* other = unitData(collision.other);
    if (const ScoreRow* row = gm && other ? scoreFor(other->m_id) : nullptr) {
        glm::vec3 at = contactPoint(collision, transform());
        // The row holds a pointer to a GameManager member, which picks the prefab here. A missing
        // prefab or a crowded spot skips only the pop-up; the amount is added either way.
        if (const Ref<GameObject>& popUp = gm->*row->popUp; popUp && roomForPopUp(at)) {
            score = &engine().instantiate(*popUp, at, glm::quat(1, 0, 0, 0));
            engine().destroy(*score, kEffectSeconds);
            if (AttackManager* registry = AttackManager::instance.get(engine()))
                registry->popUps.push_back(score);
        }
        gm->levelWinAmount = saturatingAdd(gm->levelWinAmount, row->amount);
    }
}

bool Attack::roomForPopUp(const glm::vec3& at) {
    AttackManager* registry = AttackManager::instance.get(engine());
    if (!registry) return true;
    // Pop-ups destroyed since the last call leave null references, which must go before the
    // distance test dereferences them.
    std::erase_if(registry->popUps, [](const Ref<GameObject>& p) { return !p; });
    return std::none_of(registry->popUps.begin(), registry->popUps.end(), [&](auto& shown) {
        return glm::distance(shown->transform().position(), at) < kPopUpSpacing;
    });
}

void Attack::Check() {
    // Overkill can leave health negative; zero marks the unit dead for any Tick still chasing it.
    if (m_gyrixData) m_gyrixData->health = 0;
    if (AttackManager* registry = AttackManager::instance.get(engine()))
        registry->UpdateList(gameObject(), false);
    Invoke("CheckForLevelComplete", kCheckDelay);
    engine().destroy(gameObject(), kRemoveDelay);
}

void Attack::CheckForLevelComplete() {
    if (AttackManager* registry = AttackManager::instance.get(engine()))
        registry->CheckForLevelComplete();
}

const FieldTableBase& Attack::fields() {
    static const FieldTable<Attack> table =
        FieldTable<Attack>(
            "The fighter of a unit: off on the board, switched on when the battle starts.")
            .field("healtAmount", &Attack::healtAmount, "the fill image of the unit's health bar");
    return table;
}

} // namespace gyrix

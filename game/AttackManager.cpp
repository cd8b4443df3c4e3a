#include "game/AttackManager.h"

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene_format/FieldTable.h"
#include "game/Attack.h"
#include "game/DragAndMerge.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"

#include <algorithm>

namespace gyrix {

void AttackManager::Awake() {
    instance.set(engine(), this);
}

void AttackManager::OnDestroy() {
    if (instance.get(engine()) == this) instance.set(engine(), nullptr);
}

void AttackManager::Start() {
    InvokeRepeating("KeepUpdating", 1.0f, 0.3f);
}

std::vector<Ref<GameObject>>& AttackManager::sideOf(const GameObject& unit) {
    const auto* data = unit.getComponent<GyrixData>();
    return data && data->isPlayer ? players : enemies;
}

void AttackManager::pruneGone() {
    auto gone = [](const Ref<GameObject>& unit) { return !unit || unit->isDestroyed(); };
    std::erase_if(players, gone);
    std::erase_if(enemies, gone);
}

void AttackManager::UpdateList(GameObject& unit, bool add) {
    if (!unit.getComponent<GyrixData>()) return;
    auto& side = sideOf(unit);
    if (add) {
        side.emplace_back(unit);
        return;
    }
    auto it = std::find(side.begin(), side.end(), Ref<GameObject>(unit));
    if (it != side.end()) side.erase(it);
}

void AttackManager::KeepUpdating() {
    if (!isAttackStart) return;
    pruneGone();
    // Copies: a tick must not see the lists change under it.
    for (const auto* side : {&players, &enemies})
        for (Ref<GameObject> unit : std::vector<Ref<GameObject>>(*side))
            if (unit)
                if (auto* attack = unit->getComponent<Attack>()) attack->Tick();
}

void AttackManager::Aakramand() {
    if (isAttackStart) return; // a second press must not launch the fighters again
    if (GameManager* gm = GameManager::instance.get(engine())) {
        gm->TurnOffObjects();
        gm->takeBoardOutOfPhysics();
        gm->PlayBattleSound(); // the fight starts with its sound
    }
    pruneGone();
    auto launch = [this](GameObject& unit, const std::vector<Ref<GameObject>>& others) {
        // No first destination without a unit to go to; the outcome check below decides.
        GameObject* first =
            others.empty() ? nullptr
                           : others[size_t(engine().random().range(0, int(others.size())))].get();
        if (auto* drag = unit.getComponent<DragAndMerge>()) engine().destroy(*drag);
        if (auto* attack = unit.getComponent<Attack>()) attack->setEnabled(true);
        auto* data = unit.getComponent<GyrixData>();
        if (data && data->healthBar) data->healthBar->setActive(true);
        auto* agent = unit.getComponent<NavMeshAgent>();
        if (agent) agent->setEnabled(true);
        if (auto* body = unit.getComponent<Rigidbody>()) body->setKinematic(false);
        if (agent && first) agent->SetDestination(first->transform().position());
    };
    for (Ref<GameObject> unit : std::vector<Ref<GameObject>>(players))
        if (unit) launch(*unit, enemies);
    for (Ref<GameObject> unit : std::vector<Ref<GameObject>>(enemies))
        if (unit) launch(*unit, players);
    isAttackStart = true;
    // A side that is empty from the start has lost: there is nothing to wait for.
    if (players.empty() || enemies.empty()) CheckForLevelComplete();
}

void AttackManager::CheckForLevelComplete() {
    pruneGone();
    GameManager* gm = GameManager::instance.get(engine());
    if (!gm) return;
    if (players.empty())
        gm->LevelFailed();
    else if (enemies.empty())
        gm->LevelComplete();
}

void AttackManager::UpgradeExistingGyrixs() {
    GameManager* gm = GameManager::instance.get(engine());
    if (!gm) return;
    int s = gm->saleIndex(); // template index on sale = level id of the level just below it
    for (size_t i = 0; i < players.size();) {
        GameObject* unit = players[i].get();
        auto* data = unit ? unit->getComponent<GyrixData>() : nullptr;
        auto* drag = unit ? unit->getComponent<DragAndMerge>() : nullptr;
        // Only the board's units are lifted: a unit without a tile has no slot to follow it.
        if (!data || data->m_id != s || !drag || !drag->groundTile ||
            !gm->PlaceGyrix(s, *drag->groundTile, unit->transform().position())) {
            ++i;
            continue;
        }
        // The unit that moves into this index is examined next.
        players.erase(players.begin() + std::ptrdiff_t(i));
        engine().destroy(*unit);
    }
}

const FieldTableBase& AttackManager::fields() {
    static const FieldTable<AttackManager> table{
        "The battle registry of the game scene: units register on their first frame, the fight "
        "starts and is ticked from here."};
    return table;
}

} // namespace gyrix

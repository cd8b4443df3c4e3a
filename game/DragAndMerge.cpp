/*
 * Turns a press, a drag and a release into one board move. The press fixes the drag plane and
 * frees the unit's own tile by tag, drag events carry the unit, and Update meanwhile probes what
 * lies under it, leaving the answer in lasthit (the collider hit) and targetPos (the tile to land
 * on). The release reads those two and picks one of four outcomes: back home, swap, merge or move.
 * Tile tags steer the probe, while the store's slots hold the board that GameManager restores, so
 * the release must keep both in step.
 */
#include "game/DragAndMerge.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Camera.h"
#include "game/AttackManager.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"
#include "game/NewGyrixUnlocked.h"

#include <cmath>

namespace gyrix {

namespace {

constexpr std::string_view freeTileTag = "GroundTile";
constexpr std::string_view occupiedTileTag = "Untagged";
constexpr std::string_view unitTag = "TileHolder";

DragAndMerge* unitOf(const Collider& collider) {
    return collider.gameObject().getComponent<DragAndMerge>();
}

} // namespace

int DragAndMerge::levelId() const {
    GyrixData* data = gameObject().getComponent<GyrixData>();
    return data ? data->m_id : 0;
}

// Writes the unit's level to its tile's slot and takes the tile out of the free ones; groundTile
// must already be set by then, as GameManager::PlaceGyrix does right after creating the unit.
void DragAndMerge::Start() {
    isActive = true;
    auto& children = transform().children();
    if (!children.empty()) raypos = children.front()->gameObject();
    GameManager* gm = GameManager::instance.get(engine());
    if (!groundTile || !gm) return;
    if (int index = GameManager::tileIndex(*groundTile); index >= 0) gm->SaveData(index, levelId());
    groundTile->tag = occupiedTileTag;
}

glm::vec3 DragAndMerge::GetMouseAsWorldPoint(const Touch& touch) const {
    Camera* camera = Camera::main(engine());
    if (!camera) return transform().position();
    // Where the pointer's ray meets the horizontal plane at the press's
    // height: under a tilted camera that keeps the unit under the pointer.
    Ray ray = camera->ScreenPointToRay(touch.screen);
    if (std::abs(ray.direction.y) < 1e-4f) return transform().position();
    // Solves origin.y + along * direction.y = mZCoord: from height 10 with direction.y -0.5 to a
    // plane at 0, along is 20. Zero or less means the plane is not in front of the ray, and the
    // unit's own position is returned instead.
    float along = (mZCoord - ray.origin.y) / ray.direction.y;
    if (along <= 0) return transform().position();
    return ray.origin + ray.direction * along;
}

void DragAndMerge::OnTouchDown(const Touch& touch) {
    if (!isActive) return;
    isMouseDown = true;
    mZCoord = transform().position().y;
    // mZCoord must be set first, because GetMouseAsWorldPoint intersects that plane; the offset
    // keeps the unit's centre from jumping to the pointer on the first drag.
    mOffset = transform().position() - GetMouseAsWorldPoint(touch);
    if (!groundTile) return;
    groundTile->tag = freeTileTag; // the own tile is a valid target while the drag lasts
    lasthit = groundTile->getComponent<Collider>();
    if (GameManager* gm = GameManager::instance.get(engine()))
        gm->setTileMaterial(*groundTile, gm->selectedGroundMat);
}

void DragAndMerge::OnTouchDrag(const Touch& touch) {
    if (!isActive || !isMouseDown) return;
    glm::vec3 at = GetMouseAsWorldPoint(touch);
    transform().setPosition({at.x + mOffset.x, dragHeight, at.z + mOffset.z});
}

GameObject* DragAndMerge::highlightedTile() const {
    Collider* last = lasthit.get();
    if (!last) return nullptr;
    if (last->gameObject().compareTag(freeTileTag)) return &last->gameObject();
    if (last->gameObject().compareTag(unitTag))
        if (DragAndMerge* other = unitOf(*last)) return other->groundTile.get();
    return nullptr;
}

void DragAndMerge::clearChoice() {
    GameManager* gm = GameManager::instance.get(engine());
    // The highlighted tile is found through lasthit, so its material goes back before the
    // reference is dropped.
    if (GameObject* tile = highlightedTile(); tile && gm) gm->setTileMaterial(*tile, gm->groundMat);
    targetPos = nullptr;
    lasthit = nullptr;
}

// Does nothing when no choice is held, when the hit is on the same object, or when it is this unit
// itself, so probing one unit frame after frame does not reset its tile's material.
void DragAndMerge::SetLastHit(const RaycastHit& newHit) {
    if (!lasthit || &lasthit->gameObject() == newHit.gameObject) return;
    if (newHit.gameObject == &gameObject()) return;
    clearChoice();
}

void DragAndMerge::Update() {
    if (!isActive || !raypos) return;
    GameManager* gm = GameManager::instance.get(engine());
    Ray ray{raypos->transform().position() + glm::vec3(0, 1, 0),
            -glm::normalize(raypos->transform().up())};
    auto found = Physics::raycast(engine(), ray, probeLength);
    if (!found) {
        if (lasthit) clearChoice();
        return;
    }
    hit = *found;
    GameObject& object = *hit.gameObject;
    // Spares a free tile that is already the target. Over a unit, targetPos holds that unit's tile
    // and not the unit, so the second branch below runs again each frame with the same result.
    if (targetPos == &object) return;
    if (object.compareTag(freeTileTag) && isMouseDown) {
        if (lasthit && lasthit.get() != hit.collider) SetLastHit(hit);
        lasthit = hit.collider;
        targetPos = object;
        if (gm) gm->setTileMaterial(object, gm->selectedGroundMat);
    } else if (object.compareTag(unitTag) && isMouseDown && &object != &gameObject()) {
        DragAndMerge* other = unitOf(*hit.collider);
        if (!other || !other->groundTile) return;
        SetLastHit(hit);
        lasthit = hit.collider;
        targetPos = other->groundTile;
        if (gm) gm->setTileMaterial(*targetPos, gm->selectedGroundMat);
    }
}

void DragAndMerge::standOn(GameObject& tile) {
    glm::vec3 at = tile.transform().position();
    transform().setPosition({at.x, at.y + standHeight, at.z});
}

void DragAndMerge::OnTouchUp(const Touch&) {
    if (!isActive) return;
    isMouseDown = false;
    GameManager* gm = GameManager::instance.get(engine());
    GameObject* oldTile = groundTile.get();
    GameObject* target = targetPos.get();
    Collider* last = lasthit.get();
    if (!gm || !oldTile) return;
    // No target, or one that changed under the unit (a tile that was taken
    // meanwhile): the unit goes back to its own tile and nothing is saved.
    bool onUnit = last && last->gameObject().compareTag(unitTag) && unitOf(*last);
    bool onFreeTile = last && last->gameObject().compareTag(freeTileTag);
    if (!target || (target != oldTile && !onUnit && !onFreeTile)) {
        standOn(*oldTile);
        oldTile->tag = occupiedTileTag;
        gm->setTileMaterial(*oldTile, gm->groundMat);
        return;
    }
    // The press tagged the own tile free, so a drop on it arrives here as a normal target; the tag
    // goes back to occupied and no slot changes.
    if (target == oldTile) {
        standOn(*target);
        gm->setTileMaterial(*target, gm->groundMat);
        target->tag = occupiedTileTag;
        return;
    }
    // Both tiles' slots, and on a merge the unlock record, as one change.
    auto move = engine().store().transaction();
    int oldIndex = GameManager::tileIndex(*oldTile);
    int targetIndex = GameManager::tileIndex(*target);
    int v = levelId();
    if (onUnit) {
        DragAndMerge& other = *unitOf(*last);
        // Level ids run one ahead of template indices, so templateAt(v) is the template of level v
        // + 1: for two level-3 units it is template 3, which makes level 4, and null means there
        // is nothing to merge into.
        int w = other.levelId();
        // The top level has no level above it: two of them change places.
        if (w != v || gm->templateAt(v) == nullptr) {
            other.groundTile = *oldTile;
            other.standOn(*oldTile);
            gm->SaveData(targetIndex, v);
            gm->SaveData(oldIndex, w);
            // The press had freed this tile, and now the other unit stands on it.
            oldTile->tag = occupiedTileTag;
        } else {
            oldTile->tag = freeTileTag;
            // Both units are still used after these calls: by the registry, by SpawnGyrix, which
            // reads this unit's level and targetPos, and by the closing lines of this method.
            engine().destroy(gameObject());
            engine().destroy(other.gameObject());
            if (AttackManager* registry = AttackManager::instance.get(engine())) {
                registry->UpdateList(other.gameObject(), false);
                registry->UpdateList(gameObject(), false);
            }
            gm->SaveData(oldIndex, 0);
            // Both slots are emptied before SpawnGyrix, whose PlaceGyrix writes the new level into
            // the target's slot; clearing afterwards would lose the merged unit at the next
            // restore.
            gm->SaveData(targetIndex, 0);
            glm::vec3 at = target->transform().position();
            SpawnGyrix({at.x, at.y + standHeight, at.z});
        }
    } else {
        oldTile->tag = freeTileTag;
        gm->setTileMaterial(*target, gm->groundMat);
        gm->SaveData(targetIndex, v);
        gm->SaveData(oldIndex, 0);
    }
    standOn(*target);
    target->tag = occupiedTileTag;
    groundTile = *target;
    gm->setTileMaterial(*target, gm->groundMat);
}

void DragAndMerge::SpawnGyrix(const glm::vec3& position) {
    GameManager* gm = GameManager::instance.get(engine());
    if (!gm) return;
    SettingsStore& store = engine().store();
    int v = levelId();
    // The record holds the highest level merged, one below the level gained: the first merge of
    // two level-3 units stores 3 and opens the panel, a second one finds 3 > 3 false and skips it.
    if (v > store.getInt(GameManager::totalUnlockedId, 0)) {
        store.setInt(GameManager::totalUnlockedId, v);
        if (GameObject* panel = gm->getGyrixPanel.get()) {
            panel->setActive(true);
            // Still open from an earlier unlock, it now shows this one.
            if (auto* unlocked = panel->getComponent<NewGyrixUnlocked>())
                unlocked->DecorateThePanel();
        }
        gm->playOneShot(gm->newUnlockSound);
    }
    GameObject* effect = nullptr;
    if (!gm->spawnParticles.empty()) {
        auto& chosen =
            gm->spawnParticles[size_t(engine().random().range(0, int(gm->spawnParticles.size())))];
        if (chosen)
            effect = &engine().instantiate(*chosen, position, chosen->transform().rotation());
    }
    // The level id serves as the template index of the next level, so v = 3 places a level-4 unit.
    spawnedGyrix = targetPos ? gm->PlaceGyrix(v, *targetPos, position) : nullptr;
    if (gm->audioSource && !gm->audioSource->isPlaying()) gm->playOneShot(gm->mergeSound);
    if (effect) engine().destroy(*effect, 1.0f);
}

const FieldTableBase& DragAndMerge::fields() {
    static const FieldTable<DragAndMerge> table{
        "Lets the player drag a unit: onto a free tile it moves, onto another level they swap, "
        "onto the same level they merge."};
    return table;
}

} // namespace gyrix

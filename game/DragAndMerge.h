#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <glm/glm.hpp>

namespace gyrix {

// Lets the player pick up a unit on the board and drop it: on a free tile it
// moves there, on a unit of another level the two change places, on a unit
// of the same level both merge into one unit of the next level. Every frame a
// ray from the probe above the unit finds the tile it would land on and
// highlights it. Every slot change is written to the settings store at once.
// The battle removes this component from every unit.
class DragAndMerge final : public Component {
    GYRIX_COMPONENT(DragAndMerge)
public:
    static const FieldTableBase& fields(); // none but its meaning
    glm::vec3 mOffset{0.0f};      // unit position minus the touch point, taken at the press
    float mZCoord = 0;            // height (world y) of the drag plane: the unit's at the press
    Ref<GameObject> targetPos;    // the tile the unit would land on if let go now
    bool isMouseDown = false;     // a drag is in progress
    Ref<GameObject> raypos;       // the probe, the unit's first child; the ray starts 1 above it
    bool isActive = false;        // reacts to touches; set on the first frame
    Ref<GameObject> groundTile;   // the board tile the unit stands on; set by its creator
    Ref<GameObject> spawnedGyrix; // the unit made by this unit's last merge
    RaycastHit hit;               // the probe's last hit
    Ref<Collider> lasthit;        // what the probe points at: a free tile or another unit

    static constexpr float standHeight = 0.45f;  // a unit stands this far above its tile
    static constexpr float dragHeight = -123.0f; // height of a unit being dragged
    static constexpr float probeLength = 100.0f; // reach of the probe's ray

    void Start() override;
    void Update() override; // the probe
    void OnTouchDown(const Touch& touch) override;
    void OnTouchDrag(const Touch& touch) override;
    void OnTouchUp(const Touch& touch) override;

    // The touch point at the unit's screen depth, in the world.
    glm::vec3 GetMouseAsWorldPoint(const Touch& touch) const;
    // Drops the previous choice in favour of `newHit`.
    void SetLastHit(const RaycastHit& newHit);
    // The merge result: a unit one level up at `position`, on the target tile.
    void SpawnGyrix(const glm::vec3& position);

private:
    int levelId() const;
    // The tile that `lasthit` highlights: the tile itself, or the pointed-at unit's tile.
    GameObject* highlightedTile() const;
    void clearChoice();
    void standOn(GameObject& tile);
};

} // namespace gyrix

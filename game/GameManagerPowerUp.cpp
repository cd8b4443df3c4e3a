// The controller's power-up unit: the offer, its ads, the grant that drops a
// unit onto a special tile and shows it through its own camera, and the end of
// that show.
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/Coins.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"
#include "hub/Quorvex.h"

#include <string_view>

namespace gyrix {

namespace {

constexpr std::string_view kPlaceholder = "New powerfull gyrix Instantiate";
constexpr int kRotation = 3;           // the special tiles taken in turn
constexpr int kLastOffered = 3;        // "PowerCount" above this closes the offer
constexpr float kDropHeight = -120.8f; // three above the board, so the unit falls onto its tile
constexpr float kEffectHeight = -124.29f;

void setActive(const Ref<GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

void setKinematic(GameObject& unit, bool kinematic) {
    if (auto* body = unit.getComponent<Rigidbody>()) body->setKinematic(kinematic);
}

} // namespace

void GameManager::powerFullGyrixInstantiate() {
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRewardedVideoAds(std::string(kPlaceholder), callback(&GameManager::PowerFullGyrix),
                                  callback(&GameManager::InterstitialAdForPowerFullInstaniate));
}

void GameManager::InterstitialAdForPowerFullInstaniate() {
    if (Quorvex* hub = Quorvex::Instance(engine()))
        hub->showRVInter(std::string(kPlaceholder), callback(&GameManager::PowerFullGyrix), {});
}

void GameManager::PowerFullGyrix() {
    SettingsStore& store = engine().store();
    if (store.getInt("PowerCount", 0) > kLastOffered) return;
    if (!specialSpinner || specialFloor.size() < size_t(kRotation)) return;
    setActive(rareSpinBtn, true);
    // The rotation, the counters and the tile's slot change together or not at all.
    auto grant = store.transaction();
    // A stored index outside the rotation (a damaged store) would name no tile.
    int i = store.getInt("specialFloor", 0);
    i = (i % kRotation + kRotation) % kRotation;
    GameObject& tile = *specialFloor[size_t(i)];
    glm::vec3 at = tile.transform().position();
    store.setInt("specialFloor", (i + 1) % kRotation);

    const glm::quat noRotation{1, 0, 0, 0};
    GameObject& unit = engine().instantiate(*specialSpinner, {at.x, kDropHeight, at.z}, noRotation);
    Ref<GameObject> effect;
    if (particle)
        effect = &engine().instantiate(*particle, {at.x, kEffectHeight, at.z}, noRotation);

    // The newest arrival takes the view; an earlier show's camera goes off.
    if (PowerCam) PowerCam->setActive(false);
    GyrixData* data = unit.getComponent<GyrixData>();
    PowerCam = data ? data->powerCam : nullptr;
    setActive(PowerCam, true);
    store.setInt("powerCam", saturatingAdd(store.getInt("powerCam", 0), 1));
    setKinematic(unit, false);
    SaveSpecialData(tileIndex(tile), data ? data->m_id : 0);
    playOneShot(spawnSound);
    ++powerShows_;
    StartRoutine(PowerCamOff(unit, effect));
    setActive(powerFullSpinnerPanel, false);
    showPhaseControls();
    store.setInt("PowerCount", saturatingAdd(store.getInt("PowerCount", 0), powerCount));
    ++powerCount;
}

Routine GameManager::PowerCamOff(Ref<GameObject> unit, Ref<GameObject> effect) {
    co_await WaitForSeconds{powerShowSeconds};
    // Only this unit's camera: a later arrival's show keeps its own view.
    GyrixData* data = unit ? unit->getComponent<GyrixData>() : nullptr;
    if (data && data->powerCam && PowerCam == data->powerCam && PowerCam->activeInHierarchy())
        PowerCam->setActive(false);
    --powerShows_;
    showPhaseControls();
    if (effect) engine().destroy(*effect);
    if (unit) setKinematic(*unit, true);
    if (engine().store().getInt("PowerCount", 0) > kLastOffered) setActive(rareSpinBtn, false);
}

void GameManager::closePowerPanel() {
    setActive(powerFullSpinnerPanel, false);
}

void GameManager::openPowerPanel() {
    setActive(powerFullSpinnerPanel, true);
}

} // namespace gyrix

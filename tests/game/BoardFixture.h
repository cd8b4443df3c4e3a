#pragma once

// A game scene built from scenes/main.json (the board without the battle
// file) in a headless engine with the systems the app installs, driven
// through the control script as a player would drive it.

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/install/EngineInstall.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene_format/SceneDescription.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/TouchInput.h"
#include "engine/visuals/MeshRenderer.h"
#include "engine/visuals/Tween.h"
#include "game/AttackManager.h"
#include "game/BattleInstall.h"
#include "game/DragAndMerge.h"
#include "game/GameInstall.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gyrix::test {

class BoardGame {
public:
    explicit BoardGame(std::unique_ptr<SettingsStore> store = nullptr) {
        if (store) engine.setStore(std::move(store));
        installEngine(engine, script);
        installGame(engine, script);
        installBattle(engine, script);
        engine.scenes().registerScene("board", [](SceneBuilder& b) {
            ASSERT_TRUE(buildSceneFromFile(b, sceneDirectory() / "main.json"));
        });
    }

    void pref(const std::string& key, int value) { engine.store().setInt(key, value); }

    // Loads the scene with the battle registry beside it and runs its first
    // frame. The daily reward's dialog holds every touch while it is open, so
    // it is left unclaimed unless the test keeps it.
    void start(const std::string& scene = "board") {
        ASSERT_TRUE(engine.scenes().loadScene(scene));
        engine.createObject("Registry").addComponent<AttackManager>();
        frames(1);
        if (!keepDailyDialog) run("call DailyReward.CloseDialog");
    }
    bool keepDailyDialog = false;
    void frames(long n) { script.runFrames(n); }
    void advance(double seconds) { run("advance " + std::to_string(seconds)); }
    void run(const std::string& line) { ASSERT_EQ(script.runLine(line), "") << line; }

    GameManager& gm() { return *GameManager::instance.get(engine); }
    int store(const std::string& key) { return engine.store().getInt(key, 0); }

    std::vector<int> board() {
        std::vector<int> slots;
        for (size_t i = 0; i < gm().floor.size(); ++i)
            slots.push_back(gm().LoadData(int(i)));
        return slots;
    }
    std::string tag(int tile) { return gm().floor[size_t(tile)]->tag; }
    // The level id of every unit standing on each tile (0: none), by tile.
    std::vector<int> units() {
        std::vector<int> levels(gm().floor.size(), 0);
        for (DragAndMerge* unit : engine.findObjectsOfType<DragAndMerge>())
            for (size_t i = 0; i < gm().floor.size(); ++i)
                if (unit->groundTile == gm().floor[i].get() && !unit->gameObject().isDestroyed())
                    levels[i] = unit->gameObject().getComponent<GyrixData>()->m_id;
        return levels;
    }
    GameObject* unitOn(int tile) {
        for (DragAndMerge* unit : engine.findObjectsOfType<DragAndMerge>())
            if (unit->groundTile == gm().floor[size_t(tile)].get()) return &unit->gameObject();
        return nullptr;
    }
    static std::string text(const Ref<Text>& label) { return label ? label->text : "<none>"; }
    static bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

    // A board with these level ids on these tiles, as a later run finds it.
    void restoreWith(const std::vector<std::pair<int, int>>& slots) {
        pref("FirstLevel", 1);
        for (auto [tile, level] : slots)
            pref("FloorData" + std::to_string(tile), level);
    }

    Engine engine;
    std::ostringstream out;
    ControlScript script{engine, out};
};

// Slots of a board of 15 tiles with the given tiles set.
inline std::vector<int> slotsWith(const std::vector<std::pair<int, int>>& set) {
    std::vector<int> slots(15, 0);
    for (auto [tile, level] : set)
        slots[size_t(tile)] = level;
    return slots;
}

} // namespace gyrix::test

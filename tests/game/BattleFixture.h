#pragma once

// A small battle field built in code: a flat floor with its navigation mesh,
// a fall volume below it, the controller with the battle's widgets and
// templates, the battle registry, and units made to measure. Frames are one
// physics step long, so each frame runs exactly one step.

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Attack.h"
#include "game/AttackManager.h"
#include "game/BattleInstall.h"
#include "game/FallTrigger.h"
#include "game/GameManager.h"
#include "game/GyrixData.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace gyrix::test {

struct UnitSetup {
    bool player = true;
    int level = 1;
    int health = 10;
    int damage = 1;
    int force = 100;
    glm::vec3 at{0.0f};
};

class BattleField {
public:
    static constexpr float kStep = Physics::fixedTimeStep;
    static constexpr float kFloor = 15.0f; // half the floor's edge, metres

    BattleField() {
        installPhysics(engine);
        installNavigation(engine);
        installAudio(engine);
        installBattle(engine, script);
        engine.scenes().registerScene("field", [this](SceneBuilder& b) { build(b); });
        EXPECT_TRUE(engine.scenes().loadScene("field"));
        gm = GameManager::instance;
        registry = AttackManager::instance;
    }

    // A unit standing still, as on the board: kinematic, fighter and agent off.
    GameObject& unit(const UnitSetup& s) {
        GameObject& u = engine.createObject(s.player ? "Player" : "Enemy");
        u.transform().setPosition(s.at + glm::vec3(0.0f, 0.3f, 0.0f));
        GameObject& bar = engine.createObject("HealthBar", &u.transform());
        bar.setActive(false);
        Image& fill = engine.createObject("Fill", &bar.transform()).addComponent<Image>();
        auto& data = u.addComponent<GyrixData>();
        data.isPlayer = s.player;
        data.m_id = s.level;
        data.health = s.health;
        data.damage = s.damage;
        data.force = s.force;
        data.healthBar = bar;
        auto& collider = u.addComponent<CylinderCollider>();
        collider.radius = 0.45f;
        collider.height = 0.6f;
        u.addComponent<Rigidbody>().setKinematic(true);
        auto& agent = u.addComponent<NavMeshAgent>();
        agent.radius = 0.45f;
        agent.height = 0.6f;
        agent.setEnabled(false);
        u.addComponent<AudioSource>().playOnAwake = false;
        auto& attack = u.addComponent<Attack>();
        attack.healtAmount = fill;
        attack.setEnabled(false);
        return u;
    }

    static Attack& attack(GameObject& u) { return *u.getComponent<Attack>(); }
    static GyrixData& data(GameObject& u) { return *u.getComponent<GyrixData>(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kStep);
    }
    void advance(float seconds) { frames(int(seconds / kStep + 0.5f)); }
    // Runs frames until `done` holds; false if it has not within `seconds`.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kStep); ++i) {
            if (done()) return true;
            engine.frame(kStep);
        }
        return done();
    }
    // The units register on their first frame; the fight starts after the
    // registry's first update, so every fighter picks its target at once.
    void fight() {
        frames(1);
        advance(1.0f);
        registry->Aakramand();
    }

    bool won() const { return gm->levelWinPanel->activeSelf(); }
    bool lost() const { return gm->levelFailedPanel->activeSelf(); }

    Engine engine;
    std::ostringstream out;
    ControlScript script{engine, out};
    GameManager* gm = nullptr;
    AttackManager* registry = nullptr;
    // Score pop-up templates by amount, and the hit effect template.
    std::map<int, GameObject*> popUps;
    GameObject* hitEffect = nullptr;

private:
    void build(SceneBuilder& b) {
        GameObject& floor = b.create("Floor");
        floor.transform().localPosition = {0.0f, -0.5f, 0.0f};
        floor.transform().localScale = {2 * kFloor, 1.0f, 2 * kFloor};
        floor.addComponent<BoxCollider>();
        floor.addComponent<NavMeshSurface>().agentRadius = 0.45f;

        GameObject& fall = b.create("Fall");
        fall.transform().localPosition = {0.0f, -10.0f, 0.0f};
        fall.transform().localScale = {200.0f, 2.0f, 200.0f};
        fall.addComponent<BoxCollider>().isTrigger = true;
        fall.addComponent<FallTrigger>();

        GameObject& controller = b.create("GameController");
        GameManager& g = controller.addComponent<GameManager>();
        g.levelWinAmount = 20000;
        g.levelWinPanel = b.create("LevelWinPanel");
        g.levelFailedPanel = b.create("LevelFailedPanel");
        g.levelWinPanel->setActive(false);
        g.levelFailedPanel->setActive(false);
        g.lvlWinAmountTxt = b.create("WinAmount").addComponent<Text>();
        g.lvlFailAmountTxt = b.create("FailAmount").addComponent<Text>();
        g.audioSource = b.create("Effects").addComponent<AudioSource>();
        g.audioSource->playOnAwake = false;
        g.lvlWinSound = AudioClips::get("win");
        g.lvlFailSound = AudioClips::get("lose");
        Ref<GameObject> GameManager::*slots[] = {
            &GameManager::thity,    &GameManager::fifty,          &GameManager::seventyFive,
            &GameManager::hundrerd, &GameManager::hundrerdtwenty, &GameManager::hundrerdfifty};
        int amounts[] = {30000, 50000, 75000, 100000, 120000, 150000};
        for (int i = 0; i < 6; ++i) {
            GameObject& t = b.createTemplate("PopUp" + std::to_string(amounts[i]));
            g.*slots[i] = t;
            popUps[amounts[i]] = &t;
        }
        hitEffect = &b.createTemplate("HitEffect");
        g.particles = {*hitEffect};

        b.create("Registry").addComponent<AttackManager>();
    }
};

// A contact as the physics system reports it to `self`, touching `other`.
inline Collision contact(GameObject& self, GameObject& other) {
    glm::vec3 away = self.transform().position() - other.transform().position();
    glm::vec3 normal = glm::length(away) > 0 ? glm::normalize(away) : glm::vec3(1, 0, 0);
    Collision c;
    c.other = &other;
    c.contacts.push_back(
        {(self.transform().position() + other.transform().position()) * 0.5f, normal});
    return c;
}

} // namespace gyrix::test

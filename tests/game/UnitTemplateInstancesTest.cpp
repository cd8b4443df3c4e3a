/*
 * Changes health, force and mass in one unit template of the parsed main scene, builds the scene
 * from that description and compares the enemies of every level layout with the built templates.
 * The helpers return references into the JSON, so the test edits the scene in place, and this has
 * to happen before the scene is loaded. The shipped file itself is only read.
 */
#include "BoardFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

#include <fstream>

using namespace gyrix;
using namespace gyrix::test;

namespace {

nlohmann::json mainScene() {
    std::ifstream in(sceneDirectory() / "main.json");
    return nlohmann::json::parse(in, nullptr, true, true);
}

// Throws when the component is absent instead of adding one, so the test cannot go on with a stat
// that it invented itself.
nlohmann::json& componentOf(nlohmann::json& object, const char* type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error(object["name"].get<std::string>() + " has no " + type);
}

nlohmann::json& unitTemplate(nlohmann::json& scene, int level) {
    for (auto& root : scene["objects"])
        if (root["name"] == "Templates")
            for (auto& t : root["children"])
                if (t["name"] == "Gyrix" + std::to_string(level)) return t;
    throw std::runtime_error("no template of level " + std::to_string(level));
}

} // namespace

// The stats of a level live in its unit template only: the enemies of every
// layout are instances of it, so a designer's change there reaches them all.
TEST(UnitTemplateInstances, AStatChangedInATemplateReachesEveryEnemyOfThatLevel) {
    // Each round parses the scene and starts a game of its own, so the change to one level does
    // not carry over to the next.
    for (int level : {1, 3, 4}) {
        SCOPED_TRACE("template of level " + std::to_string(level));
        nlohmann::json scene = mainScene();
        nlohmann::json& data = componentOf(unitTemplate(scene, level), "GyrixData");
        // Raised by one, which keeps every level more than twice the one below.
        int health = data["health"].get<int>() + 1;
        int force = data["force"].get<int>() + 1;
        data["health"] = health;
        data["force"] = force;
        // 9.5 has an exact binary form, so it passes through JSON and back to float without
        // rounding.
        float mass = 9.5f;
        componentOf(unitTemplate(scene, level), "Rigidbody")["mass"] = mass;

        LogCapture log;
        BoardGame game;
        game.engine.scenes().registerScene("changed", [&scene](SceneBuilder& b) {
            // An ASSERT in a lambda leaves only the lambda, so the result of the load is asserted
            // once more outside.
            ASSERT_TRUE(buildSceneFromJson(b, scene, "main.json"));
        });
        ASSERT_TRUE(game.engine.scenes().loadScene("changed"));
        for (auto& entry : log.sink().entries())
            EXPECT_NE(entry.level, LogLevel::Error) << entry.text;
        GameManager& gm = *GameManager::instance;

        int layoutsWithIt = 0;
        for (auto& layout : gm.levels) {
            bool here = false;
            for (Transform* child : layout->transform().children()) {
                auto* enemy = child->gameObject().getComponent<GyrixData>();
                ASSERT_NE(enemy, nullptr) << layout->name << "/" << child->gameObject().name;
                EXPECT_FALSE(enemy->isPlayer);
                auto* body = child->gameObject().getComponent<Rigidbody>();
                ASSERT_NE(body, nullptr);
                // Every enemy carries exactly its level template's stats.
                GameObject& own = *gm.gyrixs[size_t(enemy->m_id - 1)];
                // Templates are looked up at m_id - 1, so an enemy of level 3 is compared with
                // gyrixs[2]. This covers enemies of unchanged levels too.
                EXPECT_EQ(enemy->health, own.getComponent<GyrixData>()->health);
                EXPECT_EQ(enemy->force, own.getComponent<GyrixData>()->force);
                EXPECT_FLOAT_EQ(body->mass, own.getComponent<Rigidbody>()->mass);
                // Only the changed level goes on to the new numbers; these show that the template
                // itself took the change, which comparing enemy and template alone would not.
                if (enemy->m_id != level) continue;
                EXPECT_EQ(enemy->health, health) << layout->name;
                EXPECT_EQ(enemy->force, force) << layout->name;
                EXPECT_FLOAT_EQ(body->mass, mass) << layout->name;
                here = true;
            }
            // Adds 1 for each layout, however many enemies of the level stand in it.
            layoutsWithIt += here;
        }
        EXPECT_GT(layoutsWithIt, 1) << "enemies of this level stand in several layouts";
    }
}

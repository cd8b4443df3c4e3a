/*
 * Checks when a scene change takes effect and what outlives it. The fixture registers two small
 * scenes and records the name of each scene reported as loaded. Tests request loads directly or in
 * the background and run single frames in between, since a held load, or one requested during a
 * frame, takes effect only as frames go by. A component that counts its updates shows whether a
 * surviving object kept running with its state intact.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

class Counter : public Component {
    GYRIX_COMPONENT(Counter)
public:
    int updates = 0;
    void Update() override { ++updates; }
};

struct Scenes : ::testing::Test {
    Engine engine;
    SceneManager& scenes = engine.scenes();
    std::vector<std::string> loaded;
    // The order of registration gives the index: Splash is 0 and Main is 1, which the background
    // load by number relies on.
    Scenes() {
        scenes.registerScene("Splash", [](SceneBuilder& b) {
            b.create("hub").addComponent<Counter>();
            b.create("splashOnly");
        });
        scenes.registerScene("Main", [](SceneBuilder& b) { b.create("board"); });
        scenes.addLoadedListener(nullptr,
                                 [this](const SceneRecord& s) { loaded.push_back(s.name); });
    }
    void frame() { engine.frame(1.0f / 60.0f); }
};

} // namespace

TEST_F(Scenes, HeldBackgroundLoadActivatesOnRelease) {
    ASSERT_TRUE(scenes.loadScene("Splash"));
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
    auto op = scenes.loadSceneAsync(1);
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    for (int i = 0; i < 10; ++i)
        frame();
    // A held load goes up to 0.9 and waits there; the rest is reached only with activation.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
    EXPECT_EQ(engine.find("board"), nullptr); // built but dormant
    op->allowSceneActivation = true;
    // Setting the flag changes nothing by itself; the next frame carries out the activation.
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes.activeSceneName(), "Main");
    EXPECT_NE(engine.find("board"), nullptr);
    EXPECT_EQ(engine.find("splashOnly"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Splash", "Main"}));
}

TEST_F(Scenes, SurvivorsKeepTheirStateAcrossReplacement) {
    scenes.loadScene("Splash");
    GameObject* hub = engine.find("hub");
    engine.dontDestroyOnLoad(*hub);
    for (int i = 0; i < 5; ++i)
        frame();
    Ref<Counter> counter = hub->getComponent<Counter>();
    scenes.loadScene("Main"); // inside no frame: at once
    scenes.loadScene("Main"); // and again: a fresh copy replaces the first
    frame();
    ASSERT_TRUE(counter);
    // Five frames before the loads and one after them: the loads themselves run no update, and the
    // count was not reset.
    EXPECT_EQ(counter->updates, 6);
    EXPECT_EQ(engine.findGameObjectsWithTag("Untagged").size(), 2u); // hub and one board
}

TEST_F(Scenes, LoadRequestedInsideAFrameWaitsForItsEnd) {
    scenes.loadScene("Splash");
    int hook = engine.addStageHook(FrameStage::Input, [&] {
        scenes.loadScene("Main");
        // Still inside the frame, so the old scene must be active; a swap here would pull the
        // objects away under the stages still to come.
        EXPECT_EQ(scenes.activeSceneName(), "Splash");
    });
    frame();
    engine.removeStageHook(hook);
    EXPECT_EQ(scenes.activeSceneName(), "Main");
}

TEST_F(Scenes, UnknownScenesAreRefused) {
    EXPECT_FALSE(scenes.loadScene("Nowhere"));
    // Only indices 0 and 1 are registered. A refused background load gives a null operation, so a
    // caller has to check it before use.
    EXPECT_EQ(scenes.loadSceneAsync(7), nullptr);
    EXPECT_EQ(scenes.activeSceneName(), "");
}

TEST_F(Scenes, DirectLoadIsNotHeldUpByAHeldBackgroundLoad) {
    scenes.loadScene("Splash");
    auto held = scenes.loadSceneAsync("Main");
    held->allowSceneActivation = false;
    frame();
    scenes.loadScene("Splash");
    frame();
    // The second Splash got in while Main was waiting, and Main is not yet reported, as it has not
    // been activated.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Splash", "Splash"}));
    held->allowSceneActivation = true;
    frame();
    EXPECT_EQ(scenes.activeSceneName(), "Main");
}

TEST_F(Scenes, SurvivorsNamedByTheBuilderAreWokenToo) {
    scenes.registerScene("Hub", [](SceneBuilder& b) {
        GameObject& hub = b.create("hub");
        hub.addComponent<Counter>();
        b.keepAcrossScenes(hub);
    });
    scenes.loadScene("Hub");
    frame();
    scenes.loadScene("Main");
    frame();
    GameObject* hub = engine.find("hub");
    ASSERT_NE(hub, nullptr);
    // One update in each of the two frames, one before and one after the change of scene.
    EXPECT_EQ(hub->getComponent<Counter>()->updates, 2);
}

/*
 * Checks when the engine calls component hooks, and what becomes of objects that are hidden,
 * destroyed, copied or called by name. Recorders write their hooks to one journal in the fixture,
 * so the order of its entries is the order of the calls. Tests advance time with frame(), one 60th
 * of a second a call, and count frames to reach a given moment. Some clear the journal after setup
 * so that the comparison starts from a known point.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// Records every hook it receives into a shared journal.
class Recorder : public Component {
    GYRIX_COMPONENT(Recorder)
public:
    Recorder() = default;
    // Taken in the constructor because Awake can run as soon as the component is added; a journal
    // set afterwards would miss it.
    Recorder(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    std::vector<std::string>* journal = nullptr;
    std::string label = "r";
    void note(const std::string& what) {
        // Without a journal nothing is recorded. A copy made by instantiate keeps the pointer and
        // the label, so it writes to the same journal under the same name.
        if (journal) journal->push_back(label + "." + what);
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
};

// Holds a reference to a part of its own tree, to check copies redirect it.
class Holder : public Component {
    GYRIX_COMPONENT(Holder)
public:
    Ref<GameObject> part;
    Ref<GameObject> outside;
    int value = 0;
};

struct Fixture : ::testing::Test {
    std::vector<std::string> journal; // outlives the engine, whose shutdown is journalled too
    Engine engine;
    void frame() { engine.frame(1.0f / 60.0f); }
    Recorder& recorder(GameObject& o, std::string label) {
        return o.addComponent<Recorder>(&journal, std::move(label));
    }
};

} // namespace

TEST_F(Fixture, HooksRunInFrameOrderWithStartBeforeFirstUpdate) {
    GameObject& a = engine.createObject("a");
    recorder(a, "a");
    int physicsStage =
        engine.addStageHook(FrameStage::Physics, [&] { journal.push_back("physics"); });
    engine.addStageHook(FrameStage::Input, [&] { journal.push_back("input"); });
    frame();
    frame();
    engine.removeStageHook(physicsStage);
    frame();
    std::vector<std::string> expected{
        // Awake and OnEnable are delivered at creation; Awake before OnEnable.
        "a.Awake", "a.OnEnable",
        // The later-added Input hook still runs before Physics: stages are ordered.
        "input", "physics", "a.Start", "a.Update", "a.LateUpdate", "input", "physics", "a.Update",
        "a.LateUpdate", "input", "a.Update", "a.LateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST_F(Fixture, DisabledAndInactiveObjectsSkipHooksAndDeferStart) {
    GameObject& parent = engine.createObject("parent");
    GameObject& child = engine.createObject("child", &parent.transform());
    recorder(child, "c");
    // Awake and OnEnable have already run at creation, so hiding the parent sends the child
    // OnDisable. No frame has passed yet, so Start stays owed and runs once the parent is shown,
    // while Awake is not repeated.
    parent.setActive(false);
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable"}));
    journal.clear();
    parent.setActive(true);
    frame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(Fixture, ObjectCreatedInactiveIsAwokenOnlyWhenShown) {
    SceneManager& scenes = engine.scenes();
    scenes.registerScene("s", [&](SceneBuilder& b) {
        GameObject& o = b.create("o");
        // Hidden before the recorder is added, so the load delivers no hook at all; the later
        // setActive(true) sends Awake and OnEnable at once, without a frame.
        o.setActive(false);
        recorder(o, "o");
    });
    scenes.loadScene("s");
    EXPECT_TRUE(journal.empty());
    engine.find("o"); // inactive objects are not found
    EXPECT_EQ(engine.find("o"), nullptr);
    engine.findObjectOfType<Recorder>(true)->gameObject().setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
}

TEST_F(Fixture, DestroyHappensAtEndOfFrameAndAfterDelay) {
    GameObject& a = engine.createObject("a");
    GameObject& child = engine.createObject("child", &a.transform());
    recorder(a, "a");
    Ref<GameObject> ra = a, rchild = child;
    frame();
    journal.clear();
    engine.destroy(a);
    EXPECT_TRUE(ra); // still there until the frame ends
    frame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rchild); // children go with their parent
    // A marked object gets no more hooks but its farewell.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));

    GameObject& b = engine.createObject("b");
    Ref<GameObject> rb = b;
    engine.destroy(b, 0.5f);
    // 29 frames make about 0.483 s, short of 0.5. The 30th reaches it give or take rounding, and a
    // 31st puts the next check past the mark.
    for (int i = 0; i < 29; ++i)
        frame();
    EXPECT_TRUE(rb);
    frame();
    frame();
    EXPECT_FALSE(rb);
}

TEST_F(Fixture, DestroyingAComponentKeepsItsObject) {
    GameObject& a = engine.createObject("a");
    Recorder& r = recorder(a, "a");
    // r must not be used once the frame has removed the component, so the later check goes through
    // this Ref, which then turns false.
    Ref<Recorder> ref = r;
    engine.destroy(r);
    EXPECT_EQ(a.getComponent<Recorder>(), nullptr); // gone from look-ups at once
    frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(engine.find("a"));
    EXPECT_EQ(journal.back(), "a.OnDestroy");
}

TEST_F(Fixture, InstantiateCopiesTreeAndRedirectsInnerReferences) {
    GameObject& outside = engine.createObject("outside");
    SceneManager& scenes = engine.scenes();
    GameObject* tmpl = nullptr;
    scenes.registerScene("s", [&](SceneBuilder& b) {
        tmpl = &b.createTemplate("unit");
        GameObject& part = b.create("bar", &tmpl->transform());
        part.setActive(false);
        auto& h = tmpl->addComponent<Holder>();
        // part lies inside the template's tree, so in a copy it must point at the copy's own bar;
        // outside is not in the tree and stays the same object.
        h.part = part;
        h.outside = outside;
        h.value = 7;
        recorder(*tmpl, "t");
    });
    scenes.loadScene("s");
    EXPECT_TRUE(journal.empty()); // a template never runs
    EXPECT_EQ(engine.findObjectOfType<Holder>(true), nullptr);

    // glm::quat takes w first, so this is no rotation.
    GameObject& copy = engine.instantiate(*tmpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    Holder* h = copy.getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->value, 7);
    EXPECT_EQ(h->part.get(), &copy.transform().find("bar")->gameObject());
    EXPECT_FALSE(h->part->activeSelf());
    EXPECT_EQ(h->outside.get(), &outside);
    EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(journal, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    EXPECT_EQ(engine.findObjectOfType<Holder>(), h);
}

namespace {
class Invoker : public Component {
    GYRIX_COMPONENT(Invoker)
public:
    int ticks = 0;
    void Tick() { ++ticks; }
};
} // namespace

TEST_F(Fixture, OperationsAreCalledByNameDelayedAndRepeated) {
    // Operations are found by class and method name in the registry, so Tick has to be registered
    // before callOperation can reach it.
    ComponentRegistry::get().add<Invoker>().op("Tick", &Invoker::Tick);
    GameObject& o = engine.createObject("o");
    Invoker& inv = o.addComponent<Invoker>();
    std::string error;
    EXPECT_TRUE(engine.callOperation("Invoker", "Tick", &error));
    EXPECT_EQ(inv.ticks, 1);
    EXPECT_FALSE(engine.callOperation("Invoker", "Nope", &error));
    EXPECT_NE(error.find("no operation 'Nope'"), std::string::npos);
    EXPECT_FALSE(engine.callOperation("Missing", "Tick", &error));

    inv.InvokeRepeating("Tick", 1.0f, 0.3f); // first after 1 s, then every 0.3 s
    // 60 frames are 1 s: the first timed call joins the one made by name above, giving 2. Another
    // 18 frames reach 1.3 s and give 3.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(inv.ticks, 2);
    for (int i = 0; i < 18; ++i)
        frame();
    EXPECT_EQ(inv.ticks, 3);
    EXPECT_TRUE(inv.IsInvoking("Tick"));
    inv.CancelInvoke("Tick");
    // Without the cancel, this second would have brought calls at 1.6, 1.9 and 2.2 s.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(inv.ticks, 3);
    EXPECT_FALSE(inv.IsInvoking("Tick"));
}

namespace {
class FocusWatcher : public Component {
    GYRIX_COMPONENT(FocusWatcher)
public:
    std::vector<bool> seen;
    void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};
} // namespace

TEST_F(Fixture, FocusChangesReachComponentsAtTheNextFrame) {
    auto& w = engine.createObject("w").addComponent<FocusWatcher>();
    // Both changes are kept and delivered in order; the second does not cancel the first.
    engine.setFocus(false);
    engine.setFocus(true);
    EXPECT_TRUE(w.seen.empty()); // never inside the call
    frame();
    EXPECT_EQ(w.seen, (std::vector<bool>{false, true}));
}

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// A class with no subclasses (found through the index) ...
class Mark final : public Component {
    GYRIX_COMPONENT(Mark)
public:
    int id = 0;
};

// ... and a base with one, found by the walk over every component.
class Shape : public Component {
public:
    int id = 0;
};
class Round final : public Shape {
    GYRIX_COMPONENT(Round)
};

template <class T> std::vector<int> ids(const Engine& engine, bool includeInactive = false) {
    std::vector<int> out;
    for (T* c : engine.findObjectsOfType<T>(includeInactive))
        out.push_back(c->id);
    return out;
}

GameObject& marked(Engine& engine, const char* name, int id) {
    GameObject& o = engine.createObject(name);
    o.addComponent<Mark>().id = id;
    return o;
}

} // namespace

// The index must give what a walk over the objects gives: creation order of
// the objects, nothing destroyed, hidden or a template, and copies included.
TEST(ComponentIndex, FindsWhatTheWalkFindsInObjectOrderThroughAddsAndRemovals) {
    Engine engine;
    GameObject& a = marked(engine, "a", 1);
    GameObject& b = marked(engine, "b", 2);
    a.addComponent<Mark>().id = 3; // an older object's second: before b's
    EXPECT_EQ(ids<Mark>(engine), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(engine.findObjectOfType<Mark>()->id, 1);

    engine.destroy(*a.getComponent<Mark>());
    engine.frame(0.02f);
    EXPECT_EQ(ids<Mark>(engine), (std::vector<int>{3, 2}));

    GameObject& copy = engine.instantiate(b);
    copy.getComponent<Mark>()->id = 4;
    b.setActive(false);
    EXPECT_EQ(ids<Mark>(engine), (std::vector<int>{3, 4}));
    EXPECT_EQ(ids<Mark>(engine, true), (std::vector<int>{3, 2, 4}));

    engine.destroy(a);
    engine.frame(0.02f);
    EXPECT_EQ(ids<Mark>(engine, true), (std::vector<int>{2, 4}));
    EXPECT_EQ(engine.findObjectOfType<Mark>()->id, 4);

    engine.scenes().registerScene("s", [](SceneBuilder& builder) {
        builder.createTemplate("template").addComponent<Mark>().id = 5;
        builder.create("built").addComponent<Mark>().id = 6;
    });
    engine.scenes().loadScene("s"); // the objects above were made outside a scene: they stay
    EXPECT_EQ(ids<Mark>(engine, true), (std::vector<int>{2, 4, 6}));
}

TEST(ComponentIndex, ABaseClassStillFindsItsSubclasses) {
    Engine engine;
    GameObject& o = engine.createObject("o");
    o.addComponent<Round>().id = 7;
    EXPECT_EQ(ids<Shape>(engine), (std::vector<int>{7}));
    EXPECT_EQ(o.getComponent<Shape>(), o.getComponent<Round>());
    EXPECT_EQ(o.getComponent<Mark>(), nullptr);
}

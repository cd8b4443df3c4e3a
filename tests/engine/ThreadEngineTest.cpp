#include "engine/core/Engine.h"
#include "engine/core/RunInstance.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace gyrix;

namespace {

// Where the witnesses note, in each of their hooks, which engine the thread names.
std::vector<Engine*>* journal = nullptr;

class Witness : public Component {
    GYRIX_COMPONENT(Witness)
public:
    static constexpr RunInstance<Witness> instance{};
    void note() {
        if (journal) journal->push_back(Engine::current());
    }
    void Awake() override {
        instance.set(engine(), this);
        note();
    }
    void Update() override { note(); }
    void OnDestroy() override { note(); }
};

Witness& witnessIn(Engine& engine) {
    return engine.createObject("Witness").addComponent<Witness>();
}

} // namespace

// Making a second engine on a thread leaves every engine-less look-up of the
// first one where it was: the singletons, the services, the thread's engine.
TEST(ThreadEngine, ASecondEngineLeavesTheFirstOneTheThreads) {
    Engine first;
    Witness& mine = witnessIn(first);
    ASSERT_EQ(Witness::instance.get(), &mine);
    {
        Engine second;
        Witness& theirs = witnessIn(second);
        EXPECT_EQ(Engine::current(), &first);
        EXPECT_EQ(&Engine::running(), &first);
        EXPECT_EQ(Witness::instance.get(), &mine);
        EXPECT_EQ(Witness::instance.get(second), &theirs);
    }
    EXPECT_EQ(Witness::instance.get(), &mine);
}

// Code of an engine run by that engine (its frame, an object it makes, its
// shutdown) or inside a Scope for it finds that engine, and the thread's
// engine is the first one again afterwards.
TEST(ThreadEngine, AFrameAScopeAndTheEnginesOwnWorkNameTheirEngine) {
    std::vector<Engine*> seen;
    journal = &seen;
    Engine first;
    auto second = std::make_unique<Engine>();
    Engine* other = second.get();
    witnessIn(*second);
    EXPECT_EQ(seen, (std::vector<Engine*>{other})) << "Awake of an object made outside a frame";
    seen.clear();
    second->frame(0.1f);
    EXPECT_EQ(seen, (std::vector<Engine*>{other})) << "Update";
    EXPECT_EQ(Engine::current(), &first);
    {
        Engine::Scope in(*other);
        EXPECT_EQ(Engine::current(), other);
        {
            Engine::Scope back(first);
            EXPECT_EQ(Engine::current(), &first);
        }
        EXPECT_EQ(Engine::current(), other);
    }
    EXPECT_EQ(Engine::current(), &first);
    seen.clear();
    second.reset();
    EXPECT_EQ(seen, (std::vector<Engine*>{other})) << "OnDestroy at shutdown";
    EXPECT_EQ(Engine::current(), &first);
    journal = nullptr;
}

// When the first engine goes, the next one made on the thread takes over;
// with none left there is none.
TEST(ThreadEngine, TheOldestEngineAliveIsTheThreads) {
    auto first = std::make_unique<Engine>();
    Engine second;
    EXPECT_EQ(Engine::current(), first.get());
    first.reset();
    EXPECT_EQ(Engine::current(), &second);
}

TEST(ThreadEngine, NoneWithoutAnEngine) {
    EXPECT_EQ(Engine::current(), nullptr);
    EXPECT_EQ(Witness::instance.get(), nullptr);
}

/*
 * Checks when, where and in what order a ServiceQueue runs the callbacks posted to it. Posting
 * merely stores a callback; a later frame of the engine that owns the queue delivers it once its
 * delay has passed.
 */
#include "sdk/ServiceQueue.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace gyrix;

namespace {

struct Queue : ::testing::Test {
    Engine engine;
    ServiceQueue& queue = ServiceQueue::of(engine);
    std::vector<std::string> seen;
    void frame(float seconds = 0.1f) { engine.frame(seconds); }
};

} // namespace

// With frames of 0.1 seconds, a delay of 0.25 is not yet due after two frames (0.2) and runs in
// the third (0.3).
TEST_F(Queue, DeliversAfterRealTimeInPostOrderNeverInsideThePost) {
    queue.post(0.25f, [&] { seen.push_back("late"); });
    queue.post(0, [&] { seen.push_back("first"); });
    queue.post(0, [&] { seen.push_back("second"); });
    EXPECT_TRUE(seen.empty());
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    frame();
    EXPECT_EQ(seen.size(), 2u);
    frame();
    EXPECT_EQ(seen.back(), "late");
}

// With game time stopped, the 0.15 seconds still pass: not due at 0.1, due at 0.2.
TEST_F(Queue, RealSecondsIgnoreTheTimeScale) {
    engine.time().setTimeScale(0);
    queue.post(0.15f, [&] { seen.push_back("due"); });
    frame();
    EXPECT_TRUE(seen.empty());
    frame();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Queue, ACallbackPostedByACallbackWaitsForTheNextFrame) {
    queue.post(0, [&] {
        seen.push_back("outer");
        queue.post(0, [&] { seen.push_back("inner"); });
    });
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"outer"}));
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(Queue, PostsFromAnotherThreadArriveOnTheMainThread) {
    std::thread::id deliveredOn;
    // The join guarantees that the post has happened before the frame runs.
    std::thread([&] { queue.post(0, [&] { deliveredOn = std::this_thread::get_id(); }); }).join();
    frame();
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(Queue, EachEngineDeliversOnlyWhatWasPostedToIt) {
    queue.post(0, [&] { seen.push_back("first engine"); });
    {
        Engine other;
        {
            // Makes `other` the current engine, so get() finds its queue and not the fixture's.
            Engine::Scope in(other);
            ServiceQueue::get().post(0, [&] { seen.push_back("other engine"); });
        }
        other.frame(0.1f);
        EXPECT_EQ(seen, (std::vector<std::string>{"other engine"}));
        // Still pending when `other` is destroyed, so it must be dropped and not run or passed to
        // the first engine.
        ServiceQueue::of(other).post(0, [&] { seen.push_back("never"); });
    }
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"other engine", "first engine"}));
}

TEST_F(Queue, ClearDropsWhatIsPending) {
    queue.post(0, [&] { seen.push_back("dropped"); });
    queue.clear();
    frame();
    EXPECT_TRUE(seen.empty());
}

#include "sdk/ServiceQueue.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <iterator>

namespace gyrix {

ServiceQueue& ServiceQueue::get() {
    static ServiceQueue queue;
    return queue;
}

void ServiceQueue::install(Engine& engine) {
    std::lock_guard lock(mutex_);
    entries_.clear();
    engine_ = &engine;
    now_ = engine.time().realtimeSinceStartup();
    mainThread_ = std::this_thread::get_id();
    installation_ = std::make_shared<char>();
    std::weak_ptr<char> alive = installation_;
    engine.addStageHook(FrameStage::ServiceEvents, [this, alive, &engine] {
        if (!alive.expired()) deliver(engine);
    });
}

void ServiceQueue::post(float delaySeconds, std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    double now = now_;
    // The engine may have gone since install; only the current one is read.
    if (engine_ && engine_ == Engine::current() && std::this_thread::get_id() == mainThread_)
        now = engine_->time().realtimeSinceStartup();
    entries_.push_back({now + std::max(0.0f, delaySeconds), std::move(callback)});
}

void ServiceQueue::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void ServiceQueue::deliver(Engine& engine) {
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        now_ = engine.time().realtimeSinceStartup();
        // Only what is due at the start of the pass: a callback posted by a
        // callback waits for the next frame, as a real SDK's would.
        auto notDue = std::stable_partition(entries_.begin(), entries_.end(),
                                            [this](const Entry& e) { return e.due <= now_; });
        due.assign(std::make_move_iterator(entries_.begin()), std::make_move_iterator(notDue));
        entries_.erase(entries_.begin(), notDue);
    }
    for (Entry& e : due)
        e.callback();
}

} // namespace gyrix

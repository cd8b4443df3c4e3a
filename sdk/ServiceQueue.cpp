#include "sdk/ServiceQueue.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <iterator>

namespace gyrix {

ServiceQueue& ServiceQueue::of(Engine& engine) {
    return engine.context<ServiceQueue>();
}

ServiceQueue& ServiceQueue::get() {
    return of(Engine::running());
}

// The engine drops its stage hooks before its services, so the hook never
// outlives the queue.
ServiceQueue::ServiceQueue(Engine& engine)
    : engine_(engine), mainThread_(std::this_thread::get_id()),
      now_(engine.time().realtimeSinceStartup()) {
    engine.addStageHook(FrameStage::ServiceEvents, [this] { deliver(); });
}

void ServiceQueue::post(float delaySeconds, std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    // Another thread must not read the engine's clock; it takes the last pass's time.
    double now =
        std::this_thread::get_id() == mainThread_ ? engine_.time().realtimeSinceStartup() : now_;
    entries_.push_back({now + std::max(0.0f, delaySeconds), std::move(callback)});
}

void ServiceQueue::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void ServiceQueue::deliver() {
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        now_ = engine_.time().realtimeSinceStartup();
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

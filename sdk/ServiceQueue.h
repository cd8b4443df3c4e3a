#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gyrix {

class Engine;

// Where the outside-service stand-ins put their callbacks. Real SDKs answer
// later and often from their own threads; the stand-ins post here instead, and
// the callbacks run on the main thread in the frame's ServiceEvents stage, so
// no caller ever sees a callback inside the call that caused it. Each engine
// has its own queue, delivering in that engine's ServiceEvents stage on the
// thread that made it.
class ServiceQueue {
public:
    static ServiceQueue& of(Engine& engine);
    static ServiceQueue& get(); // of the engine of the calling thread
    explicit ServiceQueue(Engine& engine);
    ServiceQueue(const ServiceQueue&) = delete;
    ServiceQueue& operator=(const ServiceQueue&) = delete;

    // Runs `callback` once `delaySeconds` (real seconds, >= 0) have passed, in a
    // later delivery pass than the one running now; due callbacks run in the
    // order they were posted. Safe to call from any thread.
    void post(float delaySeconds, std::function<void()> callback);

    // Forgets every pending callback.
    void clear();

private:
    struct Entry {
        double due; // real seconds since the engine started
        std::function<void()> callback;
    }; // kept in post order
    void deliver();

    Engine& engine_;
    const std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    double now_ = 0; // real time of the last pass, the reference for posts from other threads
};

} // namespace gyrix

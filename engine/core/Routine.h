#pragma once

#include "engine/core/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

namespace gyrix {

// What a suspended routine waits for.
struct WaitForSeconds {
    float seconds; // game seconds, scaled by the time scale
};
struct WaitForSecondsRealtime {
    float seconds; // real seconds, unaffected by the time scale
};
struct NextFrame {};
// A condition that owns what it captures (a shared_ptr, a string) is built in
// a function, not as a lambda inside the co_await expression: GCC 12 destroys
// that temporary twice (a use after free under ASan).
struct WaitUntil {
    std::function<bool()> condition; // checked once per frame
};

// A timed routine: a C++20 coroutine returning Routine, started with
// Component::StartRoutine, resumed by the engine between frames.
//   Routine Blink() { co_await WaitForSeconds{0.5f}; ... }
class Routine {
public:
    struct promise_type {
        using Wait = std::variant<NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil>;
        Wait wait = NextFrame{};
        double startGame = 0; // clock readings when the current wait began
        double startReal = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        template <class W> auto await_transform(W w) {
            struct Awaiter {
                promise_type& p;
                W w;
                bool await_ready() const noexcept { return false; }
                void await_suspend(coro::coroutine_handle<>) { p.wait = std::move(w); }
                void await_resume() const noexcept {}
            };
            return Awaiter{*this, std::move(w)};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names one started routine so its owner can stop it. 0 is "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace gyrix

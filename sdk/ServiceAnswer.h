#pragma once

#include "engine/core/Routine.h"

#include <memory>
#include <optional>

namespace gyrix {

// What an outside service answers, once it has. A routine that waits for a
// service keeps the answer and looks at it every frame, so the service's
// callback only fills it in and never points at a component that may be gone.
template <class T> using ServiceAnswer = std::shared_ptr<std::optional<T>>;

template <class T> ServiceAnswer<T> newServiceAnswer() {
    return std::make_shared<std::optional<T>>();
}

// The wait of a routine for its answer: `co_await untilAnswered(answer);`.
// Built here rather than as a lambda inside the co_await expression, which
// this compiler (GCC 12) destroys twice.
template <class T> WaitUntil untilAnswered(const ServiceAnswer<T>& answer) {
    return WaitUntil{[slot = answer.get()] { return slot->has_value(); }};
}

} // namespace gyrix

/*
 * Passes a component's calls on to its object and engine: the engine is reached through the owner,
 * which must be set before, and does the work of enabling and of running routines. Delayed calls
 * are routines too, started under the operation's name so that they can be found and cancelled by
 * it.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace gyrix {

Transform& Component::transform() const {
    return owner_->transform();
}

Engine& Component::engine() const {
    return owner_->engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    engine().refreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    engine().stopRoutine(handle);
}

void Component::StopAllRoutines() {
    engine().stopRoutines(*this);
}

namespace {

// Looked up at call time, so an unknown operation is logged when the delay is over, not when
// Invoke is called.
void callBound(Component& c, const std::string& operation) {
    if (const auto* op = ComponentRegistry::of(c.engine()).operation(c.typeName(), operation))
        (*op)(c);
    else
        Log::get().error(std::string(c.typeName()) + " has no operation '" + operation +
                         "' to invoke");
}

// The name is taken by value because the routine's frame must keep it across the wait; a view
// could outlive the caller's text.
Routine invokeLater(Component* c, std::string operation, float delay) {
    co_await WaitForSeconds{delay};
    callBound(*c, operation);
}

Routine invokeRepeating(Component* c, std::string operation, float delay, float interval) {
    co_await WaitForSeconds{delay};
    for (;;) {
        callBound(*c, operation);
        co_await WaitForSeconds{interval};
    }
}

} // namespace

void Component::Invoke(std::string_view operation, float delaySeconds) {
    std::string op(operation);
    engine().startRoutine(*this, invokeLater(this, op, delaySeconds), op);
}

void Component::InvokeRepeating(std::string_view operation, float delaySeconds,
                                float intervalSeconds) {
    std::string op(operation);
    engine().startRoutine(*this, invokeRepeating(this, op, delaySeconds, intervalSeconds), op);
}

// An empty name would make stopRoutines match all of the component's routines, plain ones
// included.
void Component::CancelInvoke(std::string_view operation) {
    if (!operation.empty()) engine().stopRoutines(*this, operation);
}

void Component::CancelInvoke() {
    engine().stopInvokes(*this);
}

bool Component::IsInvoking(std::string_view operation) const {
    return engine().hasInvoke(*this, operation);
}

} // namespace gyrix

/*
 * Gives callers a revenue tracker whose tracking calls do nothing: Instance makes a bare one on
 * demand, and Awake registers the scene's own.
 */
#include "hub/analytics/Quorvex_Adjust.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"

namespace gyrix {

Quorvex_Adjust* Quorvex_Adjust::Instance() {
    return Instance(Engine::running());
}

Quorvex_Adjust* Quorvex_Adjust::Instance(Engine& engine) {
    // The bare tracker belongs to the engine, like the registered one.
    if (!_Instance.get(engine)) _Instance.set(engine, &engine.context<Quorvex_Adjust>());
    return _Instance.get(engine);
}

void Quorvex_Adjust::Awake() {
    // Overwrites a bare tracker that an earlier Instance call may have stored, so later calls
    // return this one.
    _Instance.set(engine(), this);
    engine().dontDestroyOnLoad(gameObject());
}

const FieldTableBase& Quorvex_Adjust::fields() {
    static const FieldTable<Quorvex_Adjust> table{
        "The second revenue tracker: it takes paid impressions and contacts no service."};
    return table;
}

} // namespace gyrix

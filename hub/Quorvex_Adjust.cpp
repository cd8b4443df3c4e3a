#include "hub/Quorvex_Adjust.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"

#include <memory>

namespace gyrix {

Ref<Quorvex_Adjust> Quorvex_Adjust::_Instance;

Quorvex_Adjust* Quorvex_Adjust::Instance() {
    if (!_Instance) {
        // Static ownership keeps the fallback alive between calls; a component that awakes later
        // takes its place in _Instance.
        static std::unique_ptr<Quorvex_Adjust> bare;
        if (!bare) bare = std::make_unique<Quorvex_Adjust>();
        _Instance = bare.get();
    }
    return _Instance.get();
}

void Quorvex_Adjust::Awake() {
    _Instance = this;
    engine().dontDestroyOnLoad(gameObject());
}

const FieldTableBase& Quorvex_Adjust::fields() {
    static const FieldTable<Quorvex_Adjust> table{
        "The second revenue tracker: it takes paid impressions and contacts no service."};
    return table;
}

} // namespace gyrix

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdmobAdValue.h"
#include "sdk/MaxAdInfo.h"

namespace gyrix {

// The second revenue tracker. Paid impressions are handed to it (before the
// attribution tracker), but its service is not contacted: it takes them and
// does nothing with them.
class Quorvex_Adjust : public Component {
    GYRIX_COMPONENT(Quorvex_Adjust)

public:
    static const FieldTableBase& fields(); // none but its meaning
    // The tracker of the splash scene; without one, a bare tracker in no scene.
    static Quorvex_Adjust* Instance();
    static Quorvex_Adjust* Instance(Engine& engine); // the same, in that engine

    void trackMaxRevenue(const MaxAdInfo& /*adInfo*/) {}
    void trackAdmobRevenue(const AdmobAdValue& /*adValue*/) {}

    void Awake() override;

private:
    static constexpr RunInstance<Quorvex_Adjust> _Instance{};
};

} // namespace gyrix

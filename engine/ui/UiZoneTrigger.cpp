/*
 * Compares the zones a widget overlaps in this LateUpdate with those of the last one, and reports
 * the new ones to the widget's own components.
 */
#include "engine/ui/UiZoneTrigger.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchInput.h"
#include "engine/ui/UiZone.h"

#include <algorithm>

namespace gyrix {

void UiZoneTrigger::LateUpdate() {
    std::vector<Ref<GameObject>> now;
    // Without a RectTransform `now` stays empty, so earlier zones are forgotten and can be entered
    // again later.
    if (auto* own = gameObject().getComponent<RectTransform>()) {
        ScreenRect rect = own->screenRect();
        for (UiZone* zone : engine().findObjectsOfType<UiZone>()) {
            auto* area = zone->gameObject().getComponent<RectTransform>();
            if (zone->isActiveAndEnabled() && area && area->screenRect().overlaps(rect))
                now.emplace_back(zone->gameObject());
        }
    }
    std::vector<Ref<GameObject>> entered;
    for (auto& zone : now)
        if (std::find(overlapping_.begin(), overlapping_.end(), zone) == overlapping_.end())
            entered.push_back(zone);
    overlapping_ = std::move(now);

    // A hook may destroy a zone still waiting in the list, so each Ref is looked up again just
    // before its report.
    for (auto& zone : entered)
        if (GameObject* z = zone.get())
            sendToComponents(gameObject(), [z](Component& c) { c.OnTriggerEnter2D(*z); });
}

const FieldTableBase& UiZoneTrigger::fields() {
    static const FieldTable<UiZoneTrigger> table{
        "Makes a moving widget report the UiZones it enters (OnTriggerEnter2D)."};
    return table;
}

} // namespace gyrix

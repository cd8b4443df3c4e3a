/*
 * Describes the scene fields of the landscape layout: anchorFields supplies the entries and the
 * anchor check shared with RectTransform, and position is added here because RectTransform reads
 * its own from the object's local position.
 */
#include "engine/ui/LandscapeRect.h"

#include "engine/ui/AnchorFields.h"

namespace gyrix {

const FieldTableBase& LandscapeRect::fields() {
    static const FieldTable<LandscapeRect> table =
        anchorFields(FieldTable<LandscapeRect>(
                         "Where its object's RectTransform sits while the screen is wider than "
                         "tall, in place of the RectTransform's own values."))
            .field("position", &LandscapeRect::position,
                   "the anchored position: where the pivot sits relative to the anchors' point")
            .unit("px");
    return table;
}

} // namespace gyrix

#include "engine/ui/LandscapeRect.h"

#include "engine/scene_format/FieldTable.h"

namespace gyrix {

const FieldTableBase& LandscapeRect::fields() {
    static const FieldTable<LandscapeRect> table =
        FieldTable<LandscapeRect>("Where its object's RectTransform sits while the screen is "
                                  "wider than tall, in place of the RectTransform's own values.")
            .field("anchorMin", &LandscapeRect::anchorMin,
                   "lower-left anchor, a fraction of the parent rectangle")
            .range(0, 1)
            .field("anchorMax", &LandscapeRect::anchorMax,
                   "upper-right anchor, a fraction of the parent rectangle, at least anchorMin")
            .range(0, 1)
            .field("pivot", &LandscapeRect::pivot,
                   "fraction of this rectangle placed at the anchored position")
            .unit("fraction")
            .field("sizeDelta", &LandscapeRect::sizeDelta,
                   "added to the anchors' span (the size when they meet)")
            .unit("px")
            .field("position", &LandscapeRect::position,
                   "the anchored position: where the pivot sits relative to the anchors' point")
            .unit("px")
            .check(
                [](const LandscapeRect& r, FieldReader& f) {
                    if (r.anchorMax.x < r.anchorMin.x || r.anchorMax.y < r.anchorMin.y)
                        f.fail("anchorMax", "each coordinate must lie between anchorMin's and 1");
                },
                {"anchorMax is at least anchorMin in each coordinate"});
    return table;
}

} // namespace gyrix

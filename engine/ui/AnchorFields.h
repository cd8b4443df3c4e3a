#pragma once

#include "engine/scene_format/FieldTable.h"

namespace gyrix {

// The scene fields that place a rectangle against its parent (anchors, pivot,
// size), with their rule: one table for every component that holds them.
template <class C> FieldTable<C>& anchorFields(FieldTable<C>&& table) {
    return table
        .field("anchorMin", &C::anchorMin, "lower-left anchor, a fraction of the parent rectangle")
        .range(0, 1)
        .field("anchorMax", &C::anchorMax,
               "upper-right anchor, a fraction of the parent rectangle, at least anchorMin")
        .range(0, 1)
        .field("pivot", &C::pivot, "fraction of this rectangle placed at the anchored position")
        .unit("fraction")
        .field("sizeDelta", &C::sizeDelta, "added to the anchors' span (the size when they meet)")
        .unit("px")
        .check(
            [](const C& r, FieldReader& f) {
                if (r.anchorMax.x < r.anchorMin.x || r.anchorMax.y < r.anchorMin.y)
                    f.fail("anchorMax", "each coordinate must lie between anchorMin's and 1");
            },
            {"anchorMax is at least anchorMin in each coordinate"});
}

} // namespace gyrix
